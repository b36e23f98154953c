/*
 * Scrolls a map that wraps sideways and draws it. startMove only records a centring move; the
 * painter advances it, because paintCopies calls stepMove before it paints, for render and Draw
 * alike. A step goes through setOffset, which wraps x and clamps y, and the painter then reads
 * that offset to place the picture and its second copy.
 */
#include "MapPanel.h"

#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"

#include <algorithm>

namespace ui
{

void MapPanel::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

bool MapPanel::onEvent(const Event& event)
{
    bool result = false;
    const Route routed = route(event, result);
    if (routed == Route::Ignored || routed == Route::Forwarded)
        return result;
    if (followPress(event, IsHit(event.x, event.y)) == TouchStep::None)
        return false;
    _m_process_event_map(event);
    claim(event, routed == Route::Captured);
    return false;
}

void MapPanel::startMove(irr::s32 deltaX, irr::s32 deltaY)
{
    m_moveStartX = m_offset.X;
    m_moveStartY = m_offset.Y;
    m_moveDeltaX = deltaX;
    m_moveDeltaY = deltaY;
    // Counts from 30 down to 0, so the last frame lands on the full delta. A call during a move
    // starts afresh from the offset reached.
    m_moveStep = kMoveSteps;
}

void MapPanel::stepMove()
{
    if (m_moveStep < 0)
        return;
    // In 64 bits: the product of a step and a delta stays exact; the
    // division truncates toward zero like the move always has.
    const std::int64_t done = kMoveSteps - m_moveStep;
    // Worked out from the stored start, so rounding does not add up: with a delta of 100, step 29
    // gives 1 * 100 / 30 = 3 and step 0 gives exactly 100.
    setOffset(m_moveStartX + done * m_moveDeltaX / kMoveSteps,
              m_moveStartY + done * m_moveDeltaY / kMoveSteps);
    --m_moveStep;
}

void MapPanel::setOffset(std::int64_t x, std::int64_t y)
{
    // Modulo rather than a loop of whole repeats: a stored offset may be
    // any int, and stepping 558 at a time would take very long on a huge one.
    const std::int64_t repeat = std::max<std::int64_t>(1, period());
    // With the range -279 to 279, x = 300 gives 579 % 558 = 21 and ends at -258; x = -300 gives
    // -21, becomes 537 and ends at 258.
    std::int64_t inRange = (x - m_rangeLeft) % repeat;
    if (inRange < 0)
        inRange += repeat;
    m_offset.X = static_cast<irr::s32>(inRange + m_rangeLeft);
    m_offset.Y = static_cast<irr::s32>(std::clamp<std::int64_t>(y, m_limitTop, m_limitBottom));
}

} // namespace ui

MapPanelPainter::MapPanelPainter(ui::MapPanel* panel, int sprite, int frame)
    : m_panel(panel), m_sprite(sprite), m_frame(frame)
{
}

irr::core::position2d<irr::s32> MapPanelPainter::mapCentre() const
{
    irr::core::rect<irr::s32> shown = m_panel->GetHitRect();
    if (m_panel->m_parent != nullptr)
        shown.clipAgainst(m_panel->m_parent->GetGlobalClipRect());
    shown.clipAgainst(ui::kScreenRect);
    return {(shown.UpperLeftCorner.X + shown.LowerRightCorner.X) / 2 + m_panel->m_offset.X,
            (shown.UpperLeftCorner.Y + shown.LowerRightCorner.Y) / 2 + m_panel->m_offset.Y};
}

template <class Paint> void MapPanelPainter::paintCopies(Paint paint)
{
    if (m_panel == nullptr)
        return;
    // Comes before the sprite lookup and mapCentre, so the move runs on without a sprite and the
    // centre uses this frame's offset.
    m_panel->stepMove();
    ASprite* sprite = ASpriteManager::getInstance().LoadASprite(m_sprite);
    if (sprite == nullptr)
        return;
    const irr::core::position2d<irr::s32> centre = mapCentre();
    const float x = static_cast<float>(centre.X), y = static_cast<float>(centre.Y);
    const float repeat = static_cast<float>(m_panel->period());
    paint(*sprite, x, y);
    // The second copy fills the side the scroll uncovers: at offset -100 it lies one period to the
    // right.
    if (m_panel->m_offset.X < 0)
        paint(*sprite, x + repeat, y);
    else if (m_panel->m_offset.X > 0)
        paint(*sprite, x - repeat, y);
}

void MapPanelPainter::render(irr::video::IVideoDriver*)
{
    paintCopies([&](ASprite& sprite, float x, float y)
                { sprite.PaintFrame(m_frame, x, y, 0.0f, 1.0f, 1.0f, -1, 0); });
}

void MapPanelPainter::Draw(irr::core::CMatrix4<float>& m, float, float, float, float, float, int,
                           int, irr::core::rect<int>)
{
    paintCopies([&](ASprite& sprite, float x, float y)
                { sprite.PaintFrame_UseLocalMatix(m, m_frame, x, y, 0.0f, 1.0f, 1.0f, -1, 0); });
}
