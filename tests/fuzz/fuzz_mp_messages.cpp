// links: game_net net_wire game
// The reading of in-match messages: arbitrary bodies handed to the facade's
// per-frame step over a stand-in transport and match world.
#include "../common/FakeGameLink.h"
#include "../common/FakeMatchWorld.h"
#include "net/MPwrapper.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: the transport, the role, the ball and a pending pause.
    const std::uint8_t setup = data[0];
    testsupport::FakeLinkState link;
    link.master = (setup & 1) != 0;
    testsupport::FakeWorldState world;
    world.ball = (setup & 2) != 0;
    world.present[2] = (setup & 4) != 0;
    MPwrapper facade((setup & 8) != 0 ? MPwrapper::MULTI_TYPE_ONLINE : MPwrapper::MULTI_TYPE_WIFI,
                     testsupport::FakeGameLink::make(link),
                     testsupport::FakeMatchWorld::make(world));
    if ((setup & 16) != 0)
        facade.SendPaused(true);

    // Then messages, each a length byte and that many bytes; a length of 0
    // ends the frame.
    for (std::size_t at = 1; at < size;)
    {
        const std::size_t wanted = data[at++];
        if (wanted == 0)
        {
            facade.udpateGame(1.0f);
            continue;
        }
        const std::size_t count = at + wanted <= size ? wanted : size - at;
        link.queue(std::vector<unsigned char>(data + at, data + at + count));
        at += count;
    }
    facade.udpateGame(0.5f);
    facade.SendPaused(false);
    const float latency = facade.getLatency();
    if (!(latency >= 0.1f && latency <= 1.0f))
        __builtin_trap();
    for (const testsupport::FakeWorldState::Move& move : world.moves)
        if (!(move.target.X == move.target.X) || move.slot < 0 || move.slot > 1)
            __builtin_trap();
    return 0;
}
