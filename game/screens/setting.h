// The match settings: the table of choices that the match, the computer
// opponent and the multiplayer menu read, and the screen that steps them.
#pragma once

#include "MenuScreen.h"

class MultiplayerSetupLink;

class setting : public MenuScreen
{
public:
    enum Widgets
    {
        Widget_title = 0,
        Widget_back = 1,
        Widget_ok = 2,
        Widget_VScrollBar = 3,
        Widget_vscroll = 4,
        Widget_panel = 5,
        Widget_left = 9,
        Widget_right = 13,
        Widget_count = 17
    };

    // owner: the multiplayer menu whose session is set up, or null.
    explicit setting(MultiplayerSetupLink* owner = nullptr);

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    bool _m_left(const Event& event);
    bool _m_right(const Event& event);
    bool _m_quit(const Event& event);
    bool onscroll(const Event& event);
    // Keeps the choices in the mode's last-choice set and the profile.
    static void saveSetting(setting* screen);

    MultiplayerSetupLink* owner() const { return m_owner_link; }
    // The rows shown: 0 to 2 on one device, 1 and 2 for a multiplayer host.
    bool rowShown(int row) const;
    // The base line of a shown row.
    int rowY(int row) const;

    static constexpr int kRows = 4;
    static constexpr int kMaxChoices = 6;
    enum Row
    {
        Difficulty,
        GamesPerSet,
        Sets,
        FirstServer
    };

    static constexpr int CaptionTextID[kRows] = {193, 194, 195, 199};
    static constexpr int ChoiceTextID[kRows][kMaxChoices] = {{209, 210, 211, -1, -1, -1},
                                                             {236, 237, 238, 239, 240, 241},
                                                             {236, 238, 240, -1, -1, -1},
                                                             {219, 220, 221, -1, -1, -1}};
    static constexpr int ChoiceCount[kRows] = {3, 6, 3, 3};
    // A picture for each value; none is drawn.
    static constexpr int ChoiceSpriteID[kRows] = {-1, -1, -1, -1};
    static constexpr int ChoiceFrameID[kRows][kMaxChoices] = {{-1, -1, -1, -1, -1, -1},
                                                              {-1, -1, -1, -1, -1, -1},
                                                              {-1, -1, -1, -1, -1, -1},
                                                              {-1, -1, -1, -1, -1, -1}};

    static inline int CurChoice[kRows] = {0, 2, 1, 0};

    // The choice of a row after a step right (+1) or left (-1), wrapping at
    // both ends.
    static constexpr int stepped(int row, int current, int direction)
    {
        const int count = ChoiceCount[row];
        return ((count + current + direction) % count + count) % count;
    }

    // What the match plays with.
    static constexpr int gamesPerSet(int choice) { return choice + 1; }
    static constexpr int setsPerMatch(int choice) { return 2 * choice + 1; }

private:
    void buildRow(int row);
    void stepRow(int row, int direction);

    MultiplayerSetupLink* m_owner_link;
};
