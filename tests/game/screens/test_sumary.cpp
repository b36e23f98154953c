// The match summary over a match screen: which buttons it offers, what each
// answer hands back, the texts it writes in each language, the rank bar's
// range and growth, the online level, the doubles card turning to the
// partner, and the bar painter's fill edge. Its clips are written by the
// A2D writer with the channel counts of the bundle's.
#include "DataFolderDevice.h"
#include "InterfaceWorld.h"

#include "A2DWriter.h"
#include "base/Event.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"
#include "screens/SlidePainter2.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/sumary.h"
#include "shell/Game.h"
#include "ui/Anim2DData.h"
#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/Slide.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Length of the board's Default clip as writeClips writes it. The rank bar fills over the first
// fifth, 6 ticks, so the tests read it half way at a tenth, 3 ticks.
constexpr float kDefaultTicks = 30.0f;

class FakeLink : public SumaryLink
{
public:
    bool isOnline() const override { return online; }
    std::string username() const override { return name; }
    void scoreChange(int& before, int& after) const override
    {
        before = scoreBefore;
        after = scoreAfter;
    }

    bool online = true;
    std::string name;
    int scoreBefore = 0;
    int scoreAfter = 0;
};

// Narrows each UTF-16 unit to one char, which is right just for characters below 128. Texts with
// accents are compared as UTF16String instead.
std::string ascii(const UTF16String& text)
{
    return std::string(text.begin(), text.end());
}

class SumaryScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ui.begin();
        writeClips();
        setFrameRenderables(&drawn);
        main_menu::EnterGameType = 0;
        main_menu::IsInstant = false;
        Environment::GameMode = 0;
        Environment::GameState = 1;
        Text::getInstance()->language = Text::ENGLISH;
        sumary::link = nullptr;
        sumary::ShowSumaryPlayerCount = 1;
        // Players 3 and 7 are named by text ids 95 + 3 and 95 + 7. The partner's name stands at
        // index 2 of PlayerNameTextID, not at 1.
        sumary::CurPlayer[0] = 3;
        sumary::CurPlayer[1] = 7;
        Environment::PlayerNameTextID[0] = 98;
        Environment::PlayerNameTextID[2] = 102;
        const int smashes[2] = {3, 6}, errors[2] = {12, 4};
        for (int i = 0; i < 2; ++i)
        {
            sumary::SmashPoint[i] = smashes[i];
            sumary::ErrorsCount[i] = errors[i];
            sumary::ACES[i] = 2.0f;
            sumary::WINS[i] = 40;
            sumary::LOSE[i] = 52;
        }
        sumary::OurScore = 1;
        sumary::OtherScore = 2;
        sumary::Hour = 0;
        sumary::Minute = 12;
        sumary::Second = 5;
        // Both pairs stay within one level, 10 to 60 and 60 to 210, so a level change has to come
        // from points that a test sets itself.
        setPoints(0, 55, 59);
        setPoints(1, 200, 205);
    }
    void TearDown() override
    {
        // The screens go first, while the interface they were built on still exists. The statics
        // outlive the fixture, so they are put back afterwards.
        machine.destroy();
        ui.end();
        main_menu::EnterGameType = 0;
        main_menu::IsInstant = false;
        Environment::GameMode = 0;
        Text::getInstance()->language = Text::ENGLISH;
        sumary::link = nullptr;
        sumary::choice = 0;
        setPoints(0, 0, 0);
        setPoints(1, 0, 0);
        // Many tests create no match, and the one that does deletes its own unless it stops early.
        // The two sides are statics that keep the sets finishMatch wrote into them.
        if (matchmodel::workingMRInstance != nullptr)
            matchmodel::mrutil::deleteMR();
        matchmodel::Side::HOME = {0, 0, 0, "HOME"};
        matchmodel::Side::AWAY = {0, 0, 0, "AWAY"};
    }

    static void setPoints(int player, int before, int after)
    {
        sumary::OldRankBone[player] = before;
        sumary::RankBone[player] = after;
    }
    // A finished match that the user's side won or lost, two sets to one.
    static void finishMatch(bool userWon)
    {
        matchmodel::MatchRule* rule = matchmodel::mrutil::createNewMR();
        matchmodel::Side& user = rule->getUserSide();
        // The user can be on either side, so the other one is found by comparing addresses. The
        // winner then gets two sets and the loser one.
        matchmodel::Side& other =
            &user == &matchmodel::Side::HOME ? matchmodel::Side::AWAY : matchmodel::Side::HOME;
        (userWon ? user : other).sets = 2;
        (userWon ? other : user).sets = 1;
    }

    // The board's clips with the bundle's sixteen children, the score
    // board's with four, the buttons' with three.
    void writeClips()
    {
        struct File
        {
            const char* name;
            int children;
            float ticks;
            bool loop;
        };
        const File files[] = {{"A2D_SumaryFadeIn.json", 16, 6, false},
                              {"A2D_SumaryFadeOut.json", 16, 6, false},
                              {"A2D_SumaryDefault.json", 16, kDefaultTicks, false},
                              {"A2D_SumaryShow.json", 16, 6, false},
                              {"A2D_SumaryHide.json", 16, 6, false},
                              {"A2D_SumaryScoreFadeIn.json", 4, 6, false},
                              {"A2D_SumaryScoreFadeOut.json", 4, 6, false},
                              {"A2D_SumaryScoreDefault.json", 4, 6, true},
                              {"A2D_LeftFadeIn.json", 3, 6, false},
                              {"A2D_FadeOut.json", 3, 6, false},
                              {"A2D_MainMenu_Default.json", 3, 6, true},
                              {"A2D_Touch.json", 3, 6, true},
                              {"A2D_MainMenu_TouchIn.json", 3, 6, false},
                              {"A2D_MainMenu_TouchOut.json", 3, 6, false}};
        for (const File& file : files)
        {
            writers::A2DClip clip;
            clip.IsLoop = file.loop;
            clip.TimeRange = file.ticks;
            // Two keys, the second at the clip's end, give the clip its length. The children are
            // copies of the root moved to x 10, the base from which the expected label positions
            // are worked out.
            clip.root.keys = {writers::A2DKey(), writers::A2DKey()};
            clip.root.keys[1].KeyTime = file.ticks;
            for (int c = 0; c < file.children; ++c)
            {
                writers::A2DChannel child = clip.root;
                for (writers::A2DKey& key : child.keys)
                    key.X = 10.0f;
                clip.children.push_back(child);
            }
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(file.name), error))
                << error;
        }
    }

    sumary* open(main_game* by = nullptr)
    {
        // Without an argument the card works for the fixture's main_game; a test that reads a quit
        // code passes its own. One frame runs before the card is returned, so its texts and clips
        // can be inspected at once.
        auto* card = new sumary(by != nullptr ? by : &owner);
        machine.push(card, false);
        frame();
        return card;
    }
    // One frame as the game runs it: update, then draw what registered.
    void frame()
    {
        drawn.clear();
        machine.update(1.0f / 30.0f);
        // Size and element are read anew on each round, so a render call that adds to drawn does
        // not invalidate the loop.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Frames until the board plays its Default clip.
    void settle(sumary& card)
    {
        // Thirty frames are ample for the six ticks of FadeIn or Show. A board that does not get
        // there fails here instead of looping on.
        for (int i = 0; i < 30 && board(card).m_state != UIWidgetAnimator::Default; ++i)
            frame();
        ASSERT_EQ(board(card).m_state, UIWidgetAnimator::Default);
    }
    static UIWidgetAnimator& board(sumary& card) { return *card.GetAnimator(0); }
    static CAnimation2D& boardClip(sumary& card, int state)
    {
        return *board(card).GetStateAnimation2D(state);
    }
    static ui::Slide& bar(sumary& card)
    {
        return *static_cast<ui::Slide*>(card.GetWidget(sumary::Widget_InfoSlide));
    }
    static std::string text(sumary& card, int index)
    {
        return ascii(static_cast<ui::DynamicText*>(card.GetWidget(index))->m_text);
    }
    static Event tap(int id)
    {
        Event event;
        event.type = 16;
        event.handlerId = id;
        return event;
    }

    // Outlives the machine, so the screen never holds it dangling.
    FakeLink link;
    DataFolderDevice data;
    // Members are destroyed in reverse order, so the main_game behind the cards also outlives the
    // machine that runs them.
    main_game owner;
    StateMachine machine;
    std::vector<Renderable*> drawn;
    testsupport::InterfaceWorld ui;
};

TEST_F(SumaryScreen, TheButtonsOfferedDependOnTheResultTheModeAndTheNetwork)
{
    struct Case
    {
        const char* match;
        bool userWon;
        int gameMode;
        int enterType;
        bool instant;
        bool playAgain;
        bool otherPlayer;
        int otherPlayerX, otherPlayerY;
    };
    // Play again needs a lost match off the network. Choosing another player needs a set-up match
    // of game type 0, won or lost: beside play again it stands at 305, 208, without it at 205,
    // 263.
    const Case cases[] = {
        {"won direct match", true, 0, 0, true, false, false, 0, 0},
        {"lost direct match", false, 0, 0, true, true, false, 0, 0},
        {"lost set-up match", false, 0, 0, false, true, true, 305, 208},
        {"won set-up match", true, 0, 0, false, false, true, 205, 263},
        {"lost network match", false, 1, 3, false, false, false, 0, 0},
        {"lost World Tour match", false, 0, 1, false, true, false, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.match);
        // Result, mode and game type must be set before the card opens, because they decide which
        // buttons it builds.
        finishMatch(test.userWon);
        Environment::GameMode = test.gameMode;
        main_menu::EnterGameType = test.enterType;
        main_menu::IsInstant = test.instant;
        sumary* card = open();
        EXPECT_EQ(card->GetWidget(sumary::Widget_Menu0) != nullptr, test.playAgain);
        ui::Widget* other = card->GetWidget(sumary::Widget_Menu1);
        ASSERT_EQ(other != nullptr, test.otherPlayer);
        if (other != nullptr)
        {
            EXPECT_EQ(other->m_pos.X, test.otherPlayerX);
            EXPECT_EQ(other->m_pos.Y, test.otherPlayerY);
        }
        ui::Widget* ok = card->GetWidget(sumary::Widget_Menu2);
        ASSERT_NE(ok, nullptr) << "go on is always offered";
        EXPECT_EQ(ok->m_pos.X, 384);
        EXPECT_EQ(card->GetAnimator(sumary::Widget_Menu0) != nullptr, test.playAgain);
        machine.destroy();
        matchmodel::mrutil::deleteMR();
    }
}

TEST_F(SumaryScreen, EachAnswerFadesEverythingOutAtOnceThenHandsOverItsChoice)
{
    struct Case
    {
        int button;
        int gameMode;
        int choice;
        int quitCode;
    };
    // Play again leaves no quit code: the match-end sequence goes on.
    const Case cases[] = {{sumary::Widget_Menu0, 0, 1, 0},
                          {sumary::Widget_Menu1, 0, 2, main_game::kQuitToSelectPlayer},
                          {sumary::Widget_Menu2, 0, 2, main_game::kQuit},
                          {sumary::Widget_Menu2, 1, 2, main_game::kQuitMultiplayer}};
    std::vector<int> sounds;
    // The observer's lambda captures nothing and reaches the vector through this static pointer.
    // The vector is local, so the observer has to be removed before the test ends.
    static std::vector<int>* heard = nullptr;
    heard = &sounds;
    menuSoundObserver = [](int sound) { heard->push_back(sound); };
    main_menu::IsInstant = false;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.button);
        // A new main_game for each answer starts with quit code 0, so a code seen later comes from
        // this answer.
        main_game match;
        Environment::GameMode = test.gameMode;
        sumary* card = open(&match);
        settle(*card);
        EXPECT_FALSE(card->Handle_Selection(tap(0))) << "id 0 is not handled";
        EXPECT_FALSE(card->isQuitting());
        EXPECT_TRUE(card->Handle_Selection(tap(test.button)));
        // The tap starts the fade-outs of the whole card at once, but choice and quit code stay 0
        // until they have run. Twenty frames are more than the six ticks of a fade-out clip need;
        // by then the card has left the machine and both values are set.
        for (int index = 0; index < sumary::Widget_count; ++index)
            if (UIWidgetAnimator* animator = card->GetAnimator(index))
            {
                EXPECT_EQ(animator->m_state, UIWidgetAnimator::FadeOut) << index;
            }
        EXPECT_EQ(sumary::choice, 0) << "the answer waits for the fade-outs";
        EXPECT_EQ(match.getQuitCode(), 0);
        for (int i = 0; i < 20 && machine.front() == card; ++i)
            frame();
        EXPECT_NE(machine.front(), card) << "the card has left";
        EXPECT_EQ(sumary::choice, test.choice);
        EXPECT_EQ(match.getQuitCode(), test.quitCode);
        machine.destroy();
        sumary::choice = 0;
    }
    menuSoundObserver = nullptr;
    EXPECT_TRUE(sounds.empty()) << "the answers play no sound";
}

TEST_F(SumaryScreen, FocusTakesTheControlsAndTheGameStateAndGivesThemBack)
{
    VisualKeyboard::getInstance().setEnable(true);
    // A stale answer from an earlier card. Opening must clear it, or it would pass for the new
    // card's.
    sumary::choice = 5;
    sumary* card = open();
    EXPECT_EQ(sumary::sInstance, card);
    EXPECT_EQ(sumary::choice, 0);
    EXPECT_EQ(Environment::GameState, 2);
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable());
    // Destroying the machine makes the card give back what it took: the instance pointer is
    // cleared, the game state goes from 2 to 1 and the keyboard is enabled again. No animator may
    // stay registered.
    machine.destroy();
    EXPECT_EQ(sumary::sInstance, nullptr);
    EXPECT_EQ(Environment::GameState, 1);
    EXPECT_TRUE(VisualKeyboard::getInstance().isEnable());
    EXPECT_TRUE(UIAnimationPlayer::GetInstance().m_animators.empty());
}

TEST_F(SumaryScreen, TheTextsFollowTheLanguage)
{
    struct Case
    {
        int language;
        int ours, others;
        const char* sets;
        const char* time;
        float setsX, timeX;
    };
    // The clips' channels stand at x 10; the sets move by the language's
    // shift less 25, the time gets the language's own x.
    const Case cases[] = {
        {Text::ENGLISH, 2, 1, "2 - 1", "00:12:05", 15, -17},
        {Text::GERMAN, 2, 1, "2 : 1", "00:12:05", 15, -18},
        {Text::FRENCH, 1, 2, "1 - 2", "00 : 12 : 05", -5, -18},
        {Text::SPANISH, 0, 2, "0 - 2", "00:12:05", 5, -10},
        {Text::ITALIAN, 2, 0, "2 - 0", "00:12:05", 5, -14},
        {Text::JAPANESE, 2, 1, "2 - 1", "00:12:05", 9, -14},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.language);
        // The language is set before the card opens, since the texts and label positions are read
        // right after opening.
        Text::getInstance()->language = test.language;
        sumary::OurScore = test.ours;
        sumary::OtherScore = test.others;
        sumary* card = open();
        EXPECT_EQ(text(*card, sumary::Widget_ScoreText), test.sets);
        EXPECT_EQ(text(*card, sumary::Widget_TimeText), test.time);
        EXPECT_EQ(text(*card, sumary::Widget_InfoText0), "3");
        EXPECT_EQ(text(*card, sumary::Widget_InfoText1), "12");
        EXPECT_EQ(text(*card, sumary::Widget_InfoText2), "2");
        EXPECT_EQ(text(*card, sumary::Widget_InfoText3), "40/52");
        CAnimation2D& score = *card->GetAnimator(sumary::Widget_ScoreBoard)
                                   ->GetStateAnimation2D(UIWidgetAnimator::FadeIn);
        // English moves the sets by 30 - 25, from x 10 to 15, and French by 10 - 25, to -5. The
        // time's x replaces the channel's value instead of being added to it.
        EXPECT_FLOAT_EQ(score.m_data->ChildChanles[2]->Keys[0]->X, test.setsX);
        EXPECT_FLOAT_EQ(score.m_data->ChildChanles[3]->Keys[0]->X, test.timeX);
        EXPECT_FLOAT_EQ(score.m_data->ChildChanles[3]->Keys[0]->Y, -5.0f);
        machine.destroy();
    }
}

TEST_F(SumaryScreen, HoursAndAcesWithoutAServe)
{
    sumary::Hour = 1;
    sumary::Minute = 2;
    sumary::Second = 59;
    // No aces give a plain 0, and 1234 is grouped the English way as 1,234. Hours and minutes
    // below ten are padded to two digits.
    sumary::ACES[0] = 0.0f;
    sumary::SmashPoint[0] = 1234;
    sumary* card = open();
    EXPECT_EQ(text(*card, sumary::Widget_TimeText), "01:02:59");
    EXPECT_EQ(text(*card, sumary::Widget_InfoText2), "0");
    EXPECT_EQ(text(*card, sumary::Widget_InfoText0), "1,234");
}

TEST(SumaryRankBounds, EachLevelHasItsRange)
{
    struct Case
    {
        int points, low, high;
    };
    // A lower bound belongs to its level and an upper bound to the next: 59 lies in 10 to 60, but
    // 60 in 60 to 210. Below 0 the first range holds, and from 1010 on the last one stays, so
    // points can exceed the bar's maximum.
    const Case cases[] = {{-5, 0, 10},      {0, 0, 10},       {9, 0, 10},        {10, 10, 60},
                          {59, 10, 60},     {60, 60, 210},    {209, 60, 210},    {210, 210, 510},
                          {509, 210, 510},  {510, 510, 1010}, {1009, 510, 1010}, {1010, 510, 1010},
                          {5000, 510, 1010}};
    for (const Case& test : cases)
    {
        EXPECT_EQ(GetCurBoneMin(test.points), test.low) << test.points;
        EXPECT_EQ(GetCurBoneMax(test.points), test.high) << test.points;
    }
}

TEST_F(SumaryScreen, TheRankBarFillsOverTheFirstFifthOfDefaultThenStays)
{
    sumary* card = open();
    settle(*card);
    CAnimation2D& shown = boardClip(*card, UIWidgetAnimator::Default);
    // Sets the clip's time by hand and updates with a length of 0, so the bar is read at exactly
    // that moment.
    const auto at = [&](float ticks)
    {
        shown.m_time = ticks;
        card->update(0.0f);
        return bar(*card).m_value;
    };
    EXPECT_FLOAT_EQ(at(0.0f), 55.0f);
    // The bar goes from 55 to 59 in 6 ticks, so at 3 ticks it shows 55 + 4 * 3 / 6 = 57. On
    // arrival OldRankBone takes the new points, and with no difference left the bar stays at 59
    // even when the clip's time is set back.
    EXPECT_FLOAT_EQ(at(kDefaultTicks / 10.0f), 57.0f);
    EXPECT_EQ(sumary::OldRankBone[0], 55) << "still on its way";
    EXPECT_FLOAT_EQ(at(kDefaultTicks / 5.0f), 59.0f);
    EXPECT_EQ(sumary::OldRankBone[0], 59) << "arrived";
    EXPECT_FLOAT_EQ(at(kDefaultTicks / 10.0f), 59.0f) << "and stays";
    EXPECT_FLOAT_EQ(bar(*card).m_min, 10.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_max, 60.0f);
}

TEST_F(SumaryScreen, TheRankBarAndNameChangeLevelWhenThePointsCrossOne)
{
    struct Case
    {
        int before, after;
        float startMin, startMax, endMin, endMax;
        int startName, endName;
        float endFraction;
    };
    // The bar's range and the level's name can change apart. From 509 to 510 both change and the
    // new bar starts empty; 65 points fill (65 - 60) / 150 of theirs. From 1000 to 1500 the range
    // stays 510 to 1010, but the name goes from 502 to 503 and the bar is full.
    const Case cases[] = {
        {509, 510, 210, 510, 510, 1010, 501, 502, 0.0f},
        {55, 65, 10, 60, 60, 210, 499, 500, 5.0f / 150.0f},
        {1000, 1500, 510, 1010, 510, 1010, 502, 503, 1.0f},
        {1500, 1600, 510, 1010, 510, 1010, 503, 503, 1.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.before);
        setPoints(0, test.before, test.after);
        sumary* card = open();
        EXPECT_FLOAT_EQ(bar(*card).m_min, test.startMin);
        EXPECT_FLOAT_EQ(bar(*card).m_max, test.startMax);
        EXPECT_EQ(boardClip(*card, UIWidgetAnimator::FadeIn).m_texts[6].second, test.startName);
        settle(*card);
        boardClip(*card, UIWidgetAnimator::Default).m_time = kDefaultTicks;
        card->update(0.0f);
        EXPECT_FLOAT_EQ(bar(*card).m_min, test.endMin);
        EXPECT_FLOAT_EQ(bar(*card).m_max, test.endMax);
        // The new name goes into the clips of these five states, so the old one does not come back
        // when the board changes state.
        for (int state : {0, 1, 2, 6, 7})
            EXPECT_EQ(boardClip(*card, state).m_texts[6].second, test.endName) << state;
        EXPECT_FLOAT_EQ(SlidePainter2(&bar(*card)).fillFraction(), test.endFraction);
        machine.destroy();
    }
}

TEST_F(SumaryScreen, OnlinePlayShowsTheLevelAndTheScoreWithinIt)
{
    link.name = "Nadia";
    // The link's scores replace the points from SetUp. An online level spans 700 points and the
    // bar shows the part within it: 1360 is 660 into the second level, 1450 is 50 into the third.
    link.scoreBefore = 1360;
    link.scoreAfter = 1450;
    sumary::link = &link;
    Environment::GameMode = 1;
    sumary* card = open();
    EXPECT_EQ(text(*card, sumary::Widget_NameText), "Nadia");
    EXPECT_EQ(sumary::OldRankBone[0], 1360);
    EXPECT_EQ(sumary::RankBone[0], 1450);
    EXPECT_FLOAT_EQ(bar(*card).m_min, 0.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_max, 699.0f);
    CAnimation2D& fadeIn = boardClip(*card, UIWidgetAnimator::FadeIn);
    EXPECT_EQ(fadeIn.m_data->ChildChanles[1]->Keys[0]->ISelfPainterIndex, 5) << "the link's name";
    EXPECT_EQ(fadeIn.m_data->ChildChanles[7]->Keys[0]->ISelfPainterIndex, 6) << "the level line";
    EXPECT_EQ(fadeIn.m_data->ChildChanles[7]->Keys[0]->TextIndex, -1);
    settle(*card);
    CAnimation2D& shown = boardClip(*card, UIWidgetAnimator::Default);
    // Half way the score is 1360 + 45 = 1405, already past 1400, so the bar has changed level on
    // the way and shows 5.
    shown.m_time = kDefaultTicks / 10.0f;
    card->update(0.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_value, 1405.0f - 1400.0f);
    shown.m_time = kDefaultTicks / 5.0f;
    card->update(0.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_value, 50.0f) << "1450 is 50 into the third level";
    EXPECT_EQ(sumary::OldRankBone[0], 1450);
    const UTF16String& line =
        static_cast<ui::DynamicText*>(card->GetWidget(sumary::Widget_RankText))->m_text;
    const UTF16String& level = Text::getInstance()->getText("STR_Menu_FULL", 302);
    // After the level word come a space and the number: 1450 / 700 is 2 in whole numbers, and
    // levels count from 1.
    EXPECT_EQ(line.substr(level.size()), UTF16String({' ', '3'}));
}

TEST_F(SumaryScreen, AnUnchangedOnlineScoreStillMovesTheBar)
{
    // Equal scores would leave the bar nothing to grow by. The card takes one point off the old
    // score, so the fill runs from 19 to 20.
    link.scoreBefore = link.scoreAfter = 20;
    sumary::link = &link;
    Environment::GameMode = 1;
    open();
    EXPECT_EQ(sumary::OldRankBone[0], 19);
    EXPECT_EQ(sumary::RankBone[0], 20);
}

TEST_F(SumaryScreen, LocalWifiShowsTheNameButKeepsTheRankPoints)
{
    // The mode is a network one but the link is not online. Its name is used and its scores of 900
    // and 950 are ignored: the points stay at 55 in the range 10 to 60, and the level channel gets
    // no painter.
    link.online = false;
    link.name = "Kai";
    link.scoreBefore = 900;
    link.scoreAfter = 950;
    sumary::link = &link;
    Environment::GameMode = 1;
    sumary* card = open();
    EXPECT_EQ(text(*card, sumary::Widget_NameText), "Kai");
    EXPECT_EQ(sumary::OldRankBone[0], 55);
    EXPECT_FLOAT_EQ(bar(*card).m_max, 60.0f);
    CAnimation2D& fadeIn = boardClip(*card, UIWidgetAnimator::FadeIn);
    EXPECT_EQ(fadeIn.m_data->ChildChanles[7]->Keys[0]->ISelfPainterIndex, -1);
}

TEST_F(SumaryScreen, ALongNameFromTheLinkIsCutAtACharacter)
{
    struct Case
    {
        std::string name;
        std::size_t units;
        char16_t last;
    };
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += "\xC3\xA9"; // é
    // The limit is 256 UTF-16 units, not bytes: 300 accented letters take 600 bytes and still
    // leave 256 letters, the last one whole. Exactly 256 pass uncut, and the four bytes of the
    // short name become three units.
    const Case cases[] = {{std::string(300, 'a'), 256, u'a'},
                          {accents, 256, u'\u00E9'},
                          {std::string(256, 'b'), 256, u'b'},
                          {"Zo\xC3\xAB", 3, u'\u00EB'}};
    sumary::link = &link;
    Environment::GameMode = 1;
    for (const Case& test : cases)
    {
        link.name = test.name;
        sumary* card = open();
        const UTF16String& shown =
            static_cast<ui::DynamicText*>(card->GetWidget(sumary::Widget_NameText))->m_text;
        ASSERT_EQ(shown.size(), test.units);
        EXPECT_EQ(shown.back(), test.last);
        machine.destroy();
    }
}

TEST_F(SumaryScreen, SinglesStaysOnThePlayerAndNeverRestartsDefault)
{
    sumary* card = open();
    settle(*card);
    // Runs twenty frames more than the Default clip has ticks. With one player there is nobody to
    // turn to, so the clip rests at its end instead of giving way to Hide.
    frames(static_cast<int>(kDefaultTicks) + 20);
    EXPECT_EQ(board(*card).m_state, UIWidgetAnimator::Default);
    EXPECT_TRUE(boardClip(*card, UIWidgetAnimator::Default).IsAnimEnd());
    EXPECT_EQ(sumary::CurStep, 0);
}

TEST_F(SumaryScreen, DoublesTurnsToThePartnerWithHisOwnBar)
{
    sumary::ShowSumaryPlayerCount = 2;
    sumary* card = open();
    settle(*card);
    EXPECT_EQ(boardClip(*card, UIWidgetAnimator::Default).m_frames[3].second, 31);
    // When Default ends, the board plays Hide for six ticks and then Show, by which time the card
    // has moved to the partner. The first bar filled during the first fifth of Default, so its
    // points have already arrived.
    frames(static_cast<int>(kDefaultTicks) + 2);
    EXPECT_EQ(board(*card).m_state, UIWidgetAnimator::Hide);
    EXPECT_EQ(sumary::OldRankBone[0], 59) << "the first bar was filled";
    frames(7);
    ASSERT_EQ(board(*card).m_state, UIWidgetAnimator::Show);
    EXPECT_EQ(sumary::CurStep, 1);
    // Portrait frames are 28 plus the player: 31 for player 3, 35 for player 7. The partner's
    // portrait, name and level must be in each of these clips, whichever the board plays next.
    for (int state : {0, 1, 2, 6, 7})
    {
        CAnimation2D& clip = boardClip(*card, state);
        EXPECT_EQ(clip.m_frames[3], std::make_pair(sheet::kInGameSumary, 35))
            << "player 7's portrait";
        EXPECT_EQ(clip.m_texts[0], std::make_pair(50, 102)) << "the partner's name";
        EXPECT_EQ(clip.m_texts[6].second, 500);
    }
    EXPECT_EQ(text(*card, sumary::Widget_InfoText0), "6");
    EXPECT_EQ(text(*card, sumary::Widget_InfoText1), "4");
    EXPECT_FLOAT_EQ(bar(*card).m_value, 200.0f) << "from the partner's own points";
    EXPECT_FLOAT_EQ(bar(*card).m_min, 60.0f);
    settle(*card);
    // Jumping to a fifth of Default completes the partner's bar, 200 to 205. The clip then has
    // about 24 ticks left and Hide six, so 40 frames are enough to bring the first player back.
    boardClip(*card, UIWidgetAnimator::Default).m_time = kDefaultTicks / 5.0f;
    card->update(0.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_value, 205.0f);
    EXPECT_FLOAT_EQ(bar(*card).m_max, 210.0f);
    frames(static_cast<int>(kDefaultTicks) + 10);
    EXPECT_EQ(sumary::CurStep, 0) << "and back to the first player";
}

TEST(SumaryBar, TheFillingEndsAtTheShareOfTheBar)
{
    struct Case
    {
        float scale;
        float fraction;
        int edge;
    };
    // The bar's point at x 196: it runs from 145 to 247, twice as long at scale 2.
    const Case cases[] = {{1.0f, 0.0f, 145}, {1.0f, 0.5f, 196}, {1.0f, 1.0f, 247},
                          {2.0f, 0.0f, 94},  {2.0f, 0.5f, 196}, {2.0f, 1.0f, 298}};
    // The bar is 102 wide around its point: 196 - 51 = 145 and 196 + 51 = 247. At scale 2 it
    // reaches 102 to each side, 94 to 298. Half filled, the edge is the point itself at either
    // scale.
    for (const Case& test : cases)
    {
        irr::core::matrix4 placed;
        placed.setTranslation({196.0f, -234.0f, 0.0f});
        irr::core::matrix4 scale;
        scale.setScale({test.scale, test.scale, 1.0f});
        // The scale is multiplied in on the right, so it stretches the bar about its own point and
        // leaves the translation to x 196 alone.
        placed = placed * scale;
        EXPECT_EQ(SlidePainter2::fillEdge(placed, test.fraction), test.edge)
            << test.scale << " " << test.fraction;
    }
    ui::Slide slide("bar", {0, 0}, {102, 10});
    slide.m_min = 10.0f;
    slide.m_max = 60.0f;
    // Values outside the bounds are held to 1 and 0. Equal bounds give 0, where (value - min) /
    // (max - min) would divide by zero.
    slide.m_value = 100.0f;
    EXPECT_FLOAT_EQ(SlidePainter2(&slide).fillFraction(), 1.0f);
    slide.m_value = 0.0f;
    EXPECT_FLOAT_EQ(SlidePainter2(&slide).fillFraction(), 0.0f);
    slide.m_min = slide.m_max = 60.0f;
    EXPECT_FLOAT_EQ(SlidePainter2(&slide).fillFraction(), 0.0f) << "equal bounds";
}

} // namespace
