// links: game_net net_wire
// The session list of a list response, read into rooms and their hosts.
#include "net/online/OnlineGameRoom.h"
#include "net/wire/DefaultDataPacket.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > DATA_PACKET_BODY_SIZE)
        return 0;
    DefaultDataPacket packet;
    packet.setMessageBody(data, static_cast<int>(size));
    COnlineGameRoomList list(&packet);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        COnlineGameRoom* room = list.Get(i);
        COnlinePlayer* host = room->GetHost();
        if (host != nullptr && host->GetExternalIP() == nullptr)
            __builtin_trap();
        (void)room->GetPlayerCount();
        (void)room->GetPingTime();
    }
    return 0;
}
