// The match summary: the card shown over the match scene once a match has
// ended. On the left the information board with the human player's
// portrait, name, four counts, rank name and rank bar (in doubles it turns
// between the two players of the human side); on the right the sets and the
// match time; at the bottom the buttons to play again, to choose another
// player and to go on. The match screen fills the statics before it pushes
// the summary on its own machine; the answer goes back through `choice` and
// the match screen's quit code. The rank points are the game's career state,
// which the save record keeps.
#pragma once

#include "MenuScreen.h"

#include "save/CareerState.h"

#include "irrTypes.h"

#include <string>

class main_game;
class SlidePainter2;

// The lower and upper bound of the rank level that the points lie in.
int GetCurBoneMin(int points);
int GetCurBoneMax(int points);

// What the summary asks of the multiplayer link in a network game.
class SumaryLink
{
public:
    virtual ~SumaryLink() = default;
    // Play over the online service; local WiFi play is not.
    virtual bool isOnline() const = 0;
    // The user's name on the link, UTF-8.
    virtual std::string username() const = 0;
    // The user's online score before and after the last match.
    virtual void scoreChange(int& before, int& after) const = 0;
};

class sumary : public MenuScreen
{
public:
    enum sumaryWidget
    {
        Widget_InfoBoard = 0,
        Widget_InfoText0 = 1,
        Widget_InfoText1 = 2,
        Widget_InfoText2 = 3,
        Widget_InfoText3 = 4,
        Widget_InfoSlide = 5,
        Widget_NameText = 6,
        Widget_RankText = 7,
        Widget_ScoreBoard = 8,
        Widget_ScoreText = 9,
        Widget_TimeText = 10,
        Widget_Menu0 = 11,
        Widget_Menu1 = 12,
        Widget_Menu2 = 13,
        Widget_count = 14
    };

    explicit sumary(main_game* owner);
    ~sumary() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    UIWidgetAnimator* initalizeEffect_button(const char* name, int index, int sprite, int frame1,
                                             int frame2);
    bool Handle_Selection(const Event& event);
    bool _m_quit(const Event& event);
    // Writes the shown player's four counts, the sets and the match time
    // (hours, minutes, seconds) from the statics below.
    void FillText();
    bool OnBeginShow();
    static bool s_call_back_beginshow();

    main_game* getMatchScreen() const { return m_owner_game; }
    // Which button was pressed: 0 play again, 1 another player, 2 go on.
    int answer() const { return m_answer; }
    // Whether the board's level line shows the online level (network game
    // over the online service) rather than a rank name.
    bool isOnline() const;

    // The link the summary reads in a network game; null: the game's own
    // multiplayer facade.
    static inline SumaryLink* link = nullptr;

    static inline sumary* sInstance = nullptr;
    static inline irr::s32 choice = 0;
    // 1 while the board shows the second player of a doubles side.
    static inline irr::s32 CurStep = 0;
    static inline irr::s32 ShowSumaryPlayerCount = 2;
    static inline irr::s32 CurPlayer[2] = {0, 1};
    // Counts of the side's two players (smashes, errors, aces, points won and
    // lost), then the sets and the match's length.
    static inline irr::s32 SmashPoint[2] = {};
    static inline irr::s32 ErrorsCount[2] = {};
    static inline irr::f32 ACES[2] = {};
    static inline irr::s32 WINS[2] = {};
    static inline irr::s32 LOSE[2] = {};
    static inline irr::s32 OurScore = 0;
    static inline irr::s32 OtherScore = 3;
    static inline irr::s32 Hour = 0;
    static inline irr::s32 Minute = 0;
    static inline irr::s32 Second = 0;
    static inline irr::s32 (&RankBone)[2] = gameCareer().RankBone;
    static inline irr::s32 (&OldRankBone)[2] = gameCareer().OldRankBone;
    static constexpr irr::s32 RankTextID[6] = {498, 499, 500, 501, 502, 503};
    static constexpr irr::s32 PlayerSpriteID[10] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

    // Online play: the bar shows the score within a level of 700 points.
    static constexpr int kOnlineLevelPoints = 700;

private:
    void buildInfoBoard();
    void buildScoreBoard();
    // The bar's range and value from the shown player's points before the match.
    void resetBar();
    void updateRankBar();
    // Every board clip's rank line becomes that text.
    void setRankLine(int text);
    void leaveByAnswer();
    // The portrait frame of the shown player.
    int portraitFrame() const;
    // The name text of the shown player.
    int nameText() const;
    int rankTextOfBar() const;

    main_game* m_owner_game;
    int m_answer = 0;
    int m_savedGameState = -1;
    bool m_answered = false;
    bool m_focused = false;
};
