// The profile menu: select, erase, create or rename a profile, and the
// message shown when a fifth profile is asked for.
#pragma once

#include "ProfileScreen.h"

class profile : public ProfileScreen
{
public:
    enum profileWidget
    {
        Widget_select = 0,
        Widget_erase = 1,
        Widget_create = 2,
        Widget_edit = 3,
        Widget_title = 4,
        Widget_back = 5,
        Widget_ConfirmBG = 6,
        Widget_ConfirmBack = 7,
        Widget_count = 8
    };

    profile();

    void initializeUI() override;
    UIWidgetAnimator* initalizeProfileButton(const char* name, profileWidget index, int sprite,
                                             int frame1, int frame2, int frame3, float startTime);
    // The four menu buttons, ids 0 to 3.
    bool _m_quit(const Event& event);
    // The back button (5) and the message box's button (7).
    bool _m_quit2(const Event& event);

private:
    // The menu and the message box change places.
    void showMenu(bool menu);
};
