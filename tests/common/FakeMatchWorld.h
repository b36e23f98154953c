// A match world for the multiplayer facade that records what the peer's
// messages do: players that stand where the test puts them, a ball that
// only keeps its dead type, and a count of points resumed.
#pragma once

#include "net/MPMatchWorld.h"

#include <memory>
#include <vector>

namespace testsupport
{

struct FakeWorldState
{
    struct Move
    {
        int slot;
        irr::core::vector3df target;
        irr::core::vector3df velocity;
        ActionInfo action;
    };

    bool present[4] = {true, true, false, false};
    MPMatchWorld::PlayerState players[4];
    bool ball = true;
    // Action ids from -kVirtualActions to kActions - 1 are known.
    int actions = 64;
    int virtualActions = 8;

    std::vector<Move> moves;
    std::vector<int> deadTypes;
    int restarts = 0;
};

class FakeMatchWorld final : public MPMatchWorld
{
public:
    explicit FakeMatchWorld(FakeWorldState& state) : m_state(state) {}

    static std::unique_ptr<MPMatchWorld> make(FakeWorldState& state)
    {
        return std::make_unique<FakeMatchWorld>(state);
    }

    bool playerState(int slot, PlayerState& state) override
    {
        if (!hasPlayer(slot))
            return false;
        state = m_state.players[slot];
        return true;
    }
    bool hasPlayer(int slot) override { return slot >= 0 && slot < 4 && m_state.present[slot]; }
    void movePlayer(int slot, const irr::core::vector3df& target,
                    const irr::core::vector3df& velocity, const ActionInfo& action) override
    {
        m_state.moves.push_back({slot, target, velocity, action});
    }
    bool knowsAction(int id) override
    {
        return id >= -m_state.virtualActions && id < m_state.actions;
    }
    bool hasBall() override { return m_state.ball; }
    void setBallDeadType(unsigned char type) override { m_state.deadTypes.push_back(type); }
    void resumePoint() override { ++m_state.restarts; }

private:
    FakeWorldState& m_state;
};

} // namespace testsupport
