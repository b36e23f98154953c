/*
 * Draws the value bars and the scroll bar from the live state of their widgets, which the painters
 * point to but do not own. Each Draw checks its widget pointer before calling the helpers that
 * read through it, then paints the bar or track first and the moving part over it. Positions come
 * from one shared calculation, the share of the range that the value has reached. The growing bar
 * also keeps its own clock, which moves on once per completed draw.
 */
#include "SlidePainters.h"

#include "ASprite.h"
#include "ASpriteManager.h"
#include "Painters.h"
#include "Slide.h"
#include "VScroll.h"
#include "ui/SheetIds.h"

#include "base/FrameTime.h"

#include "IVideoDriver.h"

#include <algorithm>
#include <cmath>

// The sprite of the plain value bar and its two frames.
constexpr int kEmptyBarFrame = 64;
constexpr int kFilledBarFrame = 65;

// Where value lies between the bounds (0 at the minimum, 1 at the maximum);
// equal bounds, and values that are not numbers, give 0 rather than a
// division by zero.
static float shareOf(float value, float low, float high)
{
    if (high == low)
        return 0.0f;
    // 25 between 0 and 100 gives 0.25. The result is not limited here: 150 gives 1.5, so a caller
    // that needs 0 to 1 must clamp it.
    const float share = (value - low) / (high - low);
    return std::isfinite(share) ? share : 0.0f;
}

float SlidePainter::fillFraction() const
{
    // The growth multiplies the share: at 6 of 15 ticks a half-full slide shows 0.4 × 0.5 = 0.2. A
    // duration of 0 or less shows the full value at once.
    const float grown = m_duration > 0.0f ? std::clamp(m_time / m_duration, 0.0f, 1.0f) : 1.0f;
    const float share = shareOf(m_slide->m_value, m_slide->m_min, m_slide->m_max);
    return std::clamp(grown * share, 0.0f, 1.0f);
}

int SlidePainter::fillEdge(const irr::core::matrix4& placed, float fraction)
{
    // Element 12 is the placement's x and element 0 its x scale: placed at 100 with scale 1, a
    // fraction of 0.5 ends at 100 + 55 = 155.
    const float edge = placed[12] + kFillLength * fraction * placed[0];
    // Converting a float too large for an int is undefined in C++, so the edge is limited first.
    return static_cast<int>(std::clamp(edge, -1.0e6f, 1.0e6f));
}

void SlidePainter::advance()
{
    irr::video::IVideoDriver* driver = ASprite::passDriver();
    const int fps = driver != nullptr ? driver->getFPS() : 0;
    // Before the first frame-rate measurement the growth follows the frame
    // time instead of dividing by a rate of 0.
    const float ticks = fps > 0 ? 30.0f / static_cast<float>(fps) : g_frame_dt * 30.0f / 1000.0f;
    // The clock stops at m_duration, so the bar stays fully grown until m_time is set back.
    m_time = std::min(m_time + ticks, m_duration);
}

void SlidePainter::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                        float scaleY, int colour, int, irr::core::rect<int>)
{
    if (m_slide == nullptr)
        return;
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    ASprite* sprite = ASpriteManager::getInstance()[sheet::kInterface1];
    if (sprite == nullptr)
        return;
    sprite->PaintFrame_UseLocalMatix(placed, kEmptyBarFrame, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour,
                                     0);
    const float fraction = fillFraction();
    if (fraction != 0.0f)
    {
        // The fill shows up to the edge; its rounded right end follows just
        // behind the edge.
        const int edge = fillEdge(placed, fraction);
        ASprite::SetClip({0, 0, edge, 320}, true);
        sprite->PaintFrame_UseLocalMatix(placed, kFilledBarFrame, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                         colour, 0);
        // The same frame is drawn again, shifted left by the unfilled length, so that its right
        // end lands on the edge: at 0.5 the shift is 55 - 110 = -55. The clip hides the part left
        // of the edge, which is already painted.
        ASprite::SetClip({edge, 0, 480, 320}, true);
        sprite->PaintFrame_UseLocalMatix(placed, kFilledBarFrame,
                                         kFillLength * fraction - kFillLength, 0.0f, 0.0f, 1.0f,
                                         1.0f, colour, 0);
    }
    // Sprites drawn later must not be cut at the bar's edge, so the clip goes back to the whole
    // 480 by 320 screen.
    ASprite::SetClip({0, 0, 480, 320}, false);
    ASprite::GlobalDrawMission.FlushDraw();
    // This comes last, so the first draw after a restart still shows time 0, and a draw that
    // returned early does not use up any growth.
    advance();
}

bool AdjustableSlidePainter::isActive() const
{
    // In this mode m_enabled is not looked at; only the touch state counts.
    if (m_activeWhileTouched != 0)
        return m_slide->m_state != 0;
    // Only the direct parent is asked, not the widgets above it.
    return m_slide->m_enabled && (m_slide->m_parent == nullptr || m_slide->m_parent->m_enabled);
}

float AdjustableSlidePainter::knobOffset() const
{
    // SetValue does not clamp, so the share is limited here to keep the knob on the bar.
    const float share =
        std::clamp(shareOf(m_slide->m_value, m_slide->m_min, m_slide->m_max), 0.0f, 1.0f);
    // A share of 0.75 gives 78 - 52 = 26, right of the centre.
    return kKnobTravel * share - kKnobTravel / 2.0f;
}

void AdjustableSlidePainter::Draw(irr::core::matrix4& m, float x, float y, float rotation,
                                  float scaleX, float scaleY, int colour, int, irr::core::rect<int>)
{
    if (m_slide == nullptr)
        return;
    const irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    const bool active = isActive();
    ASprite* sprite = ASpriteManager::getInstance()[m_sprite];
    if (sprite == nullptr)
        return;
    sprite->PaintFrame_UseLocalMatix(placed, active ? m_barFrameActive : m_barFrameInactive, 0.0f,
                                     0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    sprite->PaintFrame_UseLocalMatix(placed, active ? m_knobFrameActive : m_knobFrameInactive,
                                     knobOffset(), 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
}

float VScrollPainter::thumbOffset() const
{
    const float low = m_scroll->GetMin();
    const float high = m_scroll->GetMax();
    // With the default lengths the thumb's centre starts at 1 - 64 + 17 = -46 and can travel 128 -
    // 2 - 34 = 92, so it ends at +46, leaving the margin free at both ends.
    const int top = m_margin - m_trackLength / 2 + m_thumbLength / 2;
    const int travel = m_trackLength - 2 * m_margin - m_thumbLength;
    return static_cast<float>(top) +
           static_cast<float>(travel) * shareOf(m_scroll->GetValue(), low, high);
}

void VScrollPainter::Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX,
                          float scaleY, int colour, int, irr::core::rect<int>)
{
    if (m_scroll == nullptr)
        return;
    irr::core::matrix4 placed = placementMatrix(m, x, y, rotation, scaleX, scaleY);
    // Nothing to scroll.
    if (m_scroll->GetMin() == m_scroll->GetMax())
        return;
    if (m_scroll->m_state != 0)
    {
        irr::core::matrix4 widen;
        widen.setScale({kTouchedWidening, 1.0f, 1.0f});
        // Multiplied on the right, the widening acts in the bar's own axes before the placement,
        // so its point on the screen does not move. Track and thumb share the matrix and widen
        // together.
        placed = placed * widen;
    }
    ASprite* sprite = ASpriteManager::getInstance()[m_sprite];
    if (sprite == nullptr)
        return;
    sprite->PaintFrame_UseLocalMatix(placed, m_trackFrame, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    sprite->PaintFrame_UseLocalMatix(placed, m_thumbFrame, 0.0f, thumbOffset(), 0.0f, 1.0f, 1.0f,
                                     colour, 0);
}
