// One touch as the views see it: phase, where it is and where it was, in the
// window's points.
#pragma once

#include "platform/toolkit/Geometry.h"

namespace toolkit
{

class View;

// The values of the platform's touch phases.
enum class TouchPhase
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

struct Touch
{
    TouchPhase phase = TouchPhase::Began;
    Point location;         // window points
    Point previousLocation; // window points
    int tapCount = 1;
    double timestamp = 0;

    // The location in a view's own (bounds) coordinates.
    Point locationIn(const View& view) const;
    Point previousLocationIn(const View& view) const;
};

} // namespace toolkit
