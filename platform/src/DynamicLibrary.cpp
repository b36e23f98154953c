/*
 * Wraps dlopen and dlsym so that a failure comes back as a null pointer plus a readable message,
 * with `error` left untouched on success.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

namespace platform
{

void* openLibrary(const char* name, std::string& error)
{
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        error = std::string("cannot load ") + name + ": " +
                (reason != nullptr ? reason : "unknown reason");
    }
    return library;
}

void* librarySymbol(void* library, const char* name, const char* symbol, std::string& error)
{
    void* found = dlsym(library, symbol);
    if (found == nullptr)
        error = std::string(name) + " lacks " + symbol;
    return found;
}

} // namespace platform
