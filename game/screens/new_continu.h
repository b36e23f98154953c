// New or continue: between the main menu and a career mode (the World Tour
// or the Tournament). New starts the mode's career again, after a
// confirmation when one is in progress; continue goes on with it: to the
// player selection, the draw in progress or the World Tour map.
#pragma once

#include "MenuScreen.h"

class new_continu : public MenuScreen
{
public:
    enum new_continuWidget
    {
        Widget_new = 0,
        Widget_continu = 1,
        Widget_title = 2,
        Widget_back = 3,
        Widget_ConfirmBG = 4,
        Widget_ConfirmYes = 5,
        Widget_ConfirmNo = 6,
        Widget_count = 7
    };

    new_continu();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    // New (id 0) and continue (id 1).
    bool _m_quit(const Event& event);
    // Back (id 3), yes (id 5) and no (id 6).
    bool _m_quit2(const Event& event);

    // Whether the current mode has a career in progress (a chosen player).
    static bool careerInProgress();

    // The question's No while it is asked, else the back button.
    const ui::Widget* backButton() const override;

private:
    void showConfirmation(bool shown);
    void continueCareer();
    void selectNewPlayer();
    void confirmNew();
};
