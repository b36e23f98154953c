/*
 * Holds the style and the animating flag of an activity view with touches turned off.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/ui/DrawContext.h"

namespace ui
{

ActivityIndicator::ActivityIndicator(ActivityStyle style, const Rect& frame)
    : View(frame), style_(style)
{
    setUserInteractionEnabled(false);
}

// A flag, not a count: one stop ends any number of starts.
void ActivityIndicator::startAnimating()
{
    animating_ = true;
}

void ActivityIndicator::stopAnimating()
{
    animating_ = false;
}

int ActivityIndicator::leadingSpoke(double) const
{
    return 0;
}

void ActivityIndicator::draw(DrawContext&) {}

} // namespace ui
