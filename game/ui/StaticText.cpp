/*
 * Offers a static text to visitors under its own type.
 */
#include "StaticText.h"

#include "WidgetVisitor.h"

namespace ui
{

void StaticText::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

} // namespace ui
