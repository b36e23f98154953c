/*
 * Reports a failed assertion on stderr, with the file's path cut to the part after the last slash,
 * and aborts the process.
 */
#include "irrTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace irr
{

void assertionFailed(const char* function, const char* file, int line, const char* expression)
{
    const char* slash = std::strrchr(file, '/');
    std::fprintf(stderr, "assertion failed in %s (%s:%d): %s\n", function, slash ? slash + 1 : file,
                 line, expression);
    std::fflush(stderr);
    std::abort();
}

} // namespace irr
