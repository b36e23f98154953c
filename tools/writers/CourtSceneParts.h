// The builders of a court's scenes, each adding its part from the plan.
#pragma once

#include "CourtPlan.h"
#include "SceneAssembler.h"

namespace writers::court
{

// The playing surface and its lines, the net and posts, the umpire's chair,
// the benches and the cameras.
void buildInner(SceneAssembler& scene, const CourtPlan& plan);

// The walls and the stands around the ground. The match hides the outer
// scene while its main camera plays, and that camera sees past the ground's
// corners into the stands: they belong to the court's own scene.
void buildStands(SceneAssembler& scene, const CourtPlan& plan);

// What only the low and close cameras between points see above the stands:
// the sky, the hall's walls and roof, the floodlights.
void buildOuter(SceneAssembler& scene, const CourtPlan& plan);

// The walls, the net posts and the umpire's chair the ball bounces off.
void buildCollision(SceneAssembler& scene, const CourtPlan& plan);

} // namespace writers::court
