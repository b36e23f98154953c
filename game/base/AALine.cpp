/*
 * Builds a line from two end points, with a bounding rectangle grown by thresh and a normal of
 * length 1. The rectangle is computed once, so a later change of thresh affects only lines built
 * afterwards.
 */
#include "AALine.h"

#include <cmath>

namespace geom
{

irr::f32 AALine::thresh = 0.2f;

AALine::AALine(const irr::core::vector2df& lineStart, const irr::core::vector2df& lineEnd)
    : start(lineStart), end(lineEnd),
      threshedRect(std::fmin(lineStart.X, lineEnd.X), std::fmin(lineStart.Y, lineEnd.Y),
                   std::fmax(lineStart.X, lineEnd.X), std::fmax(lineStart.Y, lineEnd.Y)),
      horizontal(lineStart.Y == lineEnd.Y)
{
    buildThreshedRect(threshedRect);
    const irr::f32 dx = lineEnd.X - lineStart.X;
    const irr::f32 dy = lineEnd.Y - lineStart.Y;
    const irr::f32 length = std::sqrt(dx * dx + dy * dy);
    // The normal depends on the direction: (0,0) to (4,0) gives (0,1), the reverse (0,-1). Equal
    // ends would divide by zero.
    if (length > 0.0f)
        normal = irr::core::vector2df((lineStart.Y - lineEnd.Y) / length, dx / length);
}

void AALine::buildThreshedRect(irr::core::rect<irr::f32>& r)
{
    r.UpperLeftCorner.X -= thresh;
    r.UpperLeftCorner.Y -= thresh;
    r.LowerRightCorner.X += thresh;
    r.LowerRightCorner.Y += thresh;
}

} // namespace geom
