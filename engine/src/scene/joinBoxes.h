// The union of a list of boxes, as the mesh containers compute their own.
#pragma once

#include "aabbox3d.h"

namespace irr::scene
{

// The first box extended by every further one in order (each box's maximum
// edge, then its minimum edge); whenEmpty without boxes.
template <class BoxOf>
core::aabbox3df joinBoxes(u32 count, BoxOf&& boxOf, const core::aabbox3df& whenEmpty)
{
    if (count == 0)
        return whenEmpty;
    core::aabbox3df box = boxOf(0u);
    for (u32 i = 1; i < count; ++i)
        box.addInternalBox(boxOf(i));
    return box;
}

} // namespace irr::scene
