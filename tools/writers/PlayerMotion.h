// The players' animation timeline: the procedural motion of every family of
// the clip table, sampled frame by frame into body descriptions and solved
// into joint rotations on model 0's skeleton.
#pragma once

#include "PlayerClipTable.h"
#include "PlayerRig.h"

#include <string>
#include <vector>

namespace writers::player
{

// The body at every frame of the timeline, 0 to the last clip's end; frames
// between clips ease from one clip's end to the next one's start. False
// with a message on a family the generator does not know or bad arguments.
bool timelineBodies(const std::vector<ClipLine>& clips, const Skeleton& skeleton,
                    std::vector<BodySpec>& bodies, std::string& error);

} // namespace writers::player
