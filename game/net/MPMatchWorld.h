// What the in-match messages read from and write to the match world: the
// player slots, the ball's dead type and the point resumed after a pause.
// The facade uses the game's match world unless it is given another (tests,
// fuzzing).
#pragma once

#include "match/ActionInfo.h"

#include "vector3d.h"

#include <memory>

class MPMatchWorld
{
public:
    struct PlayerState
    {
        irr::core::vector3df position;
        irr::core::vector3df velocity;
        ActionInfo action;
    };

    virtual ~MPMatchWorld() = default;

    // The player of the slot; false when the slot is empty.
    virtual bool playerState(int slot, PlayerState& state) = 0;
    virtual bool hasPlayer(int slot) = 0;
    // Moves the peer's copy of its player: the old velocity becomes the
    // previous one, the player turns to its new velocity, runs to the
    // target and takes the action record.
    virtual void movePlayer(int slot, const irr::core::vector3df& target,
                            const irr::core::vector3df& velocity, const ActionInfo& action) = 0;
    // Whether the action table knows the id.
    virtual bool knowsAction(int id) = 0;

    virtual bool hasBall() = 0;
    virtual void setBallDeadType(unsigned char type) = 0;
    // After a pause: a rally in play starts again from the serve, players
    // and ball back to the start of the point. A point already over is left
    // to go on to its score and to the next point, as it does on the peer.
    virtual void resumePoint() = 0;

    // The game's own match world.
    static std::unique_ptr<MPMatchWorld> makeGameWorld();
};
