/*
 * Opens SDL 2 by name at run time and fills the table of functions, finding each symbol by putting
 * "SDL_" before its listed name.
 */
#include "SdlLibrary.h"

#include "DynamicLibrary.h"

namespace platform::sdl
{

// The library's name for the dynamic loader, stable across SDL 2 releases.
static constexpr const char* kLibrary = "libSDL2-2.0.so.0";

static LoadedFunctions<Functions> load()
{
    return loadFunctions<Functions>(kLibrary,
                                    [](Functions& functions, const auto& resolve)
                                    {
#define TENNIS_SDL_RESOLVE(name) resolve(functions.name, "SDL_" #name);
                                        TENNIS_SDL_FUNCTIONS(TENNIS_SDL_RESOLVE)
#undef TENNIS_SDL_RESOLVE
                                    });
}

const Functions* functions(std::string& error)
{
    // Initialized once, even when threads race here; a failed load is kept and not tried again.
    static const LoadedFunctions<Functions> loaded = load();
    return loaded.get(error);
}

} // namespace platform::sdl
