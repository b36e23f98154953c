/*
 * Keeps a button's images, titles and colours by control state and works out which state holds
 * now. The setters and getters use the state's number as an index into fixed arrays, so a new
 * state needs a slot in each of them. Drawing puts the background down first, then the image and
 * title over it.
 */
#include "platform/ui/Button.h"

#include "platform/ui/DrawContext.h"

namespace ui
{

Button::Button(const Rect& frame) : View(frame), titleLabel_(std::make_shared<Label>())
{
    titleLabel_->setBackgroundColor(Color::clear());
    // Each state starts out white; titleColorSet_ tells a colour that was set from this default.
    titleColors_.fill(Color::white());
}

void Button::setImage(ImagePtr image, ControlState state)
{
    images_[static_cast<std::size_t>(state)] = std::move(image);
}

void Button::setBackgroundImage(ImagePtr image, ControlState state)
{
    backgrounds_[static_cast<std::size_t>(state)] = std::move(image);
}

void Button::setTitle(std::string title, ControlState state)
{
    titles_[static_cast<std::size_t>(state)] = std::move(title);
}

void Button::setTitleColor(const Color& color, ControlState state)
{
    titleColors_[static_cast<std::size_t>(state)] = color;
    titleColorSet_[static_cast<std::size_t>(state)] = true;
}

const ImagePtr& Button::image(ControlState state) const
{
    return images_[static_cast<std::size_t>(state)];
}

const ImagePtr& Button::backgroundImage(ControlState state) const
{
    return backgrounds_[static_cast<std::size_t>(state)];
}

const std::string& Button::title(ControlState state) const
{
    // The slot as it stands: a state without a title doesn't fall back to the normal one here.
    return titles_[static_cast<std::size_t>(state)];
}

ControlState Button::currentState() const
{
    // The order decides when several flags are set: a selected button that is also highlighted
    // counts as highlighted, and a disabled one as disabled.
    if (!enabled_)
        return ControlState::Disabled;
    if (highlighted_)
        return ControlState::Highlighted;
    if (selected_)
        return ControlState::Selected;
    return ControlState::Normal;
}

void Button::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

void Button::sendAction()
{
    if (action_)
        action_(*this);
}

View* Button::hitTest(Point point)
{
    return View::hitTest(point);
}

bool Button::touchInside(const Touch& touch) const
{
    // The touch is turned into the button's own points first, as its bounds are given in those.
    return bounds().contains(touch.locationIn(*this));
}

void Button::touchesBegan(const Touch&) {}
void Button::touchesMoved(const Touch&) {}
void Button::touchesEnded(const Touch&) {}
void Button::touchesCancelled(const Touch&) {}

void Button::draw(DrawContext& context)
{
    drawBackground(context);
    drawImageAndTitle(context);
}

void Button::drawBackground(DrawContext&) {}
void Button::drawImageAndTitle(DrawContext&) {}

} // namespace ui
