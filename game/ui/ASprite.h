// A sprite sheet. Placeholder until the 2D interface exists: draws nothing.
#pragma once

#include "irrTypes.h"

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

// The one batch of sprite quads of the 2D pass.
class DrawMission
{
public:
    void FlushDraw() {}
};

class ASprite
{
public:
    // Prepares the sprites' shared drawing state.
    static void initStatic(irr::video::IVideoDriver*) {}
    // Open and close the 2D pass.
    static void Begin2D() {}
    static void End2D() {}

    static inline DrawMission GlobalDrawMission;

    void PaintFrame(int, int, int, float, float, float, irr::u32, int) {}
    void PaintFrame_ScreenSpace(int, int, int, irr::u32, int) {}
    void PaintLoopAFrame(int, int, int, int, float, float, float, irr::u32, bool, int) {}
    void resetLocalTransform() {}
};
