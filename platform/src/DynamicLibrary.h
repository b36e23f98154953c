// Libraries opened by the dynamic loader when first needed rather than
// linked, so that a run that never needs one does not load it and all it
// depends on. They stay open for the process.
#pragma once

#include <string>

namespace platform
{

// The library by its name for the loader, or null with the reason in `error`.
void* openLibrary(const char* name, std::string& error);

// The function `symbol` of the library `name` opened as `library`, or null
// with the reason in `error`.
void* librarySymbol(void* library, const char* name, const char* symbol, std::string& error);

// A library's table of functions as its loading left it: complete, or with
// the reason it is not.
template <typename Functions> struct LoadedFunctions
{
    Functions functions;
    std::string error;
    bool complete = false;

    const Functions* get(std::string& reason) const
    {
        if (complete)
            return &functions;
        reason = error;
        return nullptr;
    }
};

} // namespace platform
