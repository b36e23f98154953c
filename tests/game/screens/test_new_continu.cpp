// New or continue: which buttons show, the confirmation before a career in
// progress is started anew, what each choice resets and saves, and where
// it leads in the World Tour and the Tournament.
#include "SetupScreensTest.h"

#include "match/Environment.h"
#include "screens/ShowMatch.h"
#include "screens/new_continu.h"
#include "screens/worldtour.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using setuptest::handlerEvent;

class NewOrContinue : public setuptest::SetupScreens
{
protected:
    // The observer is a lambda without captures, so it can reach the list only because that is
    // static. The list keeps its content between tests and is cleared here.
    void SetUp() override
    {
        SetupScreens::SetUp();
        sounds.clear();
        menuSoundObserver = [](int sound) { sounds.push_back(sound); };
    }
    void TearDown() override
    {
        // Taken off before the base fixture is torn down, so no sound is recorded after the test.
        menuSoundObserver = nullptr;
        SetupScreens::TearDown();
    }
    // The game type is held in two places, the menu's static and the career; both are set so that
    // they agree whichever one is read.
    void mode(int gameType)
    {
        main_menu::EnterGameType = gameType;
        saved().career().EnterGameType = gameType;
    }
    // A World Tour at stage 3 with player 7, saved with the flags given.
    void tourInProgress(bool inDraw)
    {
        CareerState& career = saved().career();
        career.NeedSelectPlayer = false;
        career.ChoosePlayerID = 7;
        tour::openStage(career, 3);
        career.LastActiveID = 3;
        std::srand(2);
        ShowMatch::OpenTournament(413, 429, 4, 7);
        ASSERT_TRUE(saved().saveShowMatch(inDraw));
    }
    // Reads the profile back from the save, so a test sees what was written and not what the
    // career holds in memory.
    record::userSetting profile()
    {
        record::userSetting block;
        EXPECT_TRUE(saved().load(-1, block));
        return block;
    }
    // A widget that was never built counts as disabled. Where the difference matters, a test has
    // to check the pointer itself.
    static bool enabled(new_continu* screen, int slot)
    {
        return screen->GetWidget(slot) != nullptr && screen->GetWidget(slot)->m_enabled;
    }
    static inline std::vector<int> sounds;
};

TEST_F(NewOrContinue, WithoutACareerNewGoesStraightToThePlayerSelection)
{
    for (const int gameType : {1, 2})
    {
        SCOPED_TRACE(gameType);
        mode(gameType);
        saved().career().NeedSelectPlayer = true;
        saved().career().TournamentNeedSelectPlayer = true;
        // A marker away from 1: the World Tour must reset it to 1, while the Tournament must leave
        // the 5 untouched. PlayerStatus[4] below is a marker too and must return to 0 in both
        // modes.
        saved().career().CurOrder = 5;
        select_player::PlayerStatus[4] = 3;
        auto* screen = start(new new_continu());
        // Without a career the continue button is not built at all, rather than built and
        // disabled.
        EXPECT_EQ(screen->GetWidget(new_continu::Widget_continu), nullptr);
        EXPECT_NE(screen->GetWidget(new_continu::Widget_back), nullptr);
        screen->_m_quit(handlerEvent(new_continu::Widget_new));
        EXPECT_EQ(sounds.back(), 62);
        EXPECT_FALSE(enabled(screen, new_continu::Widget_ConfirmYes));
        EXPECT_EQ(next(machine), "select_palyer");
        EXPECT_EQ(select_player::NeedSelectPlayerCount, 1);
        EXPECT_EQ(select_player::PlayerStatus[4], 0);
        // The World Tour starts anew and is saved with no draw in progress.
        EXPECT_EQ(saved().career().CurOrder, gameType == 1 ? 1 : 5);
        if (gameType == 1)
        {
            EXPECT_EQ(profile().tourment.CurOrder, 1);
        }
        machine.destroy();
    }
}

TEST_F(NewOrContinue, ACareerInProgressAsksBeforeStartingAnew)
{
    mode(1);
    tourInProgress(true);
    auto* screen = start(new new_continu());
    ASSERT_NE(screen->GetWidget(new_continu::Widget_continu), nullptr);
    // The confirmation is there but hidden from input until New is tapped; its buttons and the two
    // main buttons are then enabled in turn, never together.
    EXPECT_FALSE(enabled(screen, new_continu::Widget_ConfirmBG));
    screen->_m_quit(handlerEvent(new_continu::Widget_new));
    EXPECT_EQ(pushed(machine), 0u) << "the screen stays";
    EXPECT_TRUE(enabled(screen, new_continu::Widget_ConfirmYes));
    EXPECT_FALSE(enabled(screen, new_continu::Widget_new));
    EXPECT_FALSE(enabled(screen, new_continu::Widget_continu));
    // No: the buttons come back.
    screen->_m_quit2(handlerEvent(new_continu::Widget_ConfirmNo));
    EXPECT_EQ(sounds.back(), 61);
    EXPECT_FALSE(enabled(screen, new_continu::Widget_ConfirmYes));
    EXPECT_TRUE(enabled(screen, new_continu::Widget_new));
    EXPECT_TRUE(enabled(screen, new_continu::Widget_continu));
    // The save still holds stage 3, so neither the question nor the No has touched the career.
    EXPECT_EQ(profile().tourment.CurOrder, 3);
    // Yes: a new career, written at once.
    screen->_m_quit(handlerEvent(new_continu::Widget_new));
    screen->_m_quit2(handlerEvent(new_continu::Widget_ConfirmYes));
    EXPECT_EQ(next(machine), "select_palyer");
    const record::userSetting block = profile();
    EXPECT_EQ(block.tourment.CurOrder, 1);
    EXPECT_EQ(block.tourment.NeedSelectPlayer, 1);
    // Starting anew keeps the old player id and only raises the flag that asks for a new choice,
    // so the id alone does not tell whether a player is chosen.
    EXPECT_EQ(block.tourment.ChoosePlayerID, 7);
    EXPECT_EQ(block.tourment.inDraw[0], 0);
    EXPECT_TRUE(worldtour::NeedSelectPlayer);
}

TEST_F(NewOrContinue, YesInTheTournamentNeedsANewPlayer)
{
    mode(2);
    CareerState& career = saved().career();
    career.TournamentNeedSelectPlayer = false;
    career.TournamentChoosePlayerID = 8;
    // Saved with a draw in progress, so the 0 in inDraw[1] at the end can only come from the
    // reset. Slot 0 belongs to the World Tour and slot 1 to the Tournament.
    ASSERT_TRUE(saved().saveShowMatch(true));
    auto* screen = start(new new_continu());
    screen->_m_quit(handlerEvent(new_continu::Widget_new));
    screen->_m_quit2(handlerEvent(new_continu::Widget_ConfirmYes));
    EXPECT_EQ(next(machine), "select_palyer");
    const record::userSetting block = profile();
    EXPECT_EQ(block.tourment.TournamentNeedSelectPlayer, 1);
    EXPECT_EQ(block.tourment.TournamentChoosePlayerID, 8);
    EXPECT_EQ(block.tourment.inDraw[1], 0);
}

TEST_F(NewOrContinue, ContinueInTheTournamentOpensTheDrawOfTheLastEvent)
{
    // One player on each side of the limit at 5: player 3 expects style text 201, player 6 expects
    // 203.
    for (const int player : {3, 6})
    {
        SCOPED_TRACE(player);
        mode(2);
        CareerState& career = saved().career();
        career.TournamentNeedSelectPlayer = false;
        career.TournamentChoosePlayerID = player;
        std::srand(5);
        ShowMatch::OpenTournament(403, 418, 4, player);
        ShowMatch::Win();
        const int us = ShowMatch::OurPlayerIndex;
        // The step modulo 8 gives a valid index that always differs from the saved one; 7 becomes
        // 0. If Continue kept the value in memory, the check against us would fail.
        ShowMatch::OurPlayerIndex = (us + 1) % 8; // changed after the save
        // Cleared to values that differ from the expected caption 403, so that one has to be
        // filled in again by Continue.
        Environment::Court = 0;
        Environment::MatchCaptionTextID = -1;
        auto* screen = start(new new_continu());
        screen->_m_quit(handlerEvent(new_continu::Widget_continu));
        EXPECT_EQ(next(machine), "ShowMatch");
        EXPECT_EQ(ShowMatch::OurPlayerIndex, us) << "the saved draw";
        EXPECT_EQ(ShowMatch::Match_Tree_Level, 2);
        EXPECT_EQ(Environment::Court, worldtour::MatchCourt[14]);
        EXPECT_EQ(Environment::MatchCaptionTextID, 403);
        EXPECT_EQ(ShowMatch::MatchNameTextID, 403);
        EXPECT_EQ(ShowMatch::CupAnimID, 4);
        EXPECT_EQ(Environment::MatchStyleTextID, player < 5 ? 201 : 203);
        EXPECT_EQ(Environment::MatchCityTextID, -1);
        machine.destroy();
    }
}

TEST_F(NewOrContinue, ContinueInTheWorldTourOpensTheDrawInProgressElseTheMap)
{
    mode(1);
    tourInProgress(true);
    auto* screen = start(new new_continu());
    screen->_m_quit(handlerEvent(new_continu::Widget_continu));
    EXPECT_EQ(next(machine), "ShowMatch");
    // Index 3 is the stage opened by tourInProgress. The style is 203 because player 7 lies above
    // the same limit as in the Tournament.
    EXPECT_EQ(Environment::Court, worldtour::MatchCourt[3]);
    EXPECT_EQ(Environment::MatchCaptionTextID, 413);
    EXPECT_EQ(Environment::MatchStyleTextID, 203);
    machine.destroy();

    // The same tour, saved this time without a draw in progress; that flag alone turns the target
    // from the draw to the map.
    tourInProgress(false);
    screen = start(new new_continu());
    screen->_m_quit(handlerEvent(new_continu::Widget_continu));
    EXPECT_EQ(next(machine), "worldtour");
}

TEST_F(NewOrContinue, ContinueWithoutAChosenPlayerSelectsOne)
{
    mode(1);
    tourInProgress(false);
    auto* screen = start(new new_continu());
    // Raised after the screen is built, because with the flag up beforehand there would be no
    // continue button. It shows that the handler checks the flag again when tapped.
    saved().career().NeedSelectPlayer = true; // the flag as a new career left it
    screen->_m_quit(handlerEvent(new_continu::Widget_continu));
    EXPECT_EQ(next(machine), "select_palyer");
    // The tour stood at stage 3 before the tap, so this choice resets the career just as New does.
    EXPECT_EQ(saved().career().CurOrder, 1) << "the World Tour starts anew";
}

TEST_F(NewOrContinue, BackGoesToTheMainMenuAndASecondTapDoesNothing)
{
    mode(2);
    auto* screen = start(new new_continu());
    screen->_m_quit2(handlerEvent(new_continu::Widget_back));
    EXPECT_EQ(sounds.back(), 61);
    EXPECT_EQ(pushed(machine), 1u);
    // Both handlers are tried after the leave, since New and Back arrive through different ones;
    // neither may push another screen.
    screen->_m_quit(handlerEvent(new_continu::Widget_new));
    screen->_m_quit2(handlerEvent(new_continu::Widget_back));
    EXPECT_EQ(pushed(machine), 1u);
    EXPECT_EQ(next(machine), "main_menu");
}

} // namespace
