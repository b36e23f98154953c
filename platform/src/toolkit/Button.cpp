/*
 * Draws a push button and turns touches on it into an action call. Setters store an image, a
 * background, a title and a title colour per control state; drawing reduces the enabled,
 * highlighted and selected flags to one state and looks each piece up, falling back to another
 * state where none is set. Touches set and clear the highlighted flag, and one that ends inside an
 * enabled button fires the action. The title is painted by a label the button owns, set up again
 * at each draw.
 */
#include "platform/toolkit/Button.h"

#include "platform/toolkit/DrawContext.h"

#include <algorithm>

namespace toolkit
{

Button::Button(const Rect& frame) : View(frame), titleLabel_(std::make_shared<Label>())
{
    // A Label starts out with a white background, which does not suit a title laid over the
    // button's image.
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::boldSystem(15));
    // Slot 0 is the fallback colour when drawing, so a button whose colours were not touched has a
    // white title.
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
    // A colour has no unset value as a null image or an empty title does, so this flag tells
    // drawing whether to fall back.
    titleColorSet_[static_cast<std::size_t>(state)] = true;
}

namespace
{

// The state whose look is used when the asked one has none set.
template <typename T, typename IsSet>
const T& lookFor(const std::array<T, 4>& looks, ControlState state, bool highlighted, bool selected,
                 IsSet isSet)
{
    const auto at = [&](ControlState s) -> const T& { return looks[static_cast<std::size_t>(s)]; };
    if (isSet(at(state)))
        return at(state);
    // currentState reports Highlighted ahead of Selected, so a selected button pressed without a
    // Highlighted look keeps its Selected look instead of jumping to the Normal one.
    if (state == ControlState::Highlighted && selected && isSet(at(ControlState::Selected)))
        return at(ControlState::Selected);
    // Matters to callers that ask for Selected by name: currentState does not return Selected
    // while the button is highlighted.
    if (state == ControlState::Selected && highlighted && isSet(at(ControlState::Highlighted)))
        return at(ControlState::Highlighted);
    // Normal may be unset too, so callers must still handle a null image or an empty title.
    return at(ControlState::Normal);
}

bool imageSet(const ImagePtr& image)
{
    return image != nullptr;
}

bool titleSet(const std::string& title)
{
    return !title.empty();
}

} // namespace

const ImagePtr& Button::image(ControlState state) const
{
    return lookFor(images_, state, highlighted_, selected_, imageSet);
}

const ImagePtr& Button::backgroundImage(ControlState state) const
{
    return lookFor(backgrounds_, state, highlighted_, selected_, imageSet);
}

const std::string& Button::title(ControlState state) const
{
    return lookFor(titles_, state, highlighted_, selected_, titleSet);
}

ControlState Button::currentState() const
{
    // The order is the priority: a disabled button that is also selected reports Disabled.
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
    // touchesMoved leaves the flag alone while disabled, so a press under way is cleared here;
    // otherwise enabling the button again mid-touch could show it pressed.
    if (!enabled)
        highlighted_ = false;
}

void Button::sendAction()
{
    // A copy: the action may replace itself or drop the button.
    const Action action = action_;
    // Keeps the button alive until the action returns. It requires the button to be owned by a
    // shared_ptr.
    const ViewPtr keep = shared_from_this();
    if (action)
        action(*this);
}

View* Button::hitTest(Point point)
{
    // A disabled button takes the touch and does nothing with it, as the
    // phone's do: what lies behind it is not touched either.
    return View::hitTest(point);
}

bool Button::touchInside(const Touch& touch) const
{
    return bounds().contains(touch.locationIn(*this));
}

void Button::touchesBegan(const Touch&)
{
    if (enabled_)
        highlighted_ = true;
}

void Button::touchesMoved(const Touch& touch)
{
    // Dragging out drops the highlight and dragging back in restores it.
    if (enabled_)
        highlighted_ = touchInside(touch);
}

void Button::touchesEnded(const Touch& touch)
{
    const bool inside = enabled_ && touchInside(touch);
    // Cleared before the action runs, so the action sees a released button and no member is
    // touched after it.
    highlighted_ = false;
    if (inside)
        sendAction();
}

void Button::touchesCancelled(const Touch&)
{
    highlighted_ = false;
}

void Button::draw(DrawContext& context)
{
    drawBackground(context);
    drawImageAndTitle(context);
}

void Button::drawBackground(DrawContext& context)
{
    if (const ImagePtr& background = backgroundImage(currentState()))
        context.drawImage(*background, bounds());
}

void Button::drawImageAndTitle(DrawContext& context)
{
    const ControlState state = currentState();
    // A disabled button without its own disabled image shows the normal one
    // faded, as the phone's do.
    const bool fade = state == ControlState::Disabled && !images_[static_cast<std::size_t>(state)];
    const Color tint = fade ? Color::gray(1, 0.5f) : Color::white();
    const Rect b = bounds();
    if (const ImagePtr& picture = image(state))
    {
        // The image at its own size, centred; shrunk to the bounds when larger
        // (a background image is the one that stretches).
        Size size = picture->size();
        // A 200 by 50 image in 100 by 40 bounds gives min(1, 0.5, 0.8) = 0.5 and is drawn 100 by
        // 25. The 1.0 entries prevent enlarging and stand in for a zero side, which would divide
        // by zero.
        const float fit = std::min({1.0f, size.width > 0 ? b.width / size.width : 1.0f,
                                    size.height > 0 ? b.height / size.height : 1.0f});
        size = {size.width * fit, size.height * fit};
        context.drawImage(*picture,
                          {b.x + (b.width - size.width) / 2, b.y + (b.height - size.height) / 2,
                           size.width, size.height},
                          tint);
    }
    const std::string& text = title(state);
    if (!text.empty())
    {
        Label& label = *titleLabel_;
        label.setText(text);
        label.setFrame(b);
        const std::size_t s = static_cast<std::size_t>(state);
        // A state without its own colour goes straight to slot 0, without the exchange between
        // Highlighted and Selected that lookFor makes.
        Color color = titleColorSet_[s] ? titleColors_[s] : titleColors_[0];
        if (fade)
            color.a *= 0.5f;
        label.setTextColor(color);
        label.drawTree(context);
    }
}

} // namespace toolkit
