// The credits: one long text that rolls up under the title bar and starts
// again from below; a finger dragging on the screen speeds it up or back.
#pragma once

#include "MenuScreen.h"

#include "ui/UTF16String.h"

class about : public MenuScreen
{
public:
    enum aboutWidget
    {
        Widget_Title = 0,
        Widget_Back = 1,
        Widget_About_Bg = 2,
        Widget_About_Text = 3,
        Widget_count = 4
    };

    static constexpr int kStartY = 240;
    // Where the roll starts again: its fixed length, not the text's.
    static constexpr int kEndY = -2900;
    // The text's placeholder for the game's version.
    static constexpr const char* kVersionMark = "x.x.x";

    about();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    void UpdateText();

    bool _m_scroll(const Event& event);
    bool _m_drop(const Event& event);
    bool _m_quit(const Event& event);

    // The credits text with the version in place of its first placeholder;
    // a text without one is kept as it is.
    static UTF16String creditsText(const UTF16String& text, const char* version);

    int textX() const { return m_textX; }
    int textY() const { return m_textY; }
    bool dragging() const { return m_drag; }
    const UTF16String& credits() const { return m_credits; }

private:
    void placeText();

    UTF16String m_credits;
    bool m_drag = false;
    int m_textX = kStartY;
    int m_textY = kStartY;
    int m_dragOffset = 0;
};
