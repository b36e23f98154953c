// The state of a player selection, shared by the screens that open it and
// the screens that follow it, and the chosen players of the next match.
#pragma once

#include "WheelScreen.h"

#include "match/PlayerRoster.h"
#include "ui/UTF16String.h"

class MultiplayerSetupLink;
class SlidePainter;

// The wheel of the ten players, the info panel of the one in front, and the
// choice of one, two or four of them in steps.
class select_player : public WheelScreen
{
public:
    enum Widgets
    {
        Widget_WheelChoice = 0,
        Widget_info = 1,
        Slide0 = 2,
        Widget_HeightText = 7,
        Widget_WeightText = 8,
        Widget_AutoRoll = 9,
        Widget_title = 11,
        Widget_back = 12,
        Widget_ok = 13,
        Widget_InfoPanel = 14,
        Widget_InfoText = 15,
        Widget_DyText = 16,
        Widget_count = 17
    };

    // link: the multiplayer menu that pushes the screen, or null; role: its
    // online state then.
    explicit select_player(MultiplayerSetupLink* link = nullptr, int role = 15);
    ~select_player() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    bool cond_exit() const override { return m_exit; }

    void initializeUI();
    bool ReLoadSprite(void*);
    bool _m_quit(const Event& event) override;
    bool OnBeginShow() override;
    static bool _info_begin_show();

    int currentSlot() const { return m_front; }
    int targetSlot() const { return m_spin.target; }

    // The title text of a step of a selection of `count` players.
    static int titleText(int count, int step);

    static inline select_player* s_instance = nullptr;
    static inline int StatusFrameID[6] = {-1, -1, 84, 85, 86, 87};
    static inline float PLAYER_ATT[roster::kAbilities][roster::kPlayers] = {};
    static inline int PlayerBones[roster::kPlayers] = {};
    static inline int PlayerWinCount[roster::kPlayers] = {};
    static inline int PlayerLoseCount[roster::kPlayers] = {};
    static inline UTF16String PlayerHeightText[roster::kPlayers];
    static inline UTF16String PlayerWeightText[roster::kPlayers];

    static constexpr float kSpinSpeed = 2.5f;
    static constexpr float kDegreesPerPlayer = 36.0f;
    static constexpr float kDragScale = 176.3355f;

    // Status of a roster slot: free, or taken at step 0 to 3 (step + 2).
    static constexpr int kFree = 0;
    static constexpr int kFirstTaken = 2;
    static constexpr int kLastTaken = 5;

    // How many players to choose: 1 for a career or a multiplayer game, 2
    // for singles, 4 for doubles.
    static inline int NeedSelectPlayerCount = 2;
    // How many players are chosen so far.
    static inline int SelectPlayerStep = 0;
    // The slot chosen at each step; step 0 is the user's own player.
    static inline int CurPlayer[4] = {};
    static inline int PlayerStatus[roster::kPlayers] = {};

private:
    void buildInfo();
    void buildWheel();
    void buildStrip();
    void applyTitle();
    void refreshMarks();
    void choose();
    void goBack();
    void complete();
    void assignPlayers();
    void startWorldTour();
    void startTournament();
    static void loadRoster();
    static void buildMeasureTexts();

    MultiplayerSetupLink* m_link;
    int m_role;

public:
    // Frees every slot taken by an earlier selection and starts a new one.
    static void startSelection(int count)
    {
        SelectPlayerStep = 0;
        NeedSelectPlayerCount = count;
        for (int& status : PlayerStatus)
            if (status >= kFirstTaken && status <= kLastTaken)
                status = kFree;
    }
};

class show_player
{
public:
    // The players of the next match, in step order.
    static inline int Player1ID = 0;
    static inline int Player2ID = 1;
    static inline int Player3ID = 2;
    static inline int Player4ID = 3;

    static constexpr const int (&PlayerNameID)[roster::kPlayers] = roster::kNameText;
};
