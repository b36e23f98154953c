/*
 * Prints trace lines for the levels in the mask, numbering each by its highest set bit.
 */
#include "ZELTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zel
{

int traceNumber(int level)
{
    int number = 0;
    // Level 16 takes five shifts to reach zero and prints as 5.
    for (unsigned bits = static_cast<unsigned>(level); bits != 0; bits >>= 1)
        ++number;
    return number;
}

void trace(int level, const char* format, ...)
{
    if ((level & kTraceMask) == 0)
        return;
    std::printf("[Debug %d]", traceNumber(level));
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

} // namespace zel
