// links: game_net net_wire
// Web script replies read by the online client's token parser, its reply
// check and both leaderboard readers, with every extra-value count.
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
    if (size == 0)
        return 0;
    // The channel's reply buffer holds at most 4095 bytes and a zero.
    const std::string reply(reinterpret_cast<const char*>(data) + 1,
                            std::min<std::size_t>(size - 1, 4095));
    const int extras = data[0] % 20 - 2;
    client->StartResponseParser(reply.c_str());
    for (int i = 0; i < 8; ++i)
        if (std::strlen(client->GetNextResponseToken()) > 66)
            std::abort();
    client->VerifyHttpRequest(reply.c_str(), 12);
    client->sendRankGet(1, 10, 1, extras);
    client->processLeaderboardData(reply.c_str());
    for (int i = -1; i <= client->getLeaderboardSize(); ++i)
    {
        const char* name = client->getLeaderboardEntryPlayerName(i);
        if (name != nullptr && std::strlen(name) > 63)
            std::abort();
        client->getLeaderboardEntryPlayerScore(i);
        client->getLeaderboardEntryExtraValue(i, 0);
    }
    client->processRankingAroundPlayerData(reply.c_str());
    client->getLeaderboardEntryPlayerPosition(client->getLeaderboardSize() - 1);
    return 0;
}
