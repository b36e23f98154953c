#include "ValueSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui
{

float snapToStep(float value, float step, float current)
{
    // A value that is not a number or is infinite has no nearest step (and
    // turning it into an integer is undefined): the widget keeps its value.
    if (!std::isfinite(value))
        return current;
    // Without a step there is nothing to snap to.
    if (step == 0.0f || !std::isfinite(step))
        return value;
    // Truncating in double rather than through an integer keeps values
    // beyond the int range defined.
    const double steps = std::trunc(double{value} / double{step} + 0.5);
    return static_cast<float>(double{step} * steps);
}

float clampValue(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

float dragDelta(float pixels, float step, float dragScale)
{
    // A drag scale of 0 would divide by zero: the drag then moves nothing.
    if (dragScale == 0.0f)
        return 0.0f;
    return pixels * step / dragScale;
}

double wrapDegrees(double angle)
{
    // A remainder, not repeated additions of 360 that would never finish for
    // a very negative angle.
    if (!std::isfinite(angle))
        return 0.0;
    double wrapped = std::fmod(angle, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

irr::s32 scrollOffset(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double pixels = -std::trunc(double{value});
    return static_cast<irr::s32>(std::clamp(pixels, double{INT32_MIN}, double{INT32_MAX}));
}

} // namespace ui
