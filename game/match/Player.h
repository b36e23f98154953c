// A match player. Placeholder until the match simulation exists: a counted
// object that the match world's slots hold.
#pragma once

#include "IReferenceCounted.h"

class Player : public virtual irr::IReferenceCounted
{
};
