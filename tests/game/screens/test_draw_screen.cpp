// The draw screen: the bracket's clips built in code for each round (the
// keys' times, images, places and alphas), the match settings it fixes,
// the draw flag it saves, and what back and OK start.
#include "SetupScreensTest.h"

#include "match/Environment.h"
#include "screens/ShowMatch.h"
#include "screens/main_menu.h"
#include "screens/select_player.h"
#include "screens/setting.h"
#include "screens/worldtour.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using setuptest::handlerEvent;

// Channels of the bracket's clips: the cup, the left and the right lines,
// the eight positions, the user's path.
constexpr int kCup = 0;
constexpr int kLeftLines = 1;
constexpr int kRightLines = 2;
// Position p is channel kFirstPosition + p, so the eight positions fill channels 3 to 10 and the
// path follows at 11.
constexpr int kFirstPosition = 3;
constexpr int kPath = 11;

// One channel's keys as parallel lists: entry i of each list comes from the same key, so a test
// can compare one property over a whole channel with a single literal.
struct Keys
{
    std::vector<float> time, x, y, alpha;
    std::vector<int> frame, text, painter;
};

Keys keysOf(const Anim2DChanle& channel)
{
    Keys k;
    for (const auto& key : channel.Keys)
    {
        k.time.push_back(key->KeyTime);
        k.x.push_back(key->X);
        k.y.push_back(key->Y);
        k.alpha.push_back(key->ColorA);
        k.frame.push_back(key->AFrameIndex);
        k.text.push_back(key->TextIndex);
        k.painter.push_back(key->ISelfPainterIndex);
    }
    return k;
}

Keys channel(const CAnimation2D& clip, int index)
{
    return keysOf(*clip.m_data->ChildChanles.at(static_cast<std::size_t>(index)));
}

using F = std::vector<float>;
using I = std::vector<int>;

// bracketClip is called without a ShowMatch object and takes its round, flags and user position
// from ShowMatch's static members. Each test therefore sets those members first and asks for the
// clip afterwards; this fixture gives them a known start.
class DrawClips : public testing::Test
{
protected:
    void SetUp() override
    {
        before = gameCareer();
        // The user at position 2 (left half, second pair), player 3.
        ShowMatch::OurPlayerIndex = 2;
        for (int p = 0; p < 8; ++p)
        {
            ShowMatch::PlayerID[p] = p;
            ShowMatch::PlayerNameID[p] = 105 + p;
            ShowMatch::PlayerHasExit[p] = true;
            ShowMatch::PlayerHasExit_OLD[p] = true;
        }
    }
    void TearDown() override { gameCareer() = before; }
    // Each string gives the flags by position, character 0 for position 0, and '1' means still in
    // the draw. now is the state after the round just played and old the one before it, so a 1 in
    // old with a 0 in now marks a loser of that round. Both strings need eight characters, as the
    // loop reads indexes 0 to 7.
    static void flags(const char* now, const char* old)
    {
        for (int p = 0; p < 8; ++p)
        {
            ShowMatch::PlayerHasExit[p] = now[p] == '1';
            ShowMatch::PlayerHasExit_OLD[p] = old[p] == '1';
        }
    }
    CareerState before;
};

TEST_F(DrawClips, ANewDrawFliesInWithinTwelveTicks)
{
    ShowMatch::Match_Tree_Level = 3;
    const auto clip = ShowMatch::bracketClip(UIWidgetAnimator::FadeIn);
    EXPECT_FALSE(clip->m_data->IsLoop);
    EXPECT_FLOAT_EQ(clip->m_data->TimeRange, 12.0f);
    ASSERT_EQ(clip->m_data->ChildChanles.size(), 12u);
    const Keys root = keysOf(*clip->m_data->RootChanle);
    EXPECT_EQ(root.time, (F{0, 12}));
    EXPECT_EQ(root.alpha, (F{0, 1}));
    const Keys cup = channel(*clip, kCup);
    EXPECT_EQ(cup.y, (F{-320, 0}));
    EXPECT_EQ(cup.painter, (I{0, 0}));
    EXPECT_EQ(cup.frame, (I{-1, -1}));
    const Keys left = channel(*clip, kLeftLines);
    EXPECT_EQ(left.time, (F{0, 4, 8, 12}));
    EXPECT_EQ(left.frame, (I{1, 1, 1, 1}));
    // The left side comes in from the left: three steps of 160, 4 ticks each, bring it from -548
    // to -68. The right side uses the same distances with the sign turned, and the names sit 90
    // further out than the lines, -158 against -68.
    EXPECT_EQ(left.x, (F{-548, -388, -228, -68}));
    const Keys right = channel(*clip, kRightLines);
    EXPECT_EQ(right.frame, (I{4, 4, 4, 4}));
    EXPECT_EQ(right.x, (F{548, 388, 228, 68}));
    const Keys ours = channel(*clip, kFirstPosition + 2);
    EXPECT_EQ(ours.frame, (I{14, 14, 14, 14}));
    EXPECT_EQ(ours.text, (I{2, 2, 2, 2}));
    EXPECT_EQ(ours.x, (F{-638, -478, -318, -158}));
    // The four rows of a half are 52 apart: -78, -26, 26 and 78. Position 2 is the third row of
    // the left half, 26, and position 7 the last row of the right half, 78.
    EXPECT_EQ(ours.y, (F{26, 26, 26, 26}));
    const Keys rightName = channel(*clip, kFirstPosition + 7);
    EXPECT_EQ(rightName.frame, (I{13, 13, 13, 13}));
    EXPECT_EQ(rightName.x, (F{638, 478, 318, 158}));
    EXPECT_EQ(rightName.y, (F{78, 78, 78, 78}));
    EXPECT_EQ(channel(*clip, kFirstPosition + 4).y, (F{-78, -78, -78, -78}));
    const Keys path = channel(*clip, kPath);
    EXPECT_EQ(path.frame, (I{7, 7, 7, 7}));
    EXPECT_EQ(path.x, (F{-548, -388, -228, -68}));
    // The path sits midway between the two rows of the user's pair: positions 2 and 3 are at 26
    // and 78, which gives 52.
    EXPECT_EQ(path.y, (F{52, 52, 52, 52}));
}

TEST_F(DrawClips, AfterTheFirstRoundWinnersMoveInAndLosersFade)
{
    ShowMatch::Match_Tree_Level = 2;
    ShowMatch::OurPlayerIndex = 5;
    flags("10010110", "11111111");
    const auto clip = ShowMatch::bracketClip(UIWidgetAnimator::FadeIn);
    EXPECT_FLOAT_EQ(clip->m_data->TimeRange, 100.0f);
    const Keys root = keysOf(*clip->m_data->RootChanle);
    EXPECT_EQ(root.alpha, (F{1, 1}));
    EXPECT_EQ(channel(*clip, kCup).y, (F{0, 0}));
    const Keys left = channel(*clip, kLeftLines);
    ASSERT_EQ(left.time.size(), 4u);
    EXPECT_FLOAT_EQ(left.time[1], 100.0f / 3.0f);
    EXPECT_FLOAT_EQ(left.time[2], 200.0f / 3.0f);
    // The lines change frame while they can't be seen: alpha is 0 at the second and third keys,
    // and the frame goes from 1 to 2 between those two. Without that gap the old and new lines
    // would swap in plain view.
    EXPECT_EQ(left.alpha, (F{1, 0, 0, 1}));
    EXPECT_EQ(left.frame, (I{1, 1, 2, 2}));
    EXPECT_EQ(channel(*clip, kRightLines).frame, (I{4, 4, 5, 5}));
    // Position 0 won its pair, position 1 lost it.
    const Keys winner = channel(*clip, kFirstPosition + 0);
    // The winner moves to the middle of its pair, halfway between -78 and -26, which is -52. The
    // loser goes to the same place while its alpha falls to 0, so one name is left there.
    EXPECT_EQ(winner.y, (F{-78, -78, -52, -52}));
    EXPECT_EQ(winner.alpha, (F{1, 1, 1, 1}));
    const Keys loser = channel(*clip, kFirstPosition + 1);
    EXPECT_EQ(loser.y, (F{-26, -26, -52, -52}));
    EXPECT_EQ(loser.alpha, (F{1, 1, 0, 0}));
    const Keys ours = channel(*clip, kFirstPosition + 5);
    EXPECT_EQ(ours.frame, (I{14, 14, 14, 14}));
    EXPECT_EQ(ours.x, (F{158, 158, 158, 158}));
    EXPECT_EQ(ours.y, (F{-26, -26, -52, -52}));
    const Keys path = channel(*clip, kPath);
    EXPECT_EQ(path.frame, (I{10, 10, 11, 11}));
    EXPECT_EQ(path.alpha, (F{1, 0, 0, 1}));
    EXPECT_EQ(path.x, (F{68, 68, 68, 68}));
    EXPECT_EQ(path.y, (F{-52, -52, 0, 0}));
}

TEST_F(DrawClips, AfterTheSemiFinalThoseOutBeforeStayHidden)
{
    ShowMatch::Match_Tree_Level = 1;
    ShowMatch::OurPlayerIndex = 2;
    // Read by position, 1, 2, 5 and 7 were in the semi-finals, and 2 and 7 are left. Position 0 is
    // out in both strings, so it stays at alpha 0 through the whole clip, while position 1 is
    // visible for the first two keys and then fades.
    flags("00100001", "01100101");
    const auto clip = ShowMatch::bracketClip(UIWidgetAnimator::FadeIn);
    EXPECT_EQ(channel(*clip, kLeftLines).frame, (I{2, 2, 3, 3}));
    EXPECT_EQ(channel(*clip, kRightLines).frame, (I{5, 5, 6, 6}));
    EXPECT_EQ(channel(*clip, kFirstPosition + 0).alpha, (F{0, 0, 0, 0})) << "out before";
    EXPECT_EQ(channel(*clip, kFirstPosition + 1).alpha, (F{1, 1, 0, 0})) << "lost the semi";
    const Keys ours = channel(*clip, kFirstPosition + 2);
    EXPECT_EQ(ours.alpha, (F{1, 1, 1, 1}));
    EXPECT_EQ(ours.y, (F{52, 52, 0, 0}));
    const Keys finalist = channel(*clip, kFirstPosition + 7);
    EXPECT_EQ(finalist.y, (F{52, 52, 0, 0}));
    EXPECT_EQ(finalist.alpha, (F{1, 1, 1, 1}));
    const Keys path = channel(*clip, kPath);
    EXPECT_EQ(path.frame, (I{8, 8, 9, 9}));
    EXPECT_EQ(path.y, (F{0, 0, 0, 0}));
}

struct RestCase
{
    int level;
    int leftLines, rightLines, path;
    float loserY; // position 1's place
    float loserAlpha;
};

class DrawAtRest : public DrawClips, public testing::WithParamInterface<RestCase>
{
};

TEST_P(DrawAtRest, DefaultLoopsAndFadeOutFadesTheRoot)
{
    const RestCase& c = GetParam();
    ShowMatch::Match_Tree_Level = c.level;
    ShowMatch::OurPlayerIndex = 0;
    // The same flags serve all three levels, and position 1 is out in both strings. Level 3 still
    // expects it at alpha 1 in its own row, so before the first round the flags don't hide a name;
    // levels 2 and 1 expect alpha 0.
    flags("10000001", "10100101");
    const auto rest = ShowMatch::bracketClip(UIWidgetAnimator::Default);
    EXPECT_TRUE(rest->m_data->IsLoop);
    EXPECT_FLOAT_EQ(rest->m_data->TimeRange, 6.0f);
    EXPECT_EQ(keysOf(*rest->m_data->RootChanle).alpha, (F{1, 1}));
    EXPECT_EQ(channel(*rest, kCup).time, (F{0}));
    EXPECT_EQ(channel(*rest, kLeftLines).frame, (I{c.leftLines, c.leftLines}));
    EXPECT_EQ(channel(*rest, kRightLines).frame, (I{c.rightLines, c.rightLines}));
    const Keys loser = channel(*rest, kFirstPosition + 1);
    EXPECT_EQ(loser.time, (F{0, 6}));
    EXPECT_EQ(loser.y, (F{c.loserY, c.loserY}));
    EXPECT_EQ(loser.alpha, (F{c.loserAlpha, c.loserAlpha}));
    EXPECT_EQ(channel(*rest, kPath).frame, (I{c.path, c.path}));

    const auto out = ShowMatch::bracketClip(UIWidgetAnimator::FadeOut);
    EXPECT_FALSE(out->m_data->IsLoop);
    EXPECT_EQ(keysOf(*out->m_data->RootChanle).alpha, (F{1, 0}));
    EXPECT_EQ(channel(*out, kFirstPosition + 1).y, loser.y);
}

INSTANTIATE_TEST_SUITE_P(Rounds, DrawAtRest,
                         testing::Values(RestCase{3, 1, 4, 7, -26, 1}, RestCase{2, 2, 5, 8, -52, 0},
                                         RestCase{1, 3, 6, 9, 0, 0}));

TEST_F(DrawClips, ARoundOutOfRangeShowsNoNames)
{
    // The rounds are levels 3, 2 and 1. For these other values, twelve channels less the eight
    // names and the path leave three, in each of the three states.
    for (const int level : {0, 4, -7})
    {
        ShowMatch::Match_Tree_Level = level;
        for (const int state : {0, 1, 2})
            EXPECT_EQ(ShowMatch::bracketClip(state)->m_data->ChildChanles.size(), 3u);
    }
}

// The screen.

class DrawScreen : public setuptest::SetupScreens
{
protected:
    void SetUp() override
    {
        SetupScreens::SetUp();
        sounds.clear();
        // sounds is static, so the observer reaches it without a capture. It also outlives each
        // test, which is why it is cleared first.
        menuSoundObserver = [](int sound) { sounds.push_back(sound); };
        main_menu::EnterGameType = 2;
        saved().career().EnterGameType = 2;
        saved().career().TournamentChoosePlayerID = 6;
        // Seeding before the draw is opened makes whatever OpenTournament takes from std::rand the
        // same on each run.
        std::srand(8);
        ShowMatch::OpenTournament(403, 418, 4, 6);
    }
    void TearDown() override
    {
        menuSoundObserver = nullptr;
        SetupScreens::TearDown();
    }
    // Pushes the screen and runs it past its loading screen.
    ShowMatch* settled()
    {
        auto* screen = start(new ShowMatch());
        // The taps come after the panel has reached Default. The limit of 200 frames keeps a panel
        // that never gets there from hanging the run; the screen is returned in that case too.
        for (int i = 0; i < 200 && screen->GetAnimator(ShowMatch::Widget_Panel)->m_state !=
                                       UIWidgetAnimator::Default;
             ++i)
            frame();
        return screen;
    }
    static inline std::vector<int> sounds;
};

TEST_F(DrawScreen, BuildingFixesTheSettingsAndSavesTheDrawInProgress)
{
    setting::CurChoice[1] = 2;
    auto* screen = start(new ShowMatch());
    EXPECT_EQ(setting::CurChoice[0], 0);
    EXPECT_EQ(setting::CurChoice[1], 5);
    EXPECT_EQ(setting::CurChoice[2], 1);
    EXPECT_EQ(setting::CurChoice[3], 0);
    EXPECT_EQ(Environment::GameState, 0);
    record::userSetting block;
    ASSERT_TRUE(saved().load(-1, block));
    EXPECT_EQ(block.tourment.inDraw[1], 1);
    EXPECT_EQ(block.showMatch[1].OurPlayerIndex, ShowMatch::OurPlayerIndex);
    // Without the draw's sprite the screen loads it first.
    ShowMatch built;
    // This second screen is not pushed on a machine, so the test calls initializeUI and lose_focus
    // itself.
    built.initializeUI();
    EXPECT_EQ(built.getLoader().stepNames(), std::vector<std::string>{"ReLoadSprite"});
    built.lose_focus();
    EXPECT_EQ(screen->cupPainter().m_sprite, sheet::kSelection4);
    EXPECT_EQ(screen->cupPainter().m_anim, 4);
    EXPECT_TRUE(screen->cupPainter().m_loopForever);
}

TEST_F(DrawScreen, TheBracketsListsHoldTheNamesPlatesAndCup)
{
    auto* screen = start(new ShowMatch());
    UIWidgetAnimator* bracket = screen->GetAnimator(ShowMatch::Widget_Panel);
    ASSERT_NE(bracket, nullptr);
    const int language = Text::getInstance() != nullptr ? Text::getInstance()->language : 0;
    for (const int state : {0, 1, 2})
    {
        // Each state is asked for its own clip, but the lists must agree, because the keys refer
        // to entries by index: text p is the name at position p, frame entry 14 the user's plate
        // and painter 0 the cup. A changed order would put the wrong picture on a channel.
        const CAnimation2D* clip = bracket->GetStateAnimation2D(state);
        ASSERT_NE(clip, nullptr) << state;
        ASSERT_EQ(clip->m_frames.size(), 16u);
        EXPECT_EQ(clip->m_frames[0], (std::pair<int, int>{sheet::kSelection4, -1}));
        EXPECT_EQ(clip->m_frames[1], (std::pair<int, int>{sheet::kSelection4, 29}));
        EXPECT_EQ(clip->m_frames[12], (std::pair<int, int>{sheet::kSelection4, 40}));
        EXPECT_EQ(clip->m_frames[13], (std::pair<int, int>{sheet::kSelection4, 22}));
        EXPECT_EQ(clip->m_frames[14], (std::pair<int, int>{sheet::kSelection4, 23 + language}));
        ASSERT_EQ(clip->m_texts.size(), 8u);
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(clip->m_texts[static_cast<std::size_t>(p)],
                      (std::pair<int, int>{45, ShowMatch::PlayerNameID[p]}));
        ASSERT_EQ(clip->m_painters.size(), 1u);
        EXPECT_EQ(clip->m_painters[0], &screen->cupPainter());
    }
    EXPECT_EQ(bracket->m_state, UIWidgetAnimator::FadeIn);
    // The title names the mode.
    UIWidgetAnimator* title = screen->GetAnimator(ShowMatch::Widget_title);
    EXPECT_EQ(title->GetStateAnimation2D(2)->m_texts.back(),
              (std::pair<int, int>{font::kMidBlue, 35}));
}

TEST_F(DrawScreen, OkStartsTheRoundsMatchAgainstItsOpponent)
{
    struct Round
    {
        int level;
        int caption;
    };
    for (const Round round : {Round{3, 242}, Round{2, 243}, Round{1, 244}})
    {
        SCOPED_TRACE(round.level);
        ShowMatch::Match_Tree_Level = round.level;
        const int us = ShowMatch::OurPlayerIndex;
        // One player left per pair (semi-final) or half (final), the first
        // of the other pair or half flagged.
        for (int p = 0; p < 8; ++p)
            ShowMatch::PlayerHasExit[p] = p == us;
        // The exclusive or with 1, 2 or 4 finds the neighbour in the pair, the same place in the
        // other pair of the half, and the same place in the other half. For us = 2 that gives 3, 0
        // and 6. In the first round the neighbour's flag stays false, and he is still the expected
        // opponent.
        const int opponent = round.level == 3 ? us ^ 1 : round.level == 2 ? (us ^ 2) : (us ^ 4);
        if (round.level < 3)
            ShowMatch::PlayerHasExit[opponent] = true;
        auto* screen = settled();
        screen->_m_quit(handlerEvent(ShowMatch::Widget_ok));
        EXPECT_EQ(pushed(machine), 1u);
        EXPECT_EQ(sounds.back(), 62);
        EXPECT_EQ(Environment::PlayerNameTextID[0], ShowMatch::PlayerNameID[us]);
        EXPECT_EQ(Environment::PlayerNameTextID[1], ShowMatch::PlayerNameID[opponent]);
        EXPECT_EQ(Environment::MatchCityTextID, round.caption);
        EXPECT_EQ(show_player::Player1ID, 6);
        EXPECT_EQ(show_player::Player2ID, ShowMatch::PlayerID[opponent]);
        EXPECT_EQ(Environment::PlayerModule[0], 6);
        EXPECT_EQ(Environment::PlayerModule[1], ShowMatch::PlayerID[opponent]);
        // A second tap while leaving does nothing.
        screen->_m_quit(handlerEvent(ShowMatch::Widget_back));
        EXPECT_EQ(pushed(machine), 1u);
        if (round.level == 3)
        {
            EXPECT_EQ(next(machine), "main_game");
        }
        machine.destroy();
    }
}

TEST_F(DrawScreen, BackReturnsToTheMainMenuAndKeepsTheDraw)
{
    const int us = ShowMatch::OurPlayerIndex;
    // Read before the screen is built, so a change made at any point up to the return shows in the
    // last check.
    const int court = Environment::Court;
    auto* screen = settled();
    screen->_m_quit(handlerEvent(ShowMatch::Widget_back));
    EXPECT_EQ(sounds.back(), 61);
    EXPECT_EQ(next(machine), "main_menu");
    EXPECT_EQ(ShowMatch::OurPlayerIndex, us);
    EXPECT_EQ(ShowMatch::Match_Tree_Level, 3);
    EXPECT_EQ(Environment::Court, court) << "the draw never sets the court";
}

} // namespace
