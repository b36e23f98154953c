// The court selection: the wheel's taps and holds, the information panel of
// the court in front, the court handed on to the match, the two ways out in
// both flows, and the screens that lead to it.
#include "SetupScreensTest.h"

#include "../../common/LogCapture.h"

#include "StringTableWriter.h"
#include "base/GameClock.h"
#include "base/Json.h"
#include "match/Environment.h"
#include "screens/court_select.h"
#include "screens/main_game.h"
#include "ui/Anim2DData.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

#include <cmath>
#include <cstring>

namespace
{

using setuptest::handlerEvent;

using setuptest::FakeClock;

// The turn from one court to the next in degrees, about 51.43. Court n is in front when the wheel
// stands at n times this value.
constexpr float kStep = 360.0f / 7.0f;

// Runs the court selection against a clock the test moves by hand and records the menu sounds by
// id. The handlers are called directly with made-up events, so no real input is needed.
class CourtSelection : public setuptest::SetupScreens
{
protected:
    void SetUp() override
    {
        SetupScreens::SetUp();
        // The length of a press is measured on this clock, so a test can hold for an exact number
        // of milliseconds.
        setGameClock(&clock);
        // The list is static and keeps its contents from one test to the next, so it is emptied
        // before the observer is set. The observer captures nothing and therefore cannot use a
        // member of the fixture.
        sounds().clear();
        menuSoundObserver = [](int sound) { sounds().push_back(sound); };
        // With -1 as the start value a test can tell a court or city the screen has stored from
        // one it left alone.
        Environment::Court = -1;
        Environment::MatchCityTextID = -1;
    }
    void TearDown() override
    {
        // The observer, the clock and the text language are global. The clock is a member of this
        // fixture, so the global pointer to it must be gone before the fixture is destroyed.
        menuSoundObserver = nullptr;
        setGameClock(nullptr);
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        SetupScreens::TearDown();
    }

    // A press on the background at x, held for heldMs, then released.
    void press(court_select& screen, int x, irr::u32 heldMs)
    {
        Event down = handlerEvent(court_select::Widget_AutoRoll);
        // Type 1 starts a press; type 16, and 18 in the holding test, end it.
        down.type = 1;
        down.x = x;
        down.y = 280;
        down.time = static_cast<irr::s32>(clock.now);
        screen._m_autoroll(down);
        // Just the clock moves here and no frame runs, so the wheel has not turned when the
        // release arrives. The release event keeps the time of the press, so the length can come
        // from the clock alone.
        clock.now += heldMs;
        Event up = down;
        up.type = 16;
        screen._m_autoroll(up);
    }
    // Frames until the wheel has reached its target.
    void settle(court_select& screen)
    {
        // The limit of 120 frames turns a wheel that never arrives into a failed check instead of
        // an endless loop. A target of -1 means that no ease is running.
        for (int i = 0; i < 120 && screen.targetCourt() != -1; ++i)
            frame();
        ASSERT_EQ(screen.targetCourt(), -1);
    }
    // The wheel dragged to a court.
    static void dragTo(court_select& screen, int court)
    {
        // Setting the value does not by itself tell the screen; the scroll handler called next
        // makes it take over the court and refill the panel.
        screen.wheel()->SetValue(kStep * static_cast<float>(court));
        screen._m_scroll(handlerEvent(court_select::Widget_WheelChoice));
    }
    static const CAnimation2D& infoClip(court_select& screen, int state)
    {
        return *screen.GetAnimator(court_select::Widget_info)->GetStateAnimation2D(state);
    }
    // Writes a menu table for one language that is empty except for text 533, the word for the
    // capacity. The size of 534 is the smallest that makes this index valid.
    void writeMenuTable(const std::string& code, const std::u16string& capacity)
    {
        std::vector<std::u16string> strings(534);
        strings[533] = capacity;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(writers::encodeStringTable(strings, bytes, error)) << error;
        data.write("STR_Menu_FULL." + code + ".bin", bytes);
    }

    // A static inside a function, so that the observer can reach it without an object.
    static std::vector<int>& sounds()
    {
        static std::vector<int> played;
        return played;
    }

    FakeClock clock;
};

TEST_F(CourtSelection, TheWheelStartsOnCourtFourWithSevenCourts)
{
    auto* screen = start(new court_select());
    // The player selection uses this same name, spelling included. Tests that need to tell the two
    // screens apart therefore check the type of the current state as well.
    EXPECT_EQ(screen->getName(), std::string("select_palyer"));
    EXPECT_EQ(court_select::s_instance, screen);
    EXPECT_EQ(screen->currentCourt(), 4);
    ui::WheelChoice* wheel = screen->wheel();
    EXPECT_FLOAT_EQ(wheel->m_step, kStep);
    // Four steps of about 51.43 degrees, so the wheel starts at about 205.71.
    EXPECT_FLOAT_EQ(wheel->GetValue(), 4 * kStep);
    EXPECT_NEAR(wheel->m_dragScale, 234.55f, 0.01f);
    const WheelChoicePainter& painter = *screen->wheelPainter();
    EXPECT_EQ(painter.ring().size(), 7u);
    EXPECT_EQ(painter.m_frameSprite, sheet::kSelection2);
    EXPECT_EQ(painter.m_iconSprite, -1);
    // Frames are listed by court and are not in rising order: courts 3 and 4 use 75 and 73. The
    // picture for the court in front is the frame just before the one used when the court stands
    // aside, such as 65 and 66 for court 0.
    EXPECT_EQ(painter.m_currentFrames, (std::vector<int>{65, 67, 71, 75, 73, 77, 79}));
    EXPECT_EQ(painter.m_frames, (std::vector<int>{66, 68, 72, 76, 74, 78, 80}));
    EXPECT_EQ(painter.m_overlayFrames, std::vector<int>(7, 64));
    EXPECT_EQ(painter.m_currentOverlayFrames, std::vector<int>(7, 63));
    EXPECT_EQ(painter.m_labels, std::vector<int>(7, -1));
}

TEST_F(CourtSelection, AQuickTapEasesOneCourtAroundTheWheel)
{
    struct Tap
    {
        int from, x, to;
    };
    // The side of the screen decides the direction: x from 241 goes to the next court, x up to 240
    // to the previous one. The first two rows cross the ends of the list, 6 to 0 and 0 to 6.
    const Tap taps[] = {{6, 300, 0}, {0, 100, 6}, {4, 241, 5}, {4, 240, 3}, {3, 470, 4}};
    for (const Tap& tap : taps)
    {
        auto* screen = start(new court_select());
        dragTo(*screen, tap.from);
        ASSERT_EQ(screen->currentCourt(), tap.from);
        press(*screen, tap.x, 200);
        EXPECT_EQ(screen->targetCourt(), tap.to) << tap.from << " at x " << tap.x;
        settle(*screen);
        EXPECT_EQ(screen->currentCourt(), tap.to);
        EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), kStep * static_cast<float>(tap.to))
            << "snapped onto the court";
        // Each row gets a new screen, so no target or press is left over from the row before.
        machine.destroy();
    }
}

TEST_F(CourtSelection, TheEaseTakesTheShortWayAndSnapsWithinAnEighthOfAStep)
{
    auto* screen = start(new court_select());
    // From court 6 the next one is court 0. The short way is one step forward through 360 and not
    // six steps back.
    dragTo(*screen, 6);
    press(*screen, 400, 100);
    // A fifth of the way each tick, whatever length the caller passes.
    machine.update(3.0f);
    // The wheel starts at 308.57 and has 51.43 to go, so the first tick brings it to about 318.86.
    EXPECT_NEAR(screen->wheel()->GetValue(), 6 * kStep + kStep / 5.0f, 0.01f);
    float last = screen->wheel()->GetValue();
    for (int i = 0; i < 60 && screen->targetCourt() != -1; ++i)
    {
        frame();
        const float now = screen->wheel()->GetValue();
        // On the snap the value drops from just under 360 to 0, so the comparison with the last
        // value below no longer applies.
        if (screen->targetCourt() == -1)
            break;
        EXPECT_GT(now, last) << "forward through 360, never back";
        // An eighth of a step is 360 / 56, about 6.43 degrees. The gap shrinks by a fifth each
        // tick, from 41.14 down to 8.63, 6.90 and then 5.52; the last is under the limit, so the
        // wheel snaps to its court there.
        EXPECT_GE(360.0f - now, 360.0f / 56.0f);
        last = now;
    }
    EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), 0.0f);
    EXPECT_EQ(screen->currentCourt(), 0);
}

TEST_F(CourtSelection, APressIsATapUpToOneCourtsTurn)
{
    // 2.5 degrees a tick: 685 ms turn 51.375 degrees, 686 ms 51.45.
    struct Hold
    {
        irr::u32 ms;
        bool tap;
    };
    // One step is 51.43 degrees, so the limit falls between 685 and 686 ms. A press within it
    // sends the wheel from court 4 to court 5; a longer one counts as a hold and sets no target.
    for (const Hold hold : {Hold{0, true}, Hold{685, true}, Hold{686, false}, Hold{3000, false}})
    {
        auto* screen = start(new court_select());
        press(*screen, 400, hold.ms);
        EXPECT_EQ(screen->targetCourt(), hold.tap ? 5 : -1) << hold.ms;
        EXPECT_FALSE(screen->pressed());
        machine.destroy();
    }
}

TEST_F(CourtSelection, HoldingTurnsAtSeventyFiveDegreesASecondAndSnapsOnRelease)
{
    for (const bool right : {true, false})
    {
        auto* screen = start(new court_select());
        Event down = handlerEvent(court_select::Widget_AutoRoll);
        down.type = 1;
        // The press begins on the side opposite to the wanted direction and the move then carries
        // it across: 100 + 200 = 300 turns forward, 400 - 200 = 200 turns back.
        down.x = right ? 100 : 400;
        down.time = static_cast<irr::s32>(clock.now);
        screen->_m_autoroll(down);
        // The side follows the finger while it moves.
        Event move = down;
        move.type = 4;
        move.dx = right ? 200 : -200;
        screen->_m_autoroll(move);
        for (int i = 0; i < 30; ++i)
            frame();
        // Thirty ticks of 2.5 degrees make 75. Forward the wheel stands at 280.71, closer to court
        // 5 at 257.14 than to court 6 at 308.57; backward it stands at 130.71, closer to court 3
        // at 154.29 than to court 2 at 102.86.
        const float turned = right ? 4 * kStep + 75.0f : 4 * kStep - 75.0f;
        EXPECT_NEAR(screen->wheel()->GetValue(), turned, 0.01f);
        EXPECT_EQ(screen->currentCourt(), right ? 5 : 3) << "the panel follows while turning";
        // One second is well past the limit for a tap, so the release must snap to the nearest
        // court and not ease on to a neighbour.
        clock.now += 1000;
        Event up = move;
        up.type = 18;
        screen->_m_autoroll(up);
        const int nearest = right ? 5 : 3;
        EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), nearest * kStep);
        EXPECT_EQ(screen->currentCourt(), nearest);
        // One more frame shows that the release left no target behind that would move the wheel
        // again.
        frame();
        EXPECT_FLOAT_EQ(screen->wheel()->GetValue(), nearest * kStep) << "no ease after a hold";
        machine.destroy();
    }
}

TEST_F(CourtSelection, TheInformationPanelDescribesTheCourtInFront)
{
    auto* screen = start(new court_select());
    struct Court
    {
        int court, flag, country, city, surfaceIcon, surface, thirdIcon, third;
    };
    // Icon and text change together: 117 goes with text 214, 118 with 212 and 119 with 213. Courts
    // 1 and 6 share a surface but differ in the last pair, which shows that the two facts are
    // looked up separately.
    const Court courts[] = {{4, 9, 67, 66, 118, 212, 122, 532},
                            {1, 29, 64, 63, 119, 213, 121, 531},
                            {0, 16, 73, 72, 117, 214, 122, 532},
                            {6, 21, 79, 78, 119, 213, 122, 532}};
    for (const Court& c : courts)
    {
        // The same screen is used for all four courts, so the panel must replace the entries of
        // the court before and not add to them.
        dragTo(*screen, c.court);
        // Each state of the panel has a clip of its own. If one of them were not refilled, the
        // panel would show an earlier court while it plays that state.
        for (int state : {0, 1, 2, 6, 7})
        {
            const CAnimation2D& clip = infoClip(*screen, state);
            using P = std::pair<int, int>;
            // Each pair is a sprite sheet and a frame on it. The flag, the surface icon and the
            // last icon follow the court, while frames 66, 67 and 120 stay the same.
            EXPECT_EQ(clip.m_frames, (std::vector<P>{{sheet::kInterface1, 66},
                                                     {9, 67},
                                                     {19, c.flag},
                                                     {9, c.surfaceIcon},
                                                     {9, 120},
                                                     {9, c.thirdIcon}}))
                << c.court << " state " << state;
            EXPECT_EQ(
                clip.m_texts,
                (std::vector<P>{
                    {50, c.country}, {47, c.city}, {47, c.surface}, {47, 533}, {47, c.third}}))
                << c.court << " state " << state;
        }
    }
    const CAnimation2D& idle = infoClip(*screen, UIWidgetAnimator::Default);
    const auto& channels = idle.m_data->ChildChanles;
    // The checks below reach up to channel 10, so the test has to stop here if the clip has fewer
    // than eleven.
    ASSERT_GE(channels.size(), 11u);
    EXPECT_EQ(idle.m_painters,
              std::vector<ISelfPainter*>{screen->GetPainter(court_select::Widget_ContainNumText)});
    // The capacity is a label and a number put together at run time, so its channel has no text
    // index and points to the first entry of the clip's painter list instead.
    EXPECT_EQ(channels[8]->Keys[0]->ISelfPainterIndex, 0) << "the capacity painter";
    EXPECT_EQ(channels[8]->Keys[0]->TextIndex, -1);
    EXPECT_FLOAT_EQ(channels[4]->Keys[0]->ColorG, 0.0f) << "the city in black";
    for (int c : {6, 8, 10})
        EXPECT_NEAR(channels[static_cast<std::size_t>(c)]->Keys[0]->ColorG, 99.0f / 255.0f, 1e-6f)
            << c;
    EXPECT_EQ(channels[2]->AnchorFlags, 3);
    EXPECT_EQ(channels[3]->AnchorFlags, 10);
    EXPECT_EQ(channels[4]->AnchorFlags, 10);
    EXPECT_FLOAT_EQ(channels[3]->Keys[0]->ScaleX, 1.0f) << "full size outside Japanese";
}

TEST_F(CourtSelection, JapaneseCountryNamesAreDrawnSmaller)
{
    // Set before the screen is created, so that the clips are built under this language. The other
    // languages keep the country at full size.
    Text::getInstance()->language = Text::JAPANESE;
    auto* screen = start(new court_select());
    for (int state : {0, 1, 2, 6, 7})
    {
        const auto& country = *infoClip(*screen, state).m_data->ChildChanles[3];
        for (const auto& key : country.Keys)
            EXPECT_FLOAT_EQ(key->ScaleY, 0.9f) << state;
    }
}

TEST_F(CourtSelection, TheCapacityReadsInTheLanguagesNumberFormat)
{
    struct Case
    {
        int language;
        const char* code;
        std::u16string label;
        std::u16string expected;
    };
    // One capacity, 18000 for court 5, in three formats: grouped by a comma, a point or a space.
    // The label and the number are joined by a line break.
    const Case cases[] = {{Text::ENGLISH, "EN", u"Capacity", u"Capacity\n18,000"},
                          {Text::GERMAN, "DE", u"Zuschauer", u"Zuschauer\n18.000"},
                          {Text::FRENCH, "FR", u"Capacit\u00e9", u"Capacit\u00e9\n18 000"}};
    for (const Case& c : cases)
    {
        // Drops the tables already loaded, so the label of the previous language cannot be used
        // again for the next one.
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = c.language;
        writeMenuTable(c.code, c.label);
        const UTF16String text = court_select::capacityText(5);
        EXPECT_EQ(std::u16string(text.begin(), text.end()), c.expected) << c.code;
    }
    // The panel's own text follows the court in front.
    auto* screen = start(new court_select());
    auto* capacity =
        static_cast<ui::DynamicText*>(screen->GetWidget(court_select::Widget_ContainNumText));
    // The loop leaves French as the language. Court 6 holds 8000, which has four digits and so
    // gets no space, unlike the 18 000 above.
    dragTo(*screen, 6);
    EXPECT_EQ(std::u16string(capacity->m_text.begin(), capacity->m_text.end()),
              u"Capacit\u00e9\n8000")
        << "French groups from five digits";
}

TEST_F(CourtSelection, OkNamesTheCityAndOpensTheSettings)
{
    auto* screen = start(new court_select());
    screen->_m_quit(handlerEvent(court_select::Widget_ok));
    // Text 66 is the city of court 4, the one in front when the screen opens.
    EXPECT_EQ(Environment::MatchCityTextID, 66);
    EXPECT_EQ(sounds(), std::vector<int>{62}) << "confirm";
    EXPECT_TRUE(screen->isQuitting());
    // Nothing more happens once leaving.
    screen->_m_quit(handlerEvent(court_select::Widget_back));
    // Still one screen pushed: the back press after OK must not open a second one.
    EXPECT_EQ(pushed(machine), 1u);
    EXPECT_EQ(next(machine), "setting");
    // The court is stored when the screen loses the focus, not in the button's handler, so a frame
    // has to run before it can be checked.
    frame();
    EXPECT_EQ(Environment::Court, 4) << "kept when the focus goes";
}

TEST_F(CourtSelection, BackStillKeepsTheCourtInFront)
{
    auto* screen = start(new court_select());
    dragTo(*screen, 2);
    screen->_m_quit(handlerEvent(court_select::Widget_back));
    EXPECT_EQ(sounds(), std::vector<int>{61}) << "back";
    // Back leaves the city at the value from the set-up; OK is the button that names it. The court
    // is kept either way.
    EXPECT_EQ(Environment::MatchCityTextID, -1);
    ASSERT_EQ(pushed(machine), 1u);
    EXPECT_EQ(next(machine), "select_palyer");
    frame();
    EXPECT_NE(dynamic_cast<select_player*>(machine.getCurrentState()), nullptr);
    EXPECT_EQ(Environment::Court, 2);
}

TEST_F(CourtSelection, TheMultiplayerFlowRunsOnTheMenusMachine)
{
    for (const int button : {court_select::Widget_ok, court_select::Widget_back})
    {
        setuptest::FakeMenu menu;
        // Given a menu, the screen opens its successors on the menu's own state machine. The
        // fixture's machine must stay empty, which is checked at the end of each round.
        auto* screen = new court_select(&menu);
        menu.machine.push(screen, false);
        frameOf(menu.machine);
        dragTo(*screen, 1);
        screen->_m_quit(handlerEvent(button));
        EXPECT_EQ(Environment::MatchCityTextID, -1) << "the host's city is not set here";
        const bool ok = button == court_select::Widget_ok;
        EXPECT_EQ(next(menu.machine), ok ? "setting" : "select_palyer");
        frameOf(menu.machine);
        if (ok)
            EXPECT_EQ(dynamic_cast<setting&>(*menu.machine.getCurrentState()).owner(), &menu);
        else
            EXPECT_NE(dynamic_cast<select_player*>(menu.machine.getCurrentState()), nullptr);
        EXPECT_EQ(Environment::Court, 1);
        EXPECT_EQ(pushed(machine), 0u);
        menu.machine.destroy();
    }
}

TEST_F(CourtSelection, TheLeaveWaitsForEveryShownFadeOut)
{
    auto* screen = start(new court_select());
    screen->_m_quit(handlerEvent(court_select::Widget_ok));
    // Widgets without an animator have nothing to fade and are passed over; the others must all
    // have been sent to the fade-out by the button.
    for (int index = 0; index < court_select::Widget_count; ++index)
        if (UIWidgetAnimator* animator = screen->GetAnimator(index))
        {
            EXPECT_EQ(animator->m_nextState, UIWidgetAnimator::FadeOut) << index;
        }
    // A hidden panel is not waited for.
    screen->GetWidget(court_select::Widget_info)->m_visible = false;
    int frames = 0;
    // The limit of 120 ends the loop if the condition is never met; a normal leave takes fewer
    // than 60 frames.
    while (!screen->cond_exit() && frames < 120)
    {
        frame();
        ++frames;
    }
    EXPECT_TRUE(screen->cond_exit());
    EXPECT_LT(frames, 60);
}

TEST_F(CourtSelection, TheRootCarriesTheLayoutValueAndAShortFileGivesZero)
{
    Json::setDefaultFileSystem(data.fileSystem);
    // The complete file has 12 bytes and gives the root frame the value 7. With the last byte cut
    // off the value falls back to 0 and an error is logged, but the screen still opens.
    const std::vector<std::uint8_t> full = {1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0};
    data.write("MainMenu.json", full);
    auto* screen = start(new court_select());
    EXPECT_EQ(screen->getRootFrame()->m_layoutValue, 7);
    machine.destroy();

    data.write("MainMenu.json", std::vector<std::uint8_t>(full.begin(), full.begin() + 11));
    // Created after the first screen, so the error it finds belongs to the short file.
    LogCapture log;
    screen = start(new court_select());
    EXPECT_EQ(screen->getRootFrame()->m_layoutValue, 0);
    EXPECT_TRUE(log.contains("MainMenu.json", irr::ELL_ERROR));
    EXPECT_NE(screen->wheel(), nullptr) << "the screen is built all the same";
    // The default file system is a global pointer to the fixture's test data, so it is cleared
    // before the fixture goes away.
    Json::setDefaultFileSystem(nullptr);
}

// The screens around it: the player selection opens it, the match settings
// go back to it, the match goes back to the player selection.
TEST_F(CourtSelection, TheCustomMatchPassesThroughIt)
{
    auto* players = start(new select_player());
    // The first OK may set the wheel of players turning, so the loop waits until there is no
    // target slot left. The second OK then leaves the screen.
    players->_m_quit(handlerEvent(select_player::Widget_ok));
    for (int i = 0; i < 120 && players->targetSlot() != -1; ++i)
        frame();
    players->_m_quit(handlerEvent(select_player::Widget_ok));
    EXPECT_EQ(next(machine), "select_palyer");
    frame();
    auto* courts = dynamic_cast<court_select*>(machine.getCurrentState());
    ASSERT_NE(courts, nullptr);
    // Without a menu the link is null, which is how the custom match differs from the multiplayer
    // flow below, where the link is the menu passed on by the settings.
    EXPECT_EQ(courts->link(), nullptr);
    machine.destroy();

    setuptest::FakeMenu menu;
    auto* settings = new setting(&menu);
    menu.machine.push(settings, false);
    frameOf(menu.machine);
    settings->_m_quit(handlerEvent(setting::Widget_back));
    EXPECT_EQ(next(menu.machine), "select_palyer");
    frameOf(menu.machine);
    courts = dynamic_cast<court_select*>(menu.machine.getCurrentState());
    ASSERT_NE(courts, nullptr);
    EXPECT_EQ(courts->link(), &menu);
    menu.machine.destroy();

    // The name shared by both selections leads to the player selection here. The new state is not
    // given to a machine, so the test has to drop it itself.
    State* back = main_game::makeScreen("select_palyer");
    EXPECT_NE(dynamic_cast<select_player*>(back), nullptr);
    back->drop();
}

} // namespace
