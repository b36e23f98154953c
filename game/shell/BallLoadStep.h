// The ball's load step: the ball with its sphere, shadow, marks and landing
// cross, the movement markers, and the tutorial's arrow and stroke areas.
#pragma once

#include "irrArray.h"

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

// The tutorial's stroke-area meshes, filled by "LoadBall".
extern irr::core::array<irr::scene::ISceneNode*> tutStrokeAreas;

// "LoadBall": always true. A stroke-area file that cannot be built is
// logged and leaves an empty "tutStrokeAreaRoot".
bool LoadBall(void*);
