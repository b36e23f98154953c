/*
 * Turns finished presses into a count that stops at 2. onEvent lets the widget routing answer
 * first, then hands followPress the verdict of IsHitRepeated, and only a release step raises the
 * count.
 */
#include "CheckButton.h"

#include "WidgetVisitor.h"

#include <algorithm>
#include <cstdint>

namespace ui
{

void CheckButton::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool CheckButton::IsHitRepeated(irr::s32 x, irr::s32 y) const
{
    const irr::core::rect<irr::s32> hit = GetHitRect();
    if (y < hit.UpperLeftCorner.Y || y > hit.LowerRightCorner.Y)
        return false;
    // In 64 bits: the copies of a rectangle near the int range stay exact.
    const std::int64_t px = x;
    const std::int64_t left = hit.UpperLeftCorner.X;
    const std::int64_t right = hit.LowerRightCorner.X;
    // With a hit rectangle from 100 to 140 and a spacing of 200, x = 320 fails at shifts 0 and
    // -200 and passes at 200, since 300 <= 320 <= 340.
    for (const std::int64_t shift :
         {std::int64_t{0}, -std::int64_t{m_repeatSpacing}, std::int64_t{m_repeatSpacing}})
    {
        if (left + shift <= px && px <= right + shift)
            return true;
    }
    return false;
}

bool CheckButton::onEvent(const Event& event)
{
    bool result = false;
    const Route routed = route(event, result);
    if (routed == Route::Ignored || routed == Route::Forwarded)
        return result;
    const TouchStep step = followPress(event, IsHitRepeated(event.x, event.y));
    if (step == TouchStep::None)
        return false;
    // The release counts wherever the finger is.
    if (step == TouchStep::Released)
        m_checkState = std::min(m_checkState + 1, 2);
    _m_process_event_map(event);
    return claim(event, routed == Route::Captured);
}

} // namespace ui
