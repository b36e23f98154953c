// The base of the screens that choose by turning a wheel of cards (the
// players, the courts): a touch area over the whole screen that turns the
// wheel, the title bar, the back and OK buttons beside the wheel, the wheel
// itself, and the card in front.
#pragma once

#include "MenuScreen.h"
#include "WheelSpin.h"

class WheelChoicePainter;
namespace ui
{
class WheelChoice;
} // namespace ui

// The back and OK buttons' boxes beside the wheel.
inline constexpr MenuBox kWheelBackBox = {-21, 243, 142, 104};
inline constexpr MenuBox kWheelOkBox = {360, 243, 135, 104};

// The wheel's look.
struct MenuWheel
{
    // Degrees from one card to the next.
    float step;
    // How far a drag turns the wheel.
    float dragScale;
    // The angle of the card in front at first.
    float value;
    // The cards' sheet, and the marks' (-1: none).
    int frameSprite;
    int iconSprite;
};

// The indices of the widgets every wheel screen has in its tables.
struct WheelWidgets
{
    int wheel;
    int area;
    int title;
    int back;
    int ok;
};

class WheelScreen : public MenuScreen
{
public:
    // spin: how the wheel answers a finger, its count of cards among it;
    // front: the card in front at first.
    WheelScreen(const char* name, int widgetCount, const WheelWidgets& widgets,
                const WheelSpin& spin, int front);

    // A finger on the touch area (down, move, the two releases) turns the
    // wheel.
    bool _m_autoroll(const Event& event);
    // The wheel dragged or let go.
    bool _m_scroll(const Event& event);
    // A tap on the back or the OK button.
    virtual bool _m_quit(const Event& event) = 0;
    // Shows the card in front, m_front, beside the wheel.
    virtual bool OnBeginShow() = 0;

    ui::WheelChoice* wheel() const;
    WheelChoicePainter* wheelPainter() const;
    bool pressed() const { return m_spin.pressed; }

protected:
    // The touch area, the title bar with `text` centred at (x, 15) over
    // frame `frame` of the menu sheet, the back and OK buttons, and their
    // animators. The title's animator waits off the animation player's list
    // until raiseTitle, so that it is drawn over what comes between.
    void buildFrame(int text, float x, int frame);
    // Puts the title's animator back on the list, last.
    void raiseTitle();
    // The wheel "Widget_WheelChoice" across the top of the touch area, its
    // painter (the screen adds the cards) and its animator.
    WheelChoicePainter* addWheel(const MenuWheel& look);
    // One frame after the background: while the screen leaves, the wait for
    // its shown animators; otherwise the wheel's ease or steady turn, the
    // card in front followed.
    void updateWheel();

    WheelSpin m_spin;
    // The card in front.
    int m_front;

private:
    // Reads the card in front and shows it when it changed.
    void followWheel();

    WheelWidgets m_widgets;
};
