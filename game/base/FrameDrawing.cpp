/*
 * Keeps one process-wide flag, on by default, behind a getter and setter.
 */
#include "FrameDrawing.h"

namespace
{

bool s_framesDrawn = true;

} // namespace

bool framesDrawn()
{
    return s_framesDrawn;
}

void setFramesDrawn(bool drawn)
{
    s_framesDrawn = drawn;
}
