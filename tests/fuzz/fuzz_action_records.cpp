// links: game platform engine
// A run of a network peer's action records (clip, flags, launch velocity,
// position and spin) of arbitrary bytes, each followed by a replay step of
// an arbitrary length, handed to a network player of a match world with a
// small clip library and two virtual clips.
#include "base/JsonRecords.h"
#include "base/MyCLibraryAnimationClips.h"
#include "match/ActionInfo.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/NetworkBehavior.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "match/VirtualTimeline.h"
#include "rules/AllTraversalRule.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// code, flags, seven floats, a 16-bit step in tenths of a millisecond.
constexpr std::size_t RecordBytes = 2 + 7 * 4 + 2;

Player* setUpWorld()
{
    auto* library = new MyCLibraryAnimationClips();
    for (int i = 0; i < 12; ++i)
        library->addClip({"clip", 400 * i, 400 * i + 300 + 10 * i, 400 * i + 100});
    Environment::setPlayerAnimClipLibrary(library);
    library->drop();
    for (int v = 0; v < 2; ++v)
    {
        const int id = VirtualTimeline::createVirtualClip();
        VirtualTimeline::addClip(id, 100.0f, 400.0f, -1.0f, false);
        VirtualTimeline::addClip(id, 800.0f, 1000.0f, 50.0f, true);
    }
    json::FIELD field{};
    field.groundWidth = 18.29f;
    field.groundLength = 36.57f;
    Physics::getInstance().getPlayerGround().initializeWithField(field);
    Environment::GameMode = 1;
    auto* local = new Player(0, {0.0f, -11.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, Player::PT_LOCAL);
    Environment::setPlayer(0, local, nullptr);
    local->drop();
    auto* peer = new Player(1, {0.0f, 11.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_NETWORK);
    peer->createNetworkBehavior();
    Environment::setPlayer(1, peer, nullptr);
    peer->drop();
    auto* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    return peer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Player* peer = setUpWorld();
    Environment::getBall()->reset();
    peer->adjustPosition({0.0f, 11.0f, 0.0f});
    for (std::size_t at = 0; at + RecordBytes <= size; at += RecordBytes)
    {
        const std::uint8_t* p = data + at;
        ActionInfo record;
        record.code = static_cast<irr::s8>(p[0]);
        record.flags = p[1];
        float values[7];
        std::memcpy(values, p + 2, sizeof(values));
        record.velocity = {values[0], values[1], values[2]};
        record.position = {values[3], values[4], values[5]};
        record.spin = values[6];
        std::uint16_t tenths = 0;
        std::memcpy(&tenths, p + 30, sizeof(tenths));
        peer->setAction(record);
        if ((record.flags & 0x80) != 0)
            peer->runTo(record.position, false);
        AllTraversalRule::getInstance().applyWithMultiPlayerRule(peer, tenths / 10000.0f);
    }
    return 0;
}
