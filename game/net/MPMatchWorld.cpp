#include "MPMatchWorld.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "match/NetworkBehavior.h"
#include "match/Player.h"
#include "rules/XRuleSetForPlayer.h"

namespace
{

class GameWorld final : public MPMatchWorld
{
public:
    bool playerState(int slot, PlayerState& state) override
    {
        const Player* player = Environment::getPlayer(slot);
        if (player == nullptr)
            return false;
        state.position = player->getPosition();
        state.velocity = player->getVelocity();
        state.action = player->getAction();
        return true;
    }

    bool hasPlayer(int slot) override { return networkPlayer(slot) != nullptr; }

    void movePlayer(int slot, const irr::core::vector3df& target,
                    const irr::core::vector3df& velocity, const ActionInfo& action) override
    {
        Player* player = networkPlayer(slot);
        if (player == nullptr)
            return;
        player->setPrevVelocity(player->getVelocity());
        player->setVelocity(velocity);
        player->_m_fixOrient();
        player->runTo(target, false);
        player->setAction(action);
    }

    bool knowsAction(int id) override { return NetworkBehavior::isKnownClip(id); }

    bool hasBall() override { return Environment::getBall() != nullptr; }

    void setBallDeadType(unsigned char type) override
    {
        if (Ball* ball = Environment::getBall())
            ball->setBallDeadType(static_cast<EBallDeadType>(type));
    }

    void resumePoint() override
    {
        // A dead ball not yet scored waits for the peer's ready count; a
        // point scored waits for the next one's start. Either restarted here
        // would leave this device a step apart from its peer for good.
        const Ball* ball = Environment::getBall();
        if (scoring && ball != nullptr && !ball->isDead())
            ::makeAllGetReady();
    }

private:
    // Only a network player takes the peer's records.
    static Player* networkPlayer(int slot)
    {
        Player* player = Environment::getPlayer(slot);
        return player != nullptr && player->getType() == Player::PT_NETWORK ? player : nullptr;
    }
};

} // namespace

std::unique_ptr<MPMatchWorld> MPMatchWorld::makeGameWorld()
{
    return std::make_unique<GameWorld>();
}
