// A kind that visitors and drawers know but no page creates.
#pragma once

#include "Widget.h"

namespace ui
{

class StaticText : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
};

} // namespace ui
