// The help menu behind the main menu's Help entry: the tutorial match, the
// help pages, the credits, the social link and the way back. Entered again
// after the tutorial, it first reloads the menu sprites the match unloaded.
#pragma once

#include "MenuScreen.h"

class helpmenu : public MenuScreen
{
public:
    enum helpmenuWidget
    {
        Widget_tutorial = 0,
        Widget_help = 1,
        Widget_about = 2,
        Widget_twitter = 3,
        Widget_title = 4,
        Widget_back = 5,
        Widget_count = 6
    };

    helpmenu();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    UIWidgetAnimator* initalizeEntry(const char* name, helpmenuWidget index, int sprite, int frame1,
                                     int frame2, int frame3, float startTime);

    // Handler ids 0 to 3: tutorial, help, about, social link.
    bool _m_quit(const Event& event);
    // The back button, id 5.
    bool _m_quit2(const Event& event);

    // The load step after a match: the help pictures out, the menu sheets in.
    static bool ReLoadSprite(void* argument);

    // The tutorial's players and court, drawn as a direct singles match
    // against the computer from the whole roster.
    static void prepareTutorial();
};
