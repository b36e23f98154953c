// A match player. Placeholder until the match simulation exists: a counted
// object that the match world's slots hold, and what the on-screen controls
// ask of the local player.
#pragma once

#include "IReferenceCounted.h"

class Player : public virtual irr::IReferenceCounted
{
public:
    // The current behaviour is a lob stroke.
    bool isInLob() const { return false; }
    // The current behaviour is a slice.
    bool isInSlice() const { return false; }
};
