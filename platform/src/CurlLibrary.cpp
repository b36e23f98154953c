#include "platform/CurlLibrary.h"

#include "DynamicLibrary.h"

namespace platform::curl
{

// The library's name for the dynamic loader, stable since libcurl 7.16.
static constexpr const char* kLibrary = "libcurl.so.4";

static LoadedFunctions<Functions> load()
{
    LoadedFunctions<Functions> opened =
        loadFunctions<Functions>(kLibrary,
                                 [](Functions& functions, const auto& resolve)
                                 {
#define TENNIS_CURL_RESOLVE(name) resolve(functions.name, "curl_" #name);
                                     TENNIS_CURL_FUNCTIONS(TENNIS_CURL_RESOLVE)
#undef TENNIS_CURL_RESOLVE
                                 });
    // Its global set-up is not thread-safe in every version: it runs here,
    // once, under the guard of the caller's static.
    if (opened.complete && opened.functions.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    {
        opened.error = std::string(kLibrary) + " cannot set itself up";
        opened.complete = false;
    }
    return opened;
}

const Functions* functions(std::string& error)
{
    static const LoadedFunctions<Functions> loaded = load();
    return loaded.get(error);
}

} // namespace platform::curl
