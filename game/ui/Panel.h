// A plain container: passes events to its children, runs no bindings.
#pragma once

#include "Widget.h"

namespace ui
{

class Panel : public Widget
{
public:
    using Widget::Widget;

    void accept(WidgetVisitor& visitor) override;
};

} // namespace ui
