#include "platform/FreeTypeLibrary.h"

#include "DynamicLibrary.h"

namespace platform::freetype
{

// The library's name for the dynamic loader, stable since FreeType 2.0.
static constexpr const char* kLibrary = "libfreetype.so.6";

const Functions* functions(std::string& error)
{
    static const LoadedFunctions<Functions> loaded =
        loadFunctions<Functions>(kLibrary, [](Functions& functions, const auto& resolve)
                                 { TENNIS_FREETYPE_FUNCTIONS(TENNIS_LATE_RESOLVE) });
    return loaded.get(error);
}

} // namespace platform::freetype
