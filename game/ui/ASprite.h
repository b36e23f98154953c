// A sprite sheet. Placeholder until the 2D interface exists: draws nothing.
#pragma once

#include "irrTypes.h"

class ASprite
{
public:
    void PaintFrame(int, int, int, float, float, float, irr::u32, int) {}
    void PaintFrame_ScreenSpace(int, int, int, irr::u32, int) {}
    void PaintLoopAFrame(int, int, int, int, float, float, float, irr::u32, bool, int) {}
    void resetLocalTransform() {}
};
