// Libraries opened by the dynamic loader when first needed rather than
// linked, so that a run that never needs one does not load it and all it
// depends on. They stay open for the process.
#pragma once

#include <string>
#include <type_traits>

// One entry of a library's loading, inside `loadFunctions`' callback.
#define TENNIS_LATE_RESOLVE(name) resolve(functions.name, #name);
// A library's name for the loader from its stem and the version its header
// gives, so that the library opened is the one the program was built with.
#define TENNIS_LATE_TEXT(value) #value
#define TENNIS_LATE_SONAME(stem, version) stem TENNIS_LATE_TEXT(version)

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

// Opens `name` and lets `resolveAll(functions, resolve)` fill the table, one
// `resolve(pointer, "symbol")` per function; the table is complete only when
// the library and every function were found.
template <typename Functions, typename ResolveAll>
LoadedFunctions<Functions> loadFunctions(const char* name, ResolveAll resolveAll)
{
    LoadedFunctions<Functions> opened;
    void* library = openLibrary(name, opened.error);
    if (library == nullptr)
        return opened;
    bool found = true;
    const auto resolve = [&](auto& pointer, const char* symbol)
    {
        if (!found)
            return;
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
            librarySymbol(library, name, symbol, opened.error));
        found = pointer != nullptr;
    };
    resolveAll(opened.functions, resolve);
    opened.complete = found;
    return opened;
}

} // namespace platform
