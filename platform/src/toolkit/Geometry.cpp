/*
 * Intersects two rectangles; ones that merely touch, such as 0 to 10 and 10 to 20, give a zero
 * size.
 */
#include "platform/toolkit/Geometry.h"

#include <algorithm>

namespace toolkit
{

Rect Rect::intersection(const Rect& other) const
{
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float r = std::min(right(), other.right());
    const float b = std::min(bottom(), other.bottom());
    if (r <= left || b <= top)
        return {left, top, 0, 0};
    return {left, top, r - left, b - top};
}

} // namespace toolkit
