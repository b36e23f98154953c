// A button that counts its taps: the first checks it, the next confirms it;
// only the screen unchecks it. It may repeat at a distance left and right.
#pragma once

#include "Widget.h"

namespace ui
{

class CheckButton : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;

    // The press area: the hit rectangle and its copies moved left and right
    // by the repeat spacing.
    bool IsHitRepeated(irr::s32 x, irr::s32 y) const;

    // 0 unchecked, 1 checked, 2 checked and tapped again.
    irr::s32 m_checkState = 0;
    // Distance of the two repeated copies; 0 none.
    irr::s32 m_repeatSpacing = 0;
    bool m_bringToFront = true;
};

} // namespace ui
