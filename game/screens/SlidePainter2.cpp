/*
 * Draws a bar in three layers under one placement matrix: the frame, the filling cut off by a
 * screen clip at the slide's value, and a looping glint on top. Draw gets the value's share from
 * fillFraction, and fillEdge maps that share to the screen x where the clip ends.
 */
#include "SlidePainter2.h"

#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/Painters.h"
#include "ui/SheetIds.h"
#include "ui/Slide.h"

#include "vector3d.h"

#include <algorithm>
#include <cmath>

float SlidePainter2::fillFraction() const
{
    if (m_slide == nullptr)
        return 0.0f;
    const float share = (m_slide->m_value - m_slide->m_min) / (m_slide->m_max - m_slide->m_min);
    // Equal bounds would divide by zero: such a bar shows empty.
    return std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
}

int SlidePainter2::fillEdge(const irr::core::matrix4& placed, float fraction)
{
    // A share of 0.25 ends at 102 * 0.25 - 51 = -25.5 from the bar's centre, before the placement
    // moves it.
    irr::core::vector3df edge(kLength * fraction - kLength / 2.0f, 0.0f, 0.0f);
    placed.transformVect(edge);
    return static_cast<int>(std::clamp(edge.X, -1.0e6f, 1.0e6f));
}

void SlidePainter2::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                         float scaleY, int colour, int, irr::core::rect<int>)
{
    if (m_slide == nullptr)
        return;
    ASprite* sprite = ASpriteManager::getInstance()[sheet::kInGameSumary];
    if (sprite == nullptr)
        return;
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    sprite->PaintFrame_UseLocalMatix(placed, kFrame, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    ASprite::SetClip({0, 0, fillEdge(placed, fillFraction()), 320}, true);
    sprite->PaintFrame_UseLocalMatix(placed, kFilling, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    // The clip is static state of ASprite, so it is lifted here; otherwise the glint would be cut
    // at the filling's edge too.
    ASprite::SetClip({0, 0, 480, 320}, false);
    sprite->PaintLoopAFrame_UseLocalMatix(placed, kGlint, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour,
                                          true, 0);
}
