// The driver's own GL entry point of a name, for test executables that put
// their own definitions of GL functions in front of the driver's.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport
{

template <class Function> Function driverEntry(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr)
    {
        std::fprintf(stderr, "GL entry point %s not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace testsupport
