/*
 * Walks the system's interface list for one able to carry local IPv4 traffic; a list that cannot
 * be read counts as no network.
 */
#include "WifiReachability.h"

#include "PlatformServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

bool hasLocalNetwork(const ifaddrs* interfaces)
{
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned flags = entry->ifa_flags;
        const bool usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        // An entry may have no address at all, so the pointer is tested before the family is read.
        if (usable && entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET)
            return true;
    }
    return false;
}

bool isWifiEnabled()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    const bool reachable = hasLocalNetwork(interfaces);
    freeifaddrs(interfaces);
    return reachable;
}
