// The World Tour map: a panel whose scroll offset moves its markers and the
// map picture, which repeats every 558 points across, and the painter that
// eases the map to a chosen marker and draws it.
#pragma once

#include "base/Renderable.h"
#include "ui/ISelfPainter.h"
#include "ui/Widget.h"
#include "ui/WidgetVisitor.h"

#include <cstdint>

namespace ui
{

class MapPanel : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
    // The children first, then its own press tracking and event map; the
    // event is then still reported as not handled, so a drag over the map
    // reaches the widgets below it too.
    bool onEvent(const Event& event) override;

    // A centring move from the current offset by the delta, shown over
    // kMoveSteps + 1 frames (the first shows the start).
    void startMove(irr::s32 deltaX, irr::s32 deltaY);
    // One frame of the move, if one runs: the offset at this frame.
    void stepMove();
    // The offset brought into the map's range: x into [left, right) by whole
    // repeats, y clamped to the limits.
    void setOffset(std::int64_t x, std::int64_t y);
    irr::s32 period() const { return m_rangeRight - m_rangeLeft; }

    irr::s32 m_moveStartX = 0;
    irr::s32 m_moveStartY = 0;
    irr::s32 m_moveDeltaX = 0;
    irr::s32 m_moveDeltaY = 0;
    // Frames of the move still to come after this one; -1 while none runs.
    irr::s32 m_moveStep = -1;
    irr::s32 m_limitTop = -75;
    irr::s32 m_limitBottom = 75;
    irr::s32 m_rangeLeft = -279;
    irr::s32 m_rangeRight = 279;

    static constexpr irr::s32 kMoveSteps = 30;
};

using MapPanelVisitor = KindVisitor<MapPanel>;

} // namespace ui

class MapPanelPainter : public ISelfPainter, public Renderable
{
public:
    MapPanelPainter(ui::MapPanel* panel, int sprite, int frame);

    // The same move step and copies as render, through the given matrix.
    void Draw(irr::core::CMatrix4<float>& m, float x, float y, float rotation, float scaleX,
              float scaleY, int colour, int flags, irr::core::rect<int> clip) override;
    ~MapPanelPainter() override = default;
    void render(irr::video::IVideoDriver* driver) override;

    // Where the map's middle is drawn this frame: the panel's visible
    // centre moved by its offset.
    irr::core::position2d<irr::s32> mapCentre() const;

private:
    template <class Paint> void paintCopies(Paint paint);

    ui::MapPanel* m_panel;
    int m_sprite;
    int m_frame;
};
