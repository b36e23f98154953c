// links: game_net net_wire
// A room member's incoming bytes, cut into frames and handled by a host's
// room (from a joiner's link and as datagrams) and by a joiner's room (from
// its host), with the game data taken afterwards.
#include "net/online/OnlineGameRoom.h"
#include "net/online/OnlinePlayer.h"
#include "net/wire/DataPacket.h"
#include "net/wire/VLApi.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>

namespace
{

void takeGameData(COnlineGameRoom& room)
{
    char* sender = nullptr;
    DataPacket* packet = nullptr;
    while (room.CheckGameData(sender, packet))
    {
        delete[] sender;
        delete packet;
    }
}

void feed(COnlinePlayer* player, const char* bytes, int count, OnlineProtocol protocol)
{
    // The way the receive buffer is cut: at most its size at a time.
    for (int at = 0; at < count; at += COnlinePlayer::kBufferSize)
    {
        const int chunk =
            count - at < COnlinePlayer::kBufferSize ? count - at : COnlinePlayer::kBufferSize;
        player->AddIncomingData(bytes + at, chunk, protocol, "127.0.0.1", 7002);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const int count = static_cast<int>(size);
    {
        COnlineGameRoom host;
        host.m_maxMembers = 4;
        host.SetPassword("secret");
        host.AddPlayer("host", "US", nullptr, "127.0.0.1", "127.0.0.1", 0, 0, 0);
        host.SetHost(0);
        host.SetMyself(0);
        host.AddPlayer(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
        host.AddPlayer("third", "DE", nullptr, "127.0.0.1", "127.0.0.1", 7001, 7002, 7003);
        host.GetPlayers()->Get(1)->m_linked = true;
        host.GetPlayers()->Get(2)->m_joined = true;
        feed(host.GetPlayers()->Get(1), bytes, count, ONLINE_TCP);
        feed(host.GetMyself(), bytes, count, ONLINE_UDP);
        host.HandleData();
        host.HandleData();
        takeGameData(host);
        host.HandleConnection();
    }
    {
        COnlineGameRoom joiner;
        joiner.AddPlayer("host", "US", nullptr, "127.0.0.1", "127.0.0.1", 7001, 7002, 7003);
        joiner.SetHost(0);
        joiner.AddPlayer("me", "FR", nullptr, "127.0.0.1", "127.0.0.1", 0, 0, 0);
        joiner.SetMyself(1);
        feed(joiner.GetMyself(), bytes, count, ONLINE_TCP);
        feed(joiner.GetMyself(), bytes, count, ONLINE_UDP);
        joiner.HandleData();
        takeGameData(joiner);
        joiner.HandleConnection();
    }
    return 0;
}
