// The clip library all players share. Placeholder until the character
// animation exists: a counted object the match world holds.
#pragma once

#include "IReferenceCounted.h"

class MyCLibraryAnimationClips : public virtual irr::IReferenceCounted
{
};
