// The singles-or-doubles choice, the player selection and the match
// settings: what each choice writes into the shared statics and the save
// file, and which screen follows.
#include "SetupScreensTest.h"

#include "base/GameClock.h"
#include "match/Environment.h"
#include "match/PlayerRoster.h"
#include "screens/single_double.h"
#include "ui/Anim2DData.h"
#include "ui/SheetIds.h"
#include "ui/Slide.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{

using setuptest::handlerEvent;

using setuptest::FakeClock;

class SinglesOrDoubles : public setuptest::SetupScreens
{
};

TEST_F(SinglesOrDoubles, TheDirectMatchDrawsDistinctPlayersAndACourt)
{
    main_menu::IsInstant = true;
    std::set<int> courts;
    // Sixty seeds, each used for singles and for doubles, give 120 draws. Seeding right before a
    // draw makes it repeatable with the same rand(), so the seed printed on a failure brings the
    // same players back.
    for (unsigned seed = 1; seed <= 60; ++seed)
        for (const bool doubles : {false, true})
        {
            std::srand(seed);
            // The previous pass left its marks in these statics. With the statuses cleared, the
            // marks found later belong to this draw, and -7 cannot be 95 + slot, so an unwritten
            // name entry stands out.
            for (int& status : select_player::PlayerStatus)
                status = 0;
            for (int& text : Environment::PlayerNameTextID)
                text = -7;
            // These start away from the 2 and 1 expected later, so a direct match that kept the
            // old games and sets would fail.
            setting::CurChoice[1] = 5;
            setting::CurChoice[2] = 0;
            select_player::startSelection(doubles ? 4 : 2);
            single_double::prepareDirectMatch(doubles);

            const int count = doubles ? 4 : 2;
            EXPECT_EQ(select_player::SelectPlayerStep, count);
            std::set<int> chosen;
            // The mark is the step plus 2: the first player drawn gets 2, the fourth 5. The name
            // id is 95 plus the slot, so slot 3 is named by text 98. A slot drawn twice would
            // leave the set smaller than the count.
            for (int step = 0; step < count; ++step)
            {
                const int slot = select_player::CurPlayer[step];
                ASSERT_GE(slot, 0);
                ASSERT_LT(slot, 5);
                chosen.insert(slot);
                EXPECT_EQ(select_player::PlayerStatus[slot], step + 2);
                EXPECT_EQ(Environment::PlayerNameTextID[step], 95 + slot);
            }
            EXPECT_EQ(chosen.size(), static_cast<std::size_t>(count)) << seed;
            for (int i = count; i < 4; ++i)
                EXPECT_EQ(Environment::PlayerNameTextID[i], -7) << "no name where none plays";
            // The four ids are compared in singles too: the two that no player fills must still be
            // copies of what CurPlayer holds.
            const int ids[] = {show_player::Player1ID, show_player::Player2ID,
                               show_player::Player3ID, show_player::Player4ID};
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(ids[i], select_player::CurPlayer[i]);
                EXPECT_EQ(Environment::PlayerModule[i], select_player::CurPlayer[i]);
            }
            EXPECT_EQ(setting::CurChoice[1], 2);
            EXPECT_EQ(setting::CurChoice[2], 1);
            EXPECT_EQ(Environment::MatchStyleTextID, doubles ? 206 : 205);
            EXPECT_EQ(Environment::MatchCaptionTextID, 34);
            ASSERT_GE(Environment::Court, 0);
            ASSERT_LT(Environment::Court, 7);
            EXPECT_EQ(Environment::MatchCityTextID,
                      single_double::kCourtCountryText[Environment::Court] - 1);
            courts.insert(Environment::Court);
        }
    // A court index lies between 0 and 6, so seven distinct values mean that each court came up at
    // least once in the 120 draws.
    EXPECT_EQ(courts.size(), 7u);
}

TEST_F(SinglesOrDoubles, TheSetUpMatchOnlyStartsANewSelection)
{
    // Slot 3 carries a selection mark, 5, and must return to 0. Slot 4 carries 1, which lies below
    // the marks 2 to 5, and must survive. The 9 in PlayerModule shows that this route assigns no
    // players yet.
    select_player::PlayerStatus[3] = 5;
    select_player::PlayerStatus[4] = 1;
    select_player::SelectPlayerStep = 4;
    Environment::PlayerModule[0] = 9;
    auto* screen = start(new single_double());
    screen->_m_quit(handlerEvent(single_double::Widget_double));
    EXPECT_EQ(next(machine), "select_palyer");
    EXPECT_TRUE(matchmodel::MRConfigManager::getDefault().doublePlay);
    EXPECT_EQ(select_player::SelectPlayerStep, 0);
    EXPECT_EQ(select_player::NeedSelectPlayerCount, 4);
    EXPECT_EQ(select_player::PlayerStatus[3], 0);
    EXPECT_EQ(select_player::PlayerStatus[4], 1) << "only the statuses of a selection";
    EXPECT_EQ(Environment::PlayerModule[0], 9);
}

TEST_F(SinglesOrDoubles, AReleaseAfterThePushDoesNothing)
{
    main_menu::IsInstant = true;
    auto* screen = start(new single_double());
    // The first answer pushes main_game, but events can still reach the screen afterwards. The
    // next two, one for the other button and one for the second quit handler, may not push again,
    // switch to doubles or draw another court.
    screen->_m_quit(handlerEvent(single_double::Widget_single));
    EXPECT_EQ(pushed(machine), 1u);
    const int court = Environment::Court;
    screen->_m_quit(handlerEvent(single_double::Widget_double));
    screen->_m_quit2(handlerEvent(0));
    EXPECT_EQ(pushed(machine), 1u);
    EXPECT_EQ(next(machine), "main_game");
    EXPECT_FALSE(matchmodel::MRConfigManager::getDefault().doublePlay);
    EXPECT_EQ(Environment::Court, court);
}

TEST_F(SinglesOrDoubles, ButtonsCarryTheirLabelsAndTheTitleTheMatchKind)
{
    for (const bool instant : {true, false})
    {
        main_menu::IsInstant = instant;
        auto* screen = new single_double();
        machine.push(screen, false);
        frame();
        UIWidgetAnimator* title = screen->GetAnimator(single_double::Widget_title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->m_align, 17);
        // Each state has its own clip with its own text list, so the title must be in each of them
        // to stay visible when the state changes.
        for (auto& [state, clip] : title->m_clips)
            EXPECT_EQ(clip->m_texts.back(), std::make_pair(45, instant ? 34 : 39));
        UIWidgetAnimator* doubles = screen->GetAnimator(single_double::Widget_double);
        const CAnimation2D* touch = doubles->GetStateAnimation2D(UIWidgetAnimator::Touch);
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->m_frames[0], std::make_pair(sheet::kInterface2, 20));
        const CAnimation2D* idle = doubles->GetStateAnimation2D(UIWidgetAnimator::Default);
        EXPECT_EQ(idle->m_frames[0], std::make_pair(sheet::kInterface2, 21));
        EXPECT_EQ(idle->m_texts.back(), std::make_pair(50, 206));
        // The label is drawn last, over the button's coloured bar.
        const Anim2DChanle& label = *idle->m_data->ChildChanles.back();
        EXPECT_EQ(label.AnchorFlags, 72);
        EXPECT_FLOAT_EQ(label.Keys[0]->X, -98.0f);
        EXPECT_FLOAT_EQ(label.Keys[0]->Y, 29.0f);
        // The singles button fades in six ticks behind.
        EXPECT_FLOAT_EQ(
            screen->GetAnimator(single_double::Widget_single)->GetStateAnimation2D(0)->m_time,
            doubles->GetStateAnimation2D(0)->m_time - 6.0f);
        screen->_m_quit2(handlerEvent(0));
        EXPECT_EQ(next(machine), "main_menu");
        machine.destroy();
    }
}

class PlayerSelection : public setuptest::SetupScreens
{
protected:
    void TearDown() override
    {
        // A FakeClock lives on the stack of the test that installs it, so the global pointer must
        // be cleared before later code reads the clock through it.
        setGameClock(nullptr);
        Environment::GameMode = 0;
        SetupScreens::TearDown();
    }
    // Frames until the wheel stops at its target.
    void settle(select_player& screen)
    {
        // The cap of 120 frames turns a wheel that does not arrive into a failure instead of an
        // endless loop. The ASSERT returns from this helper alone, so the calling test runs on
        // after it.
        for (int i = 0; i < 120 && screen.targetSlot() != -1; ++i)
            frame();
        ASSERT_EQ(screen.targetSlot(), -1);
    }
    int title(select_player& screen)
    {
        return screen.GetAnimator(select_player::Widget_title)
            ->GetStateAnimation2D(UIWidgetAnimator::Default)
            ->m_texts[0]
            .second;
    }
    void ok(select_player& screen) { screen._m_quit(handlerEvent(select_player::Widget_ok)); }
    void back(select_player& screen) { screen._m_quit(handlerEvent(select_player::Widget_back)); }
};

TEST_F(PlayerSelection, TheTitleFollowsTheCountAndTheStep)
{
    const int singles[] = {55, 57};
    const int doubles[] = {55, 57, 56, 57};
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(select_player::titleText(2, step), singles[step]);
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(select_player::titleText(4, step), doubles[step]);
    EXPECT_EQ(select_player::titleText(1, 0), 55);
}

TEST_F(PlayerSelection, SinglesChooseTwoPlayersThenOpenTheCourtSelection)
{
    // A leftover third player. Singles do not overwrite it, yet it must turn up in Player3ID,
    // since the ids are copied from CurPlayer whether or not a step was used.
    select_player::CurPlayer[2] = 7;
    auto* screen = start(new select_player());
    EXPECT_EQ(screen->currentSlot(), 0);
    EXPECT_EQ(title(*screen), 55);
    ok(*screen);
    EXPECT_EQ(select_player::PlayerStatus[0], 2);
    EXPECT_EQ(select_player::SelectPlayerStep, 1);
    EXPECT_EQ(screen->targetSlot(), 1);
    EXPECT_EQ(screen->wheelPainter()->m_icons[0], 84);
    EXPECT_EQ(title(*screen), 57);
    settle(*screen);
    EXPECT_EQ(screen->currentSlot(), 1);
    // Ten slots share the circle, 36 degrees each, so slot 1 stands at 36 and slot 9 at 324.
    EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), 36.0f);
    // A taken player cannot be chosen twice.
    ok(*screen);
    // The second choice reaches the count of two, so the screen quits and assigns the players. The
    // next state is named select_palyer, as it is after single_double, so the name alone does not
    // tell those two steps apart.
    EXPECT_TRUE(screen->isQuitting());
    EXPECT_EQ(next(machine), "select_palyer");
    EXPECT_EQ(show_player::Player1ID, 0);
    EXPECT_EQ(show_player::Player2ID, 1);
    EXPECT_EQ(show_player::Player3ID, 7) << "whatever the third step held";
    EXPECT_EQ(select_player::PlayerStatus[1], 3);
}

TEST_F(PlayerSelection, DoublesMarkTheirPlayersInChoiceOrder)
{
    select_player::startSelection(4);
    auto* screen = start(new select_player());
    // The first entry is the title after the first choice, so the list begins with step 1. The
    // fourth choice completes the selection, so the last pass neither reads a title nor waits for
    // a turn.
    const int titles[] = {57, 56, 57};
    for (int step = 0; step < 4; ++step)
    {
        ok(*screen);
        if (step < 3)
        {
            EXPECT_EQ(title(*screen), titles[step]);
            settle(*screen);
        }
    }
    // Each choice turns the wheel to the next slot, so the slots are taken as 0, 1, 2, 3 and the
    // loop index is slot and choice order at once: slot 2 has status 4 and icon 86. Slot 4 keeps
    // -1, no icon.
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(select_player::PlayerStatus[slot], slot + 2);
        EXPECT_EQ(screen->wheelPainter()->m_icons[static_cast<std::size_t>(slot)], 84 + slot);
    }
    EXPECT_EQ(screen->wheelPainter()->m_icons[4], -1);
    EXPECT_EQ(Environment::PlayerModule[3], 3);
}

TEST_F(PlayerSelection, TheMarksFollowTheLanguage)
{
    // The Japanese marks lie 25 frames further on, which makes the first one 109. Text is one
    // shared object, so the language is put back at the end.
    Text::getInstance()->language = Text::JAPANESE;
    auto* screen = start(new select_player());
    ok(*screen);
    EXPECT_EQ(screen->wheelPainter()->m_icons[0], 84 + 25);
    Text::getInstance()->language = Text::ENGLISH;
}

TEST_F(PlayerSelection, BackUndoesAChoiceThenLeavesToSinglesOrDoubles)
{
    auto* screen = start(new select_player());
    ok(*screen);
    settle(*screen);
    // With one choice made, back takes it away: step, status, icon and title return to the start
    // and the wheel heads for slot 0, but nothing is pushed. The second back finds step 0 and
    // leaves, without waiting for the turn to end.
    back(*screen);
    EXPECT_EQ(select_player::SelectPlayerStep, 0);
    EXPECT_EQ(select_player::PlayerStatus[0], 0);
    EXPECT_EQ(screen->targetSlot(), 0);
    EXPECT_EQ(screen->wheelPainter()->m_icons[0], -1);
    EXPECT_EQ(title(*screen), 55);
    EXPECT_EQ(pushed(machine), 0u);
    back(*screen);
    EXPECT_EQ(next(machine), "single_double");
}

TEST_F(PlayerSelection, BackLeavesByGameType)
{
    const std::pair<int, const char*> routes[] = {{1, "new_continu"}, {2, "main_menu"}};
    for (const auto& [type, name] : routes)
    {
        main_menu::EnterGameType = type;
        select_player::startSelection(1);
        auto* screen = start(new select_player());
        back(*screen);
        EXPECT_EQ(next(machine), name);
        machine.destroy();
    }
}

TEST_F(PlayerSelection, ANewInstanceAfterTheNextScreenWentBackUndoesTheLastChoice)
{
    // The choices live in statics and outlast the destroyed screen. A new screen that finds a step
    // above 0 takes the last choice back: step 2 becomes 1, and slot 1 loses its mark and is in
    // front again. Other tests use this to open on a given slot, by setting CurPlayer[0] and step
    // 1.
    auto* first = start(new select_player());
    ok(*first);
    settle(*first);
    ok(*first);
    machine.destroy();
    auto* again = start(new select_player());
    EXPECT_EQ(select_player::SelectPlayerStep, 1);
    EXPECT_EQ(select_player::PlayerStatus[0], 2);
    EXPECT_EQ(select_player::PlayerStatus[1], 0);
    EXPECT_EQ(again->currentSlot(), 1);
    EXPECT_EQ(title(*again), 57);
    EXPECT_EQ(again->wheelPainter()->m_icons[0], 84);
}

TEST_F(PlayerSelection, NetworkRolesMarkTheirPlayerAndHandOverToTheMenu)
{
    Environment::GameMode = 1;
    main_menu::EnterGameType = 3;
    setuptest::FakeMenu menu;
    for (const int role : {kOnlineHostChoosing, kOnlineJoinerChoosing})
    {
        menu.state = role;
        menu.calls.clear();
        select_player::startSelection(1);
        auto* screen = start(new select_player(&menu, role));
        ok(*screen);
        // The host's player is marked as the first, 2, and the joiner's as the second, 3, although
        // each is the one choice on its own screen and lands in Player1ID. The host pushes the
        // next screen on the menu's machine; the joiner just tells the menu.
        EXPECT_EQ(select_player::PlayerStatus[0], role == kOnlineHostChoosing ? 2 : 3);
        if (role == kOnlineHostChoosing)
        {
            EXPECT_TRUE(menu.calls.empty());
            EXPECT_EQ(next(menu.machine), "select_palyer");
            EXPECT_EQ(pushed(machine), 0u) << "not on the game's machine";
        }
        else
            EXPECT_EQ(menu.calls, std::vector<std::string>{"join next"});
        EXPECT_EQ(show_player::Player1ID, 0);
        machine.destroy();
        menu.machine.destroy();
    }
    select_player::startSelection(1);
    auto* screen = start(new select_player(&menu, kOnlineJoinerChoosing));
    menu.calls.clear();
    back(*screen);
    EXPECT_EQ(menu.calls, std::vector<std::string>{"back"});
}

TEST_F(PlayerSelection, ASingleChoiceIsPairedWithAPlayerOfItsGroup)
{
    setuptest::FakeMenu menu;
    std::set<int> opponents;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::srand(seed);
        select_player::startSelection(1);
        // Step 1 with 7 in CurPlayer makes the new screen take that choice back and open with slot
        // 7 in front, so the wheel need not be turned there.
        select_player::CurPlayer[0] = 7;
        select_player::SelectPlayerStep = 1;
        auto* screen = start(new select_player(&menu, kOnlineHostChoosing));
        ASSERT_EQ(screen->currentSlot(), 7);
        ok(*screen);
        EXPECT_EQ(show_player::Player1ID, 7);
        EXPECT_GE(show_player::Player2ID, 5);
        EXPECT_LT(show_player::Player2ID, 10);
        EXPECT_EQ(Environment::PlayerModule[1], show_player::Player2ID);
        opponents.insert(show_player::Player2ID);
        machine.destroy();
        menu.machine.destroy();
    }
    // The opponents lie between 5 and 9. Five distinct values mean that the draw covers that whole
    // group, slot 7 itself included.
    EXPECT_EQ(opponents.size(), 5u);
}

TEST_F(PlayerSelection, TheCareerStartsKeepTheChoiceInTheProfile)
{
    // Set once for both passes: on opening the screen takes the choice back, from step 1 to 0, and
    // OK brings the step to 1 again with 6 still in CurPlayer. The second pass therefore starts
    // from the same state.
    select_player::CurPlayer[0] = 6;
    select_player::SelectPlayerStep = 1;
    for (const int type : {1, 2})
    {
        main_menu::EnterGameType = type;
        select_player::NeedSelectPlayerCount = 1;
        show_player::Player1ID = -3;
        auto* screen = start(new select_player());
        ASSERT_EQ(screen->currentSlot(), 6);
        ok(*screen);
        EXPECT_EQ(next(machine), type == 1 ? "worldtour" : "ShowMatch");
        // Loading into a fresh object checks what reached the save, not just the copy in memory.
        // The two game types write separate fields of the same tourment block.
        record::userSetting profile;
        ASSERT_TRUE(saved().load(-1, profile));
        if (type == 1)
        {
            EXPECT_EQ(profile.tourment.ChoosePlayerID, 6);
            EXPECT_EQ(profile.tourment.NeedSelectPlayer, 0);
            EXPECT_FALSE(saved().career().NeedSelectPlayer);
        }
        else
        {
            EXPECT_EQ(profile.tourment.TournamentChoosePlayerID, 6);
            EXPECT_EQ(profile.tourment.TournamentNeedSelectPlayer, 0);
        }
        EXPECT_EQ(show_player::Player1ID, -3) << "a career assigns no match players";
        machine.destroy();
    }
}

TEST_F(PlayerSelection, ACompletedSelectionOfAnotherGameTypeReturnsToTheMainMenu)
{
    main_menu::EnterGameType = 3;
    select_player::startSelection(1);
    auto* screen = start(new select_player());
    ok(*screen);
    EXPECT_EQ(next(machine), "main_menu");
}

TEST_F(PlayerSelection, AShortTapTurnsToTheNextPlayerALongerPressSnaps)
{
    FakeClock clock;
    setGameClock(&clock);
    auto* screen = start(new select_player());
    // Puts a touch down, moves the clock by hand and releases. The release is a copy of the press,
    // time stamp included, so the length of the press has to come from the game clock.
    const auto press = [&](int x, irr::u32 heldMs)
    {
        Event down = handlerEvent(select_player::Widget_AutoRoll);
        down.type = 1;
        down.x = x;
        down.time = static_cast<irr::s32>(clock.now);
        screen->_m_autoroll(down);
        clock.now += heldMs;
        Event up = down;
        up.type = 16;
        screen->_m_autoroll(up);
    };
    // A press of 240 ms still counts as a tap, 241 ms does not. The place touched gives the
    // direction: x 420 turns from slot 0 to 1, x 60 back from 1 to 0.
    press(420, 240);
    EXPECT_EQ(screen->targetSlot(), 1);
    settle(*screen);
    press(60, 240);
    EXPECT_EQ(screen->targetSlot(), 0);
    settle(*screen);
    press(60, 241);
    EXPECT_EQ(screen->targetSlot(), -1) << "a hold sets no target";
}

TEST_F(PlayerSelection, HoldingTurnsAtSeventyFiveDegreesASecondAndSnapsOnRelease)
{
    FakeClock clock;
    setGameClock(&clock);
    auto* screen = start(new select_player());
    Event down = handlerEvent(select_player::Widget_AutoRoll);
    down.type = 1;
    down.x = 400;
    down.time = static_cast<irr::s32>(clock.now);
    screen->_m_autoroll(down);
    // Thirty frames make one second, which takes the wheel to 75 degrees. As 75 / 36 is a little
    // over 2, slot 2 is in front and the release snaps to 2 * 36 = 72.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(screen->wheel()->GetValue(), 75.0f, 0.01f);
    EXPECT_EQ(screen->currentSlot(), 2);
    // This is well past the 240 ms of a tap, so the release snaps instead of turning to a
    // neighbour. Type 18 ends the press as 16 does.
    clock.now += 1000;
    Event up = down;
    up.type = 18;
    screen->_m_autoroll(up);
    EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), 72.0f);
    EXPECT_FALSE(screen->pressed());
    frame();
    EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), 72.0f);
}

TEST_F(PlayerSelection, TheTurnTakesTheShortWayAndStopsWithinFourAndAHalfDegrees)
{
    // The screen opens on slot 9, at 324 degrees. The target, slot 0, is 36 degrees ahead across
    // the seam but 324 behind, which tells the short way from the long one.
    select_player::CurPlayer[0] = 9;
    select_player::SelectPlayerStep = 1;
    auto* screen = start(new select_player());
    ASSERT_FLOAT_EQ(screen->wheel()->GetValue(), 324.0f);
    ok(*screen);
    ASSERT_EQ(screen->targetSlot(), 0);
    // Whatever the caller passes: the frame's own length counts.
    machine.update(5.0f);
    EXPECT_NEAR(screen->wheel()->GetValue(), 324.0f + 36.0f / 5.0f, 0.01f);
    float last = screen->wheel()->GetValue();
    int frames = 1;
    while (screen->targetSlot() != -1 && frames < 60)
    {
        frame();
        ++frames;
        const float now = screen->wheel()->GetValue();
        // The checks are skipped on the frame that arrives, because the angle then drops from near
        // 360 to 0 and would look like a step back. The cap of 60 frames ends the loop if the
        // wheel does not arrive.
        if (screen->targetSlot() != -1)
        {
            EXPECT_GT(now, last) << "never back through 180";
            EXPECT_GE(std::fabs(360.0f - now), 4.5f);
        }
        last = now;
    }
    EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), 0.0f);
    EXPECT_EQ(screen->currentSlot(), 0);
}

TEST_F(PlayerSelection, TheInfoPanelShowsThePlayerInFront)
{
    auto* screen = start(new select_player());
    const auto bars = [&]
    {
        std::vector<float> values;
        for (int k = 0; k < 5; ++k)
            values.push_back(
                static_cast<ui::Slide*>(screen->GetWidget(select_player::Slide0 + k))->m_value);
        return values;
    };
    EXPECT_EQ(bars(), (std::vector<float>{85, 95, 80, 60, 70}));
    // Choosing slot 0 turns the wheel to slot 1, and the panel follows the wheel, not the choice.
    // Bars, flag and country must then be those of slot 1.
    ok(*screen);
    settle(*screen);
    EXPECT_EQ(bars(), (std::vector<float>{75, 85, 80, 95, 60}));
    const CAnimation2D* info = screen->GetAnimator(select_player::Widget_info)
                                   ->GetStateAnimation2D(UIWidgetAnimator::Default);
    EXPECT_EQ(info->m_frames[2], std::make_pair(sheet::kSelection2, roster::kFlagFrame[1]));
    EXPECT_EQ(info->m_texts[0], std::make_pair(47, roster::kCountryText[1]));
    EXPECT_EQ(info->m_painters.size(), 7u);
}

class MatchSettings : public setuptest::SetupScreens
{
protected:
    void step(setting& screen, int row, int direction)
    {
        Event event = handlerEvent(row);
        if (direction > 0)
            screen._m_right(event);
        else
            screen._m_left(event);
    }
};

TEST_F(MatchSettings, TheArrowsWrapAtBothEnds)
{
    struct Wrap
    {
        int row, from, direction, to;
    };
    // Rows 0 and 2 have three values, row 1 has six. A step below 0 gives the last value and a
    // step above the last gives 0; the two final entries are plain steps without a wrap.
    const Wrap table[] = {{0, 0, -1, 2}, {0, 2, 1, 0}, {1, 0, -1, 5}, {1, 5, 1, 0},
                          {2, 0, -1, 2}, {2, 2, 1, 0}, {1, 2, 1, 3},  {3, 1, -1, 0}};
    for (const Wrap& w : table)
        EXPECT_EQ(setting::stepped(w.row, w.from, w.direction), w.to) << w.row << " " << w.from;
}

TEST_F(MatchSettings, TheDefaultsGiveThreeGamesThreeSetsAndServerZero)
{
    auto* screen = start(new setting());
    EXPECT_EQ(setting::CurChoice[0], 0);
    EXPECT_EQ(setting::gamesPerSet(setting::CurChoice[1]), 3);
    EXPECT_EQ(setting::setsPerMatch(setting::CurChoice[2]), 3);
    EXPECT_EQ(setting::CurChoice[3], 0);
    // The panels stand 74 apart, at y 41, 115 and 189. Row 3 has a value in CurChoice but no
    // panel.
    for (int row = 0; row < 3; ++row)
    {
        ASSERT_NE(screen->GetWidget(setting::Widget_panel + row), nullptr) << row;
        EXPECT_EQ(screen->GetWidget(setting::Widget_panel + row)->m_pos.Y, 78 + 74 * row - 37);
    }
    EXPECT_EQ(screen->GetWidget(setting::Widget_panel + 3), nullptr);
    const CAnimation2D* games = screen->GetAnimator(setting::Widget_panel + 1)
                                    ->GetStateAnimation2D(UIWidgetAnimator::Default);
    EXPECT_EQ(games->m_texts, (std::vector<std::pair<int, int>>{{font::kMenuGreenBlueBig, 194},
                                                                {font::kMidBlue, 238}}));
}

TEST_F(MatchSettings, EveryPressIsKeptInTheProfileAndTheHeaderIsNotWritten)
{
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    header.musicVolume = 33;
    ASSERT_TRUE(saved().save(header));
    const std::vector<std::uint8_t> before = bytes();
    auto* screen = start(new setting());
    // The header on disk changes behind the screen; a header write would
    // put the screen's copy back.
    std::vector<std::uint8_t> changed = before;
    // XOR with a non-zero value changes byte 20 whatever it held. The byte has to lie inside the
    // header, the part compared at the end, or a header write would go unnoticed.
    changed[20] ^= 0x5A;
    writeBytes(changed);
    // From the defaults 0, 2, 1, 0 these steps give 2, 3, 2, 0: row 1 goes up to 3, row 0 wraps
    // from 0 to 2 and row 2 goes up to 2.
    step(*screen, 1, 1);
    step(*screen, 0, -1);
    step(*screen, 2, 1);
    record::userSetting profile;
    ASSERT_TRUE(saved().load(-1, profile));
    EXPECT_EQ(
        std::vector<int>(profile.lastInstantSettingChoice, profile.lastInstantSettingChoice + 4),
        (std::vector<int>{2, 3, 2, 0}));
    EXPECT_EQ(saved().career().GameHardEsayType, 2);
    const std::vector<std::uint8_t> after = bytes();
    ASSERT_EQ(after.size(), changed.size());
    EXPECT_TRUE(std::equal(changed.begin(), changed.begin() + record::kHeaderSize, after.begin()));
    const CAnimation2D* games = screen->GetAnimator(setting::Widget_panel + 1)
                                    ->GetStateAnimation2D(UIWidgetAnimator::Change);
    EXPECT_EQ(games->m_texts[1], std::make_pair(45, 239));
    EXPECT_EQ(screen->GetAnimator(setting::Widget_panel + 1)->m_state, UIWidgetAnimator::Change);
}

TEST_F(MatchSettings, AMultiplayerOwnerSetsOnlyTheMatchLengthInItsOwnSet)
{
    // Passing an owner makes the screen work on the multiplayer set, so the 4 stored there must
    // turn up in CurChoice. Row 0 gets no panel, and rows 1 and 2 each move up one place, to y 41
    // and 115.
    saved().career().LastMultiSettingChoice[1] = 4;
    setuptest::FakeMenu menu;
    auto* screen = start(new setting(&menu));
    EXPECT_EQ(setting::CurChoice[1], 4);
    EXPECT_EQ(screen->GetWidget(setting::Widget_panel + 0), nullptr);
    EXPECT_EQ(screen->GetWidget(setting::Widget_panel + 1)->m_pos.Y, 78 - 37);
    EXPECT_EQ(screen->GetWidget(setting::Widget_panel + 2)->m_pos.Y, 152 - 37);
    // Row 2 goes from 1 to 0 in the multiplayer set, while the instant set still reads 0, 2, 1, 0:
    // a press for one kind of match must not leak into the other.
    step(*screen, 2, -1);
    record::userSetting profile;
    ASSERT_TRUE(saved().load(-1, profile));
    EXPECT_EQ(profile.lastMultiSettingChoice[1], 4);
    EXPECT_EQ(profile.lastMultiSettingChoice[2], 0);
    EXPECT_EQ(
        std::vector<int>(profile.lastInstantSettingChoice, profile.lastInstantSettingChoice + 4),
        (std::vector<int>{0, 2, 1, 0}));
    screen->_m_quit(handlerEvent(setting::Widget_ok));
    EXPECT_EQ(menu.calls, std::vector<std::string>{"create next"});
    EXPECT_EQ(pushed(machine), 0u);
}

TEST_F(MatchSettings, OkNamesThePlayersOfTheMatch)
{
    for (const bool doubles : {false, true})
    {
        matchmodel::MRConfigManager::getDefault().doublePlay = doubles;
        show_player::Player1ID = 3;
        show_player::Player2ID = 8;
        show_player::Player3ID = 1;
        show_player::Player4ID = 5;
        // Name ids are 95 plus the player id: 3, 8, 1 and 5 give 98, 103, 96 and 100. In singles
        // the last two entries must keep the -7, although Player3ID and Player4ID are set.
        for (int& text : Environment::PlayerNameTextID)
            text = -7;
        auto* screen = start(new setting());
        screen->_m_quit(handlerEvent(setting::Widget_ok));
        EXPECT_EQ(next(machine), "main_game");
        EXPECT_EQ(Environment::MatchCaptionTextID, 39);
        EXPECT_EQ(Environment::MatchStyleTextID, doubles ? 206 : 205);
        EXPECT_EQ(Environment::PlayerNameTextID[0], 98);
        EXPECT_EQ(Environment::PlayerNameTextID[1], 103);
        EXPECT_EQ(Environment::PlayerNameTextID[2], doubles ? 96 : -7);
        EXPECT_EQ(Environment::PlayerNameTextID[3], doubles ? 100 : -7);
        machine.destroy();
    }
}

TEST_F(MatchSettings, BackOpensTheCourtSelectionWhereTheOwnerRuns)
{
    setuptest::FakeMenu menu;
    auto* screen = start(new setting(&menu));
    screen->_m_quit(handlerEvent(setting::Widget_back));
    EXPECT_EQ(next(menu.machine), "select_palyer");
    EXPECT_EQ(pushed(machine), 0u);
    menu.machine.destroy();
}

} // namespace
