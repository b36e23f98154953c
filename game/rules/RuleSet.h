// The match's set of rules as the match engine sees it: advanced once a
// frame with the frame time.
#pragma once

#include "IReferenceCounted.h"
#include "irrTypes.h"

class RuleSet : public virtual irr::IReferenceCounted
{
public:
    virtual void applyWith(irr::f32 dt) = 0;
    virtual void initialize() {}
};
