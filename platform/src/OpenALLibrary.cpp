#include "platform/OpenALLibrary.h"

#include "DynamicLibrary.h"

namespace platform::openal
{

// The library's name for the dynamic loader, stable across OpenAL Soft 1.x.
static constexpr const char* kLibrary = "libopenal.so.1";

const Functions* functions(std::string& error)
{
    static const LoadedFunctions<Functions> loaded =
        loadFunctions<Functions>(kLibrary, [](Functions& functions, const auto& resolve)
                                 { TENNIS_OPENAL_FUNCTIONS(TENNIS_LATE_RESOLVE) });
    return loaded.get(error);
}

} // namespace platform::openal
