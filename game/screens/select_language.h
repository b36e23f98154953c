// The language choice: six flags with the languages' own names. It switches
// the string tables and the language's result pictures, stores the choice
// and goes on to the first profile's name entry (at the first start) or to
// a new options screen.
#pragma once

#include "MenuScreen.h"

class select_language : public MenuScreen
{
public:
    // The button ids follow English, German, French, Spanish, Italian,
    // Japanese; the language indices English, French, German, Spanish,
    // Italian, Japanese.
    enum select_languageWidget
    {
        Widget_BG = 0,
        Widget_EN = 1,
        Widget_DE = 2,
        Widget_FR = 3,
        Widget_SP = 4,
        Widget_IT = 5,
        Widget_JP = 6,
        Widget_title = 7,
        WidgetCount = 8
    };

    select_language();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    void initializeUI();

    bool _m_quit(const Event& event);

    // By button id; an id outside 2 to 6 means English.
    static int languageOfButton(int id);
    static int nameTextOfButton(int id);
    static int flagFrameOfButton(int id);
};
