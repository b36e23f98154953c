// miniupnpc, opened when the online service first maps a port rather than
// linked: a run that never plays online does not load it.
#pragma once

#include "platform/LateLibrary.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/miniwget.h>
#include <miniupnpc/upnpcommands.h>

#include <string>

namespace platform::upnp
{

#define TENNIS_UPNP_FUNCTIONS(X)                                                                   \
    X(FreeUPNPUrls)                                                                                \
    X(GetUPNPUrls)                                                                                 \
    X(UPNP_AddPortMapping)                                                                         \
    X(UPNP_DeletePortMapping)                                                                      \
    X(UPNP_GetExternalIPAddress)                                                                   \
    X(UPNP_GetSpecificPortMappingEntry)                                                            \
    X(freeUPNPDevlist)                                                                             \
    X(miniwget)                                                                                    \
    X(parserootdesc)                                                                               \
    X(upnpDiscover)

struct Functions
{
    TENNIS_UPNP_FUNCTIONS(TENNIS_LATE_POINTER)
};

// The library's functions, opened at the first call, from any thread, and
// kept for the process; null when the library or one of its functions is
// missing, with the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::upnp
