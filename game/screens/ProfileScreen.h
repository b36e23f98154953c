// The shape the profile menu and the profile list share: built when they
// gain the focus, drawn over the menu background without a loading step, a
// leave that queues the next screen and fades every widget out, and the
// message boxes that take the screen's place with their buttons.
#pragma once

#include "MenuScreen.h"

namespace ui
{
class Panel;
} // namespace ui

class ProfileScreen : public MenuScreen
{
public:
    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    virtual void initializeUI() = 0;

protected:
    ProfileScreen(const char* name, int widgetCount);

    // Queues next behind the screen and fades every widget out.
    void leaveTo(State* next);
    // A message box, a panel over the whole screen showing `text` above its
    // buttons; hidden at first.
    ui::Panel* addMessageBox(int index, const char* name, int text);
    // A button of the box at (x, 183) labelled `text`; hidden with the box.
    template <class Screen>
    void addBoxButton(ui::Widget* box, int index, const char* name, int x, int text, Screen& screen,
                      bool (Screen::*handler)(const Event&));

private:
    void labelBoxButton(int index, int text);
};

template <class Screen>
void ProfileScreen::addBoxButton(ui::Widget* box, int index, const char* name, int x, int text,
                                 Screen& screen, bool (Screen::*handler)(const Event&))
{
    ui::Button* button = createButton(name, x, 183, 82, 44);
    AddWidget(index, button);
    box->addChild(button);
    bindTap(button, screen, handler, index);
    labelBoxButton(index, text);
}
