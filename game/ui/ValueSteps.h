// Arithmetic of the dragged values: snapping to a step, drag distances,
// angles on a ring.
#pragma once

#include "irrTypes.h"

namespace ui
{

// The multiple of step nearest to value (halves away from the lower one):
// step × trunc(value / step + 0.5), in double precision.
float snapToStep(float value, float step, float current);
// max(low, min(value, high)): the minimum wins when the bounds cross.
float clampValue(float value, float low, float high);
// How far a drag of pixels moves a value: pixels × step / dragScale.
float dragDelta(float pixels, float step, float dragScale);
// An angle in [0, 360).
double wrapDegrees(double angle);
// -trunc(value) as a pixel offset, saturated to the int range.
irr::s32 scrollOffset(float value);

} // namespace ui
