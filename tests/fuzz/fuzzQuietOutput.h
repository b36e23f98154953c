// For fuzz targets whose code logs every refusal on standard output: the
// fuzzer does not need the lines, and writing them slows every run.
#pragma once

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}
