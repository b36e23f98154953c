// One step of a command sequence, or a stroke action performed at a
// behaviour key: each call gets a record whose meaning the caller defines.
#pragma once

#include "IReferenceCounted.h"

class Command : public irr::IReferenceCounted
{
public:
    virtual void call(void* context) = 0;
};
