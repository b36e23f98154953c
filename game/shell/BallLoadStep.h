// The ball's load step: the ball with its sphere, shadow, marks and landing
// cross, the movement markers, and the tutorial's arrow and stroke areas.
#pragma once

// "LoadBall": always true. It fills the tutorial's stroke areas
// (`tut::tutStrokeAreas`) with the meshes of "area.bdae". A stroke-area file that cannot be built
// is logged and leaves an empty "tutStrokeAreaRoot".
bool LoadBall(void*);
