// One rule of the match that runs every fixed step.
#pragma once

#include "irrTypes.h"

class Rule
{
public:
    virtual ~Rule() = default;
    // dt in seconds.
    virtual void applyWith(irr::f32 dt) = 0;
};
