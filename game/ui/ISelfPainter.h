// Custom drawing that a 2D clip channel calls in place of a sprite frame or a
// text. Painters are plain objects: the screen that makes one keeps it, puts
// it in the painter tables of the clips that use it and deletes it.
#pragma once

#include "matrix4.h"
#include "rect.h"

class ISelfPainter
{
public:
    // m: the clip owner's matrix; (x, y): the channel's point in game pixels
    // (480 by 320, y down); rotation in degrees and the two scale factors:
    // the channel's; colour: 32-bit ARGB; flags: the channel's alignment
    // flags; clip: the rectangle already set as the sprite clip.
    virtual void Draw(irr::core::CMatrix4<float>& m, float x, float y, float rotation, float scaleX,
                      float scaleY, int colour, int flags, irr::core::rect<int> clip);
    virtual ~ISelfPainter() = default;
};
