#include "SdlLibrary.h"

#include "DynamicLibrary.h"

namespace platform::sdl
{

// The library's name for the dynamic loader, stable across SDL 2 releases.
static constexpr const char* kLibrary = "libSDL2-2.0.so.0";

static LoadedFunctions<Functions> load()
{
    LoadedFunctions<Functions> opened;
    void* library = openLibrary(kLibrary, opened.error);
    if (library == nullptr)
        return opened;
#define TENNIS_SDL_RESOLVE(name)                                                                   \
    opened.functions.name = reinterpret_cast<decltype(&::SDL_##name)>(                             \
        librarySymbol(library, kLibrary, "SDL_" #name, opened.error));                             \
    if (opened.functions.name == nullptr)                                                          \
        return opened;
    TENNIS_SDL_FUNCTIONS(TENNIS_SDL_RESOLVE)
#undef TENNIS_SDL_RESOLVE
    opened.complete = true;
    return opened;
}

const Functions* functions(std::string& error)
{
    static const LoadedFunctions<Functions> loaded = load();
    return loaded.get(error);
}

} // namespace platform::sdl
