// A scroll value that moves its children: dragging the content up raises
// the value and shows the children that many pixels higher.
#pragma once

#include "VScroll.h"

namespace ui
{

class VScrollPanel : public VScroll
{
public:
    using VScroll::VScroll;

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;
    void setRect(irr::s32 x, irr::s32 y, irr::s32 w, irr::s32 h) override;
    // Snaps to the step and scrolls the children by the value.
    void SetValue(float value) override;
};

} // namespace ui
