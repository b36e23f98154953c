/*
 * Opens the miniupnpc library at run time and hands out its functions, or the reason there are
 * none.
 */
#include "platform/UpnpLibrary.h"

#include "DynamicLibrary.h"

namespace platform::upnp
{

// Its name follows the version of its interface.
static constexpr const char* kLibrary =
    TENNIS_LATE_SONAME("libminiupnpc.so.", MINIUPNPC_API_VERSION);

const Functions* functions(std::string& error)
{
    // Loaded by the first call; later ones reuse the result.
    static const LoadedFunctions<Functions> loaded =
        loadFunctions<Functions>(kLibrary, [](Functions& functions, const auto& resolve)
                                 { TENNIS_UPNP_FUNCTIONS(TENNIS_LATE_RESOLVE) });
    return loaded.get(error);
}

} // namespace platform::upnp
