// links: game_net net_wire
// "oconf.bar" settings read from arbitrary text by the online client.
#include "net/online/Varlink.h"

#include "fuzzQuietOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The client reads no profile of the player's: its writable folder is a
    // fresh one.
    static Varlink* client = []
    {
        char folder[] = "/tmp/fuzz-online-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        ::setenv("TENNIS_DATA_HOME", (std::string(folder) + "/").c_str(), 1);
        return new Varlink;
    }();
    client->readConfigText(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* text : {client->getWebHost(), client->getWebPath(), client->getWebURL(),
                             client->getScriptVersion(), client->getMatchmakingHost()})
        if (text != nullptr && std::strlen(text) > 255)
            std::abort();
    return 0;
}
