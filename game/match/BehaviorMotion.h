// Small steps every behaviour takes on its player: setting the velocity the
// way the traversal rule expects, and publishing the clip being played.
#pragma once

#include "vector3d.h"

class Player;

namespace bhv
{

// The old velocity becomes the previous one, the new one is set and the
// player turns to it.
void setVelocity(Player& player, const irr::core::vector3df& v);
inline void stop(Player& player)
{
    setVelocity(player, irr::core::vector3df(0.0f, 0.0f, 0.0f));
}
// The action record of a clip: code, flags, no strike.
void writeClipAction(Player& player, int clip, int flags);
// In a network match only.
void writeNetworkClipAction(Player& player, int clip, int flags);
bool isNetworkMatch();
// The peer's latency in seconds as the network facade measures it; 0 without one.
float peerLatency();
bool isTiltControl();
// The unit direction of v in the player's local frame; 0 stays 0.
irr::core::vector3df toLocalUnit(const Player& player, const irr::core::vector3df& v);
// Where the behaviours' sounds go; null plays them through the sound manager.
using SoundSink = void (*)(int id);
inline SoundSink soundSink = nullptr;
void playSound(int id);
// Key minus start of a library clip in milliseconds; 0 without the clip.
float clipKeyOffset(int clip);

} // namespace bhv
