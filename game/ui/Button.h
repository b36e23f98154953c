// A push button: pressed while the finger holds it.
#pragma once

#include "Widget.h"

namespace ui
{

class Button : public Widget
{
public:
    Button(const char* name, const irr::core::position2d<irr::s32>& pos,
           const irr::core::dimension2d<irr::s32>& size);

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;

    // Asset-list indices of the released and pressed pictures; -1 none.
    irr::s32 m_imageUp = -1;
    irr::s32 m_imageDown = -1;
    // The button's animator comes to the front while it is pressed.
    bool m_bringToFront = true;

private:
    void trackEveryPoint(const Event& event);
};

} // namespace ui
