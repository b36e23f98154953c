/*
 * Makes a run-time text widget that starts with a size of zero, and offers it to visitors under
 * its own type.
 */
#include "DynamicText.h"

#include "WidgetVisitor.h"

namespace ui
{

DynamicText::DynamicText(const char* name, const irr::core::position2d<irr::s32>& pos)
    : Widget(name, pos, {0, 0})
{
}

void DynamicText::accept(WidgetVisitor& visitor)
{
    offerThenWalk(*this, visitor);
}

} // namespace ui
