/*
 * Sets up a label with a white background and touches turned off.
 */
#include "platform/ui/Label.h"

#include "platform/ui/DrawContext.h"

namespace ui
{

Label::Label(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
    setUserInteractionEnabled(false);
}

float Label::drawnFontSize() const
{
    // The size as set, not shrunk to fit.
    return font_.size;
}

std::vector<std::u32string> Label::drawnLines() const
{
    return {};
}

void Label::draw(DrawContext&) {}

} // namespace ui
