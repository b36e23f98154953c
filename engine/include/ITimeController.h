// Anything advanced by the scene time in milliseconds.
#pragma once

#include "IReferenceCounted.h"

namespace irr::scene
{

class ITimeController : public virtual IReferenceCounted
{
public:
    virtual void update(s32 timeMs) { (void)timeMs; }

    virtual ~ITimeController() = default;

    virtual void jumpTo(s32 timeMs) { CurrentTime = timeMs; }

    s32 getCurrentTime() const { return CurrentTime; }

protected:
    s32 CurrentTime = 0;
};

} // namespace irr::scene
