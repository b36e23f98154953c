// The slow-motion replay of a missed ball: the rally records each player's
// last vain attempt and the ball at the latest one; after the point the
// replay command plays the attempts of the side that failed to return the
// ball again, from the side of the court.
#pragma once

#include "SeqCommand.h"

#include "irrTypes.h"
#include "vector3d.h"

#include <map>
#include <vector>

class Ball;
class Player;

namespace replay
{

struct Entry
{
    irr::s32 clip = 0;
    irr::core::vector3df position;
};

// By player id.
inline std::map<int, Entry> replays_;
inline irr::core::vector3df ballPosition;
inline irr::core::vector3df ballSpeed;
inline irr::f32 spinRate = 0.0f;

void appendReplay(Ball* ball, Player* player, irr::s32 clip);
void clearReplay();
// Starts the recorded attempts again and answers their players; the ball's
// predicted first bounce goes into firstBounce ((0, 0, 0) when none).
std::vector<Player*> beginReplay(irr::core::vector3df& firstBounce);
void endReplay();

} // namespace replay

namespace seqmpip
{

class Replay : public SeqCommand
{
public:
    bool isAllAnimEnd() const;

    std::vector<Player*> players;

    // Where the replay camera stands for a bounce point: across the court
    // from it, over the net line.
    static irr::core::vector3df cameraEyeFor(const irr::core::vector3df& bounce);

protected:
    void begin() override;
    bool step(float ms) override;
    void end() override;
};

} // namespace seqmpip
