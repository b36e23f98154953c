// The profile list: one row per used profile slot with the profile's name
// and rank points; a tap selects, erases (after a question) or renames the
// profile, by the mode the profile menu chose.
#pragma once

#include "ProfileScreen.h"

#include "ui/UTF16String.h"

class select_profile : public ProfileScreen
{
public:
    enum Widgets
    {
        Widget_vscroll = 0,
        Widget_profile = 1,       // + profile slot
        Widget_profile_name = 5,  // + profile slot
        Widget_profile_score = 9, // + profile slot
        Widget_title = 13,
        Widget_back = 14,
        Widget_ConfirmBG = 15,
        Widget_ConfirmYes = 16,
        Widget_ConfirmNo = 17,
        Widget_ConfirmBG2 = 18,
        Widget_ConfirmBack = 19,
        Widget_count = 20
    };

    // 0 select, 1 erase, 2 rename; set by the profile menu.
    static inline int SelectProfileUsage = 0;
    // The profile slot of the last row tapped, -1 before any.
    static inline int curSelectedID = -1;

    select_profile();

    void initializeUI() override;
    UIWidgetAnimator* initalizeProfileRow(const char* name, int index, int sprite, int frame1,
                                          int frame2, int frame3, float startTime);
    // The rows, ids 1 to 4.
    bool _m_quit(const Event& event);
    // Back (14), yes (16), no (17) and the refusal's button (19).
    bool _m_quit2(const Event& event);

    // The rank line: text 158, the separator of the language and the number.
    static UTF16String rankLine(int value);
    // A stored 16-byte name field, read no further than its 16 bytes;
    // text 157 when it is empty.
    static UTF16String storedName(const char (&field)[16]);

    // The erase question's No or the refusal's button while one is shown,
    // else the back button.
    const ui::Widget* backButton() const override;

    bool used(int slot) const { return slot >= 0 && slot < 4 && m_used[slot]; }
    const UTF16String& name(int slot) const { return m_names[slot]; }

private:
    void readProfiles();
    void buildRow(int slot, int row);
    // The rows, title and back button against the erase question or the
    // refusal message.
    void showList();
    void hideList();

    UTF16String m_names[4];
    int m_rank[4] = {};
    bool m_used[4] = {};
};
