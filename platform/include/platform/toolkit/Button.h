// A button: an image, a background image, a title and a title colour per
// state, and a callback on touch up inside. A touch that begins on it
// highlights it; moving off drops the highlight and moving back regains it;
// lifting the finger while highlighted sends the action. A disabled button
// still takes a touch that lands on it (what lies behind gets nothing) but
// neither highlights nor acts, and draws its disabled look.
#pragma once

#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/View.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace toolkit
{

// The states a look is set for; a look missing for a state falls back to the
// normal state's (highlighted + selected falls back to highlighted, then
// selected).
enum class ControlState
{
    Normal = 0,
    Highlighted = 1,
    Disabled = 2,
    Selected = 3,
};

class Button : public View
{
public:
    explicit Button(const Rect& frame = {});

    void setImage(ImagePtr image, ControlState state = ControlState::Normal);
    void setBackgroundImage(ImagePtr image, ControlState state = ControlState::Normal);
    void setTitle(std::string title, ControlState state = ControlState::Normal);
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
    const ImagePtr& image(ControlState state) const;
    const ImagePtr& backgroundImage(ControlState state) const;
    const std::string& title(ControlState state) const;
    // The state whose looks are drawn now.
    ControlState currentState() const;
    const ImagePtr& currentImage() const { return image(currentState()); }
    const std::string& currentTitle() const { return title(currentState()); }
    // The label that draws the title (font, alignment); its text and colour
    // follow the state.
    Label& titleLabel() { return *titleLabel_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    // Called on touch up inside, with the button.
    using Action = std::function<void(Button&)>;
    void setAction(Action action) { action_ = std::move(action); }
    // Runs the action as a tap would.
    void sendAction();

    View* hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void draw(DrawContext& context) override;

protected:
    // Draws the background image of the current state; a rounded button
    // paints its own shape instead.
    virtual void drawBackground(DrawContext& context);
    void drawImageAndTitle(DrawContext& context);
    bool touchInside(const Touch& touch) const;

private:
    static constexpr std::size_t StateCount = 4;
    std::array<ImagePtr, StateCount> images_;
    std::array<ImagePtr, StateCount> backgrounds_;
    std::array<std::string, StateCount> titles_;
    std::array<Color, StateCount> titleColors_;
    std::array<bool, StateCount> titleColorSet_{};
    std::shared_ptr<Label> titleLabel_;
    Action action_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
};

} // namespace toolkit
