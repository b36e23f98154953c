// What the desktop's keys tap on a menu screen: Escape the back button, and
// the keys of an on-screen keyboard their buttons. A tap is a touch of the
// button's centre for as long as the key is down, so the button lights and
// answers as under a finger, with its screen's rules.
#pragma once

#include "platform/DesktopThumbs.h"

class MenuScreen;
namespace ui
{
class Widget;
} // namespace ui

namespace desktopkeys
{

// A tap of the key on the widget, while the widget is shown and takes touches.
void addTap(platform::MenuKeys& keys, platform::Key key, const ui::Widget* widget);

// What goes back: every key that means "back" (Escape) taps the widget
// (while shown and taking touches) or the point. The one place another
// input that goes back joins.
void addBack(platform::MenuKeys& keys, const ui::Widget* widget);
void addBack(platform::MenuKeys& keys, platform::ViewPoint at);

// The widget slots of an on-screen keyboard: its character keys in the order
// of the name entry's key map, then its four special keys; and the case its
// labels show.
struct KeyboardSlots
{
    int firstKey;
    int space;
    int backspace;
    int enter;
    int cap;
    bool upperCase;
};

// Every character a key's label types in either case taps that key (the
// other case's with the case key around it), a space the space bar;
// Backspace taps the delete key, Caps Lock the case key, Enter the confirm
// key. A character with no key types nothing.
void addKeyboard(platform::MenuKeys& keys, const MenuScreen& screen, const KeyboardSlots& slots);

} // namespace desktopkeys
