// A page-sized area that reacts to touches.
#pragma once

#include "Widget.h"

namespace ui
{

class Frame : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;

    // Copied from the screen's layout record; the toolkit does not read it.
    irr::s32 m_layoutValue = 0;
};

} // namespace ui
