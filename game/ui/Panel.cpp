/*
 * Offers a panel to visitors under its own type, Panel.
 */
#include "Panel.h"

#include "WidgetVisitor.h"

namespace ui
{

void Panel::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

} // namespace ui
