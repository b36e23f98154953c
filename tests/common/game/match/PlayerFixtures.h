// Players set up for the behaviour and replay tests: a behaviour graph
// over a standing behaviour, a small clip library, and a scene node with
// (or without) the skeleton root.
#pragma once

#include "match/Behavior.h"

#include "vector3d.h"

class BehaviorGraph;
class Player;

namespace irr::scene
{
class ISceneManager;
class ISceneNode;
} // namespace irr::scene

namespace matchtest
{

// Gives the player a standing behaviour (category 1, interruptable) and a
// graph over it, both owned by the player. Answers the graph.
BehaviorGraph* giveGraph(Player& player);

// Clip library of the match world: clip i spans [1000 i, 1000 i + 1000)
// ms with its key at 1000 i + 500, for the clips 0 to count - 1.
void installClipLibrary(int count);

// The bundle's court as the players' walkable ground.
void installGround();

// A player node with a "Bip01" child at `rootOffset`, absolute positions
// brought up to date.
irr::scene::ISceneNode* addPlayerNode(irr::scene::ISceneManager* scene,
                                      const irr::core::vector3df& rootOffset);

} // namespace matchtest
