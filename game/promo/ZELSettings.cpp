/*
 * Holds the module's one settings object and the helpers that answer from it or from the system:
 * how reachable the network is, the libcurl function table, and URL templates filled with encoded
 * values.
 */
#include "ZELSettings.h"

#include "ZELFiles.h"

#include "base/PlatformServices.h"
#include "base/SocialLink.h"

#include "platform/CurlLibrary.h"

#include <mutex>

namespace zel
{

Settings& settings()
{
    // Built once, at the first call, even when several threads make it together.
    static Settings s_settings;
    return s_settings;
}

int reachabilityOf(const std::string& /*host*/)
{
    // The local network is all the system tells: a route to the host is
    // found out by the request itself.
    if (settings().reachability >= 0)
        return settings().reachability;
    return isWifiEnabled() ? 2 : 0;
}

const platform::curl::Functions* curl()
{
    std::string error;
    const platform::curl::Functions* functions = platform::curl::functions(error);
    static std::once_flag once;
    if (functions == nullptr)
        std::call_once(once, [&error] { logError("%s", error.c_str()); });
    return functions;
}

std::string fillTemplate(std::string text,
                         std::initializer_list<std::pair<const char*, std::string>> values)
{
    for (const auto& [word, value] : values)
    {
        const std::string name = word;
        const std::string replacement = percentEncoded(value);
        // The search resumes after the inserted value, so a value that holds its own placeholder
        // word cannot loop.
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + replacement.size()))
            text.replace(at, name.size(), replacement);
    }
    return text;
}

} // namespace zel
