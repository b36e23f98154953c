/*
 * A modal message box with one button, drawn and hit-tested from geometry computed afresh from its
 * texts and bounds. show hands the alert to the key window, touches drive the pressed state, and a
 * tap ending on the button leads to dismiss, which takes the alert off the window and then runs
 * the callbacks. One observer, shared by all alerts, hears of both showing and dismissal. The box
 * height, the button position and the drawing depend on the same wrapping and spacing, so these
 * must change together.
 */
#include "platform/toolkit/Alert.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"
#include "platform/toolkit/Window.h"

#include <algorithm>

namespace toolkit
{

namespace
{

// A function-local static is built at first use, so an observer may be set even during static
// initialisation elsewhere.
Alert::Observer& observer()
{
    static Alert::Observer o;
    return o;
}

constexpr float BoxWidth = 284;
constexpr float Margin = 12;
constexpr float ButtonHeight = 43;
const Font TitleFont = Font::boldSystem(18);
const Font MessageFont = Font::system(16);

struct Lines
{
    std::vector<std::u32string> title;
    std::vector<std::u32string> message;
};

Lines layOut(const std::string& title, const std::string& message)
{
    TextEngine& text = TextEngine::shared();
    // 284 less two margins of 12 leaves 260 for the text, the same width draw centres the lines
    // in.
    const float width = BoxWidth - 2 * Margin;
    Lines lines;
    if (!title.empty())
        lines.title = text.wrap(decodeUtf8(title), TitleFont, width);
    if (!message.empty())
        lines.message = text.wrap(decodeUtf8(message), MessageFont, width);
    return lines;
}

float textHeight(const Lines& lines)
{
    TextEngine& text = TextEngine::shared();
    float height = static_cast<float>(lines.title.size()) * text.metrics(TitleFont).lineHeight +
                   static_cast<float>(lines.message.size()) * text.metrics(MessageFont).lineHeight;
    // The gap exists only between a title and a message; draw adds the same 6 under the same
    // condition, or the text would drift from the measured box.
    if (!lines.title.empty() && !lines.message.empty())
        height += 6;
    return height;
}

// y is advanced past the lines drawn, so the caller can continue below them.
void drawCentred(DrawContext& context, const std::vector<std::u32string>& lines, const Font& font,
                 float left, float width, float& y)
{
    TextEngine& text = TextEngine::shared();
    const float lineHeight = text.metrics(font).lineHeight;
    for (const std::u32string& line : lines)
    {
        const float w = text.measureWidth(line, font);
        text.drawLine(context, line, font, {left + (width - w) / 2, y}, Color::white());
        y += lineHeight;
    }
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
    if (visible_)
        return;
    // Set before the observer is called, so a nested show from there returns at once.
    visible_ = true;
    pressed_ = false;
    if (observer().shown)
        observer().shown(*this);
    Window* window = Window::keyWindow();
    // The window takes shared ownership, so the alert must itself be held by a shared_ptr;
    // otherwise the lock gives null and nothing is presented.
    const std::shared_ptr<View> self = weak_from_this().lock();
    if (window && self)
        window->present(std::static_pointer_cast<Alert>(self));
}

void Alert::dismiss(int buttonIndex)
{
    if (!visible_)
        return;
    // Cleared before any callback, so a second dismiss from inside one does nothing and the
    // callbacks run once per showing.
    visible_ = false;
    pressed_ = false;
    // Held through the callbacks: the window lets go of it here.
    const std::shared_ptr<View> keep = weak_from_this().lock();
    if (Window* window = Window::keyWindow())
        window->removeAlert(*this);
    if (observer().dismissed)
        observer().dismissed(*this);
    if (dismissal_)
    {
        // A copy is called, so the callback may replace the alert's own handler without destroying
        // the function that is running.
        const Dismissal dismissal = dismissal_;
        dismissal(*this, buttonIndex);
    }
}

// The height follows the wrapped text: text 22 high gives 12 + 22 + 12 + 43 + 12 = 101. In an area
// 320 wide the left edge is (320 - 284) / 2 = 18. The top stays at least 10 below the area's edge,
// even when the box is taller than the space.
Rect Alert::boxFrame() const
{
    const float height =
        Margin + textHeight(layOut(title_, message_)) + Margin + ButtonHeight + Margin;
    // Centred in its bounds: over a landscape view the alert is turned.
    const Rect area = bounds();
    return {area.x + (area.width - BoxWidth) / 2,
            area.y + std::max(10.0f, (area.height - height) / 2), BoxWidth, height};
}

Rect Alert::buttonFrame() const
{
    const Rect box = boxFrame();
    return {box.x + Margin, box.bottom() - Margin - ButtonHeight, box.width - 2 * Margin,
            ButtonHeight};
}

View* Alert::hitTest(Point)
{
    // Modal: every touch is the alert's while it shows.
    return visible_ ? this : nullptr;
}

void Alert::touchesBegan(const Touch& touch)
{
    pressed_ = buttonFrame().contains(touch.locationIn(*this));
}

void Alert::touchesMoved(const Touch& touch)
{
    // Sliding off releases the button. On the way back the move that crosses the edge does not
    // press it, but the next one, which starts inside, does; a touch that began elsewhere can
    // press it the same way.
    if (pressed_ || buttonFrame().contains(touch.previousLocationIn(*this)))
        pressed_ = buttonFrame().contains(touch.locationIn(*this));
}

void Alert::touchesEnded(const Touch& touch)
{
    const bool tapped = pressed_ && buttonFrame().contains(touch.locationIn(*this));
    // Reset before dismiss, whose callbacks may show the alert again.
    pressed_ = false;
    if (tapped)
        dismiss(0);
}

void Alert::touchesCancelled(const Touch&)
{
    pressed_ = false;
}

void Alert::draw(DrawContext& context)
{
    context.fillRect(bounds(), Color::gray(0, 0.45f));
    const Rect box = boxFrame();
    // A rectangle 2 larger on each side, painted first, remains visible as the border once the box
    // covers its middle.
    context.fillRect({box.x - 2, box.y - 2, box.width + 4, box.height + 4},
                     Color::gray(0.85f, 0.9f));
    context.fillRect(box, Color::rgb8(24, 38, 78, 0.95f));
    const Lines lines = layOut(title_, message_);
    float y = box.y + Margin;
    drawCentred(context, lines.title, TitleFont, box.x + Margin, box.width - 2 * Margin, y);
    if (!lines.title.empty() && !lines.message.empty())
        y += 6;
    drawCentred(context, lines.message, MessageFont, box.x + Margin, box.width - 2 * Margin, y);
    const Rect button = buttonFrame();
    context.fillRect(button, pressed_ ? Color::rgb8(90, 120, 200) : Color::rgb8(60, 80, 130));
    const std::u32string label = decodeUtf8(buttonTitle_);
    TextEngine& text = TextEngine::shared();
    const Font font = Font::boldSystem(18);
    text.drawLine(context, label, font,
                  {button.x + (button.width - text.measureWidth(label, font)) / 2,
                   button.y + (button.height - text.metrics(font).lineHeight) / 2},
                  Color::white());
}

// There are no subviews to place; draw paints the text and the button itself.
void Alert::layoutSubviews() {}

} // namespace toolkit
