/*
 * Reports an alert's showing and closing to one observer shared by all alerts, and the pressed
 * button to the alert's own handler. The visible flag lets dismiss report once for each time the
 * alert was shown.
 */
#include "platform/ui/Alert.h"

#include "platform/ui/Window.h"

namespace toolkit
{

namespace
{

Alert::Observer& observer()
{
    static Alert::Observer o;
    return o;
}

} // namespace

Alert::Alert(std::string title, std::string message, std::string buttonTitle)
    : View({0, 0, 320, 480}), title_(std::move(title)), message_(std::move(message)),
      buttonTitle_(std::move(buttonTitle))
{
}

void Alert::setObserver(Observer o)
{
    observer() = std::move(o);
}

void Alert::show()
{
    visible_ = true;
    if (observer().shown)
        observer().shown(*this);
}

void Alert::dismiss(int buttonIndex)
{
    if (!visible_)
        return;
    // Cleared before the callbacks, so a second dismiss from inside one of them returns at once.
    visible_ = false;
    if (observer().dismissed)
        observer().dismissed(*this);
    if (dismissal_)
        dismissal_(*this, buttonIndex);
}

Rect Alert::boxFrame() const
{
    // Centred on the 320 by 480 screen: 20 is left at each side, 160 above and below.
    return {20, 160, 280, 160};
}

Rect Alert::buttonFrame() const
{
    return {30, 270, 260, 40};
}

View* Alert::hitTest(Point point)
{
    // The alert takes the touch itself, even where a subview was hit.
    return View::hitTest(point) ? this : nullptr;
}

void Alert::touchesBegan(const Touch&)
{
    pressed_ = true;
}
void Alert::touchesMoved(const Touch&) {}
void Alert::touchesEnded(const Touch&) {}
void Alert::touchesCancelled(const Touch&) {}
void Alert::draw(DrawContext&) {}
void Alert::layoutSubviews() {}

} // namespace toolkit
