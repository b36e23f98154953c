#include "SdlLibrary.h"

#include <dlfcn.h>

namespace platform::sdl
{

// The library's name for the dynamic loader, stable across SDL 2 releases.
static constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Opened
{
    Functions functions;
    std::string error;
    bool complete = false;
};

static Opened open()
{
    Opened opened;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        opened.error = std::string("cannot load SDL 2 (") + kLibrary +
                       "): " + (reason != nullptr ? reason : "unknown reason");
        return opened;
    }
    // Never closed: SDL's own threads and exit handlers live in it.
#define TENNIS_SDL_RESOLVE(name)                                                                   \
    opened.functions.name =                                                                        \
        reinterpret_cast<decltype(&::SDL_##name)>(dlsym(library, "SDL_" #name));                   \
    if (opened.functions.name == nullptr)                                                          \
    {                                                                                              \
        opened.error = std::string(kLibrary) + " lacks SDL_" #name;                                \
        return opened;                                                                             \
    }
    TENNIS_SDL_FUNCTIONS(TENNIS_SDL_RESOLVE)
#undef TENNIS_SDL_RESOLVE
    opened.complete = true;
    return opened;
}

const Functions* functions(std::string& error)
{
    static const Opened opened = open();
    if (!opened.complete)
    {
        error = opened.error;
        return nullptr;
    }
    return &opened.functions;
}

} // namespace platform::sdl
