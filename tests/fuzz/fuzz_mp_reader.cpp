// links: game_net net_wire
// The matchmaking reader over messages as the server frames them (a length
// byte, then the body): responses and pushed notices while hosting and not.
#include "net/online/Connection.h"
#include "net/online/Varlink.h"
#include "net/wire/DefaultDataPacket.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Varlink* client = []()
    {
        auto* made = new Varlink();
        made->mpSendEstablishConnection();
        return made;
    }();
    Connection* link = client->getLink();
    if (link == nullptr)
        return 0;
    client->setSessionState(size > 0 && (data[0] & 1) != 0 ? 4 : 0);
    std::size_t at = 0;
    int frames = 0;
    while (at < size)
    {
        const std::size_t length = data[at];
        if (at + 1 + length > size)
            break;
        auto* packet = new DefaultDataPacket();
        packet->setMessageBody(data + at + 1, static_cast<int>(length));
        link->addIncomingPacket(packet);
        at += 1 + length;
        ++frames;
    }
    // One message a call, whatever becomes of it.
    for (int i = 0; i <= frames; ++i)
        client->mpProcessIncomingMessages();
    return 0;
}
