// The World Tour map and the end-of-tour screen: the markers each stage
// shows, the centring move, the swipe, confirming an event, leaving and
// coming back, and the congratulation's button.
#include "SetupScreensTest.h"

#include "match/Environment.h"
#include "screens/MapPanel.h"
#include "screens/ShowMatch.h"
#include "screens/world_tour_finish.h"
#include "screens/worldtour.h"
#include "ui/Anim2DData.h"
#include "ui/CheckButton.h"
#include "ui/Painters.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{

// Sound ids in the order they are played. It sits at namespace scope so that the observer lambda
// can reach it without a capture. Tests clear it again just before the action they measure, so
// sounds from pushing the screen don't count.
std::vector<int> g_sounds;

// The career lives in static members of worldtour, so a test sets them first and pushes a screen
// afterwards. Handlers and painters are then called directly, which lets a test count frames and
// taps exactly.
class WorldTourScreens : public setuptest::SetupScreens
{
protected:
    void SetUp() override
    {
        SetupScreens::SetUp();
        // The clips have to be in the data folder before a test pushes a screen that reads them.
        for (const char* file :
             {"A2D_Key_FadeIn.json", "A2D_Key_FadeOut.json", "A2D_Key_Default.json",
              "A2D_Finish_FadeIn.json", "A2D_Finish_Default.json", "A2D_Finish_FadeOut.json"})
            writeClip(file);
        main_menu::EnterGameType = 1;
        g_sounds.clear();
        menuSoundObserver = [](int sound) { g_sounds.push_back(sound); };
        worldtour::ChoosePlayerID = 2;
        // Each test starts at stage 1 with nothing won. A later call to career replaces this
        // completely, because it writes the status of every event.
        career(1, -1);
    }
    void TearDown() override
    {
        // The observer is a global, so it is taken out before the base class tears down and no
        // later test records into this vector.
        menuSoundObserver = nullptr;
        SetupScreens::TearDown();
    }
    // Writes a clip with a root and three children, each with two keys, the second at time 6. The
    // tests count on this shape: a fourth child found later must have been added by the screen.
    void writeClip(const std::string& name)
    {
        writers::A2DClip clip;
        clip.IsLoop = name.find("Default") != std::string::npos;
        clip.TimeRange = 6;
        clip.root.keys = {writers::A2DKey(), writers::A2DKey()};
        clip.root.keys[1].KeyTime = 6;
        // The children are copies of the root, so the root's keys must be complete before this
        // loop.
        for (int c = 0; c < 3; ++c)
            clip.children.push_back(clip.root);
        // Only the first key of the third child is moved. The end-of-tour test finds its caption
        // copy at 19, 39, one point less on each axis.
        clip.children[2].keys[0].X = 20;
        clip.children[2].keys[0].Y = 40;
        std::string error;
        // A failed assertion returns from this helper alone; the loop in SetUp still goes on to
        // the next clip.
        ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(name.c_str()), error))
            << error;
    }
    // A career at the stage: earlier events won, the stage's events open
    // (`won` of them, when 0 or more, already won), the first open one
    // selected and centred.
    static void career(int stage, int won)
    {
        worldtour::CurOrder = stage;
        int selected = -1;
        for (int e = 0; e < worldtour::kEvents; ++e)
        {
            const int order = worldtour::MatchOrder[e];
            int& status = worldtour::MatchStatus[e];
            // Status 3 is a won event, 1 an open one and 0 one of a later stage. With career(9,
            // 12), event 12 is open at first, then becomes 3 on the next lines, and event 13 ends
            // up selected.
            status = order < stage ? 3 : order > stage ? 0 : 1;
            if (order == stage && e == won)
                status = 3;
            if (status == 1 && selected < 0)
                selected = e;
        }
        // With career(10, 14) no event is left open, so the selection falls back to the last one,
        // event 14.
        worldtour::LastActiveID = selected >= 0 ? selected : worldtour::kEvents - 1;
        // The offset is the negated marker position, which brings that marker to the middle. It is
        // stored without the vertical limit of 75; the map applies that when it shows the offset.
        worldtour::LastOffset[0] = -worldtour::MatchPos[worldtour::LastActiveID].X;
        worldtour::LastOffset[1] = -worldtour::MatchPos[worldtour::LastActiveID].Y;
    }
    // The map pushed and past its loading screen (no sheet is loaded here).
    worldtour* map()
    {
        auto* screen = new worldtour();
        machine.push(screen, false);
        // Enough frames to get past loading, so that widgets, animators and painters can be
        // examined by the time the pointer is returned.
        for (int i = 0; i < 152; ++i)
            frame();
        return screen;
    }
    static ui::MapPanel& panel(worldtour& screen)
    {
        return *static_cast<ui::MapPanel*>(screen.GetWidget(worldtour::Widget_map));
    }
    static ui::CheckButton* marker(worldtour& screen, int event)
    {
        // Marker ids follow one another from Widget_MatchCheckButton in event order. An event that
        // isn't shown has no widget, and the cast keeps the null, which the tests use to check
        // visibility.
        return static_cast<ui::CheckButton*>(
            screen.GetWidget(worldtour::Widget_MatchCheckButton + event));
    }
    // A tap on a marker as the check button delivers it: its state raised
    // first, then the handler.
    static void tap(worldtour& screen, int event)
    {
        ui::CheckButton* button = marker(screen, event);
        ASSERT_NE(button, nullptr) << "event " << event;
        // A tap takes state 0 to 1, which selects the event, or 1 to 2, which confirms it. The
        // limit keeps a further tap at 2. The handler goes by this state, so it has to be raised
        // before the call.
        button->m_checkState = std::min(button->m_checkState + 1, 2);
        screen._m_quit(setuptest::handlerEvent(worldtour::Widget_MatchCheckButton + event));
    }
    static void moveFrame(worldtour& screen)
    {
        // The centring move advances inside the painter's render, so one call is exactly one frame
        // of the move, without running the rest of the machine.
        static_cast<MapPanelPainter*>(screen.GetPainter(worldtour::Widget_map))->render(nullptr);
    }
    static irr::core::position2di markerCentre(worldtour& screen, int event)
    {
        // Taken from the hit rectangle, so the tests check where a marker can be tapped. The
        // middle of the screen is 240, 160.
        const irr::core::rect<irr::s32> hit = marker(screen, event)->GetHitRect();
        return {(hit.UpperLeftCorner.X + hit.LowerRightCorner.X) / 2,
                (hit.UpperLeftCorner.Y + hit.LowerRightCorner.Y) / 2};
    }
    static std::vector<std::pair<int, int>> markerFrames(worldtour& screen, int event)
    {
        // Each pair is a sheet and a frame in it; 23 is sheet::kSelection4. A frame of -1 marks an
        // entry that shows nothing.
        return screen.GetAnimator(worldtour::Widget_MatchCheckButton + event)
            ->GetStateAnimation2D(UIWidgetAnimator::Default)
            ->m_frames;
    }
};

TEST_F(WorldTourScreens, ANewCareerCentresTheFirstEventAndLocksTheNext)
{
    // These values replace the offset that career stored in SetUp, so the expected marker
    // positions rest on fixed numbers.
    worldtour::LastOffset[0] = -86;
    worldtour::LastOffset[1] = -2;
    // The label is chosen while the screen is built, so the language has to be set before map. It
    // belongs to a singleton and is put back at once, or later tests would run in German.
    Text::getInstance()->language = Text::GERMAN;
    worldtour* screen = map();
    Text::getInstance()->language = Text::ENGLISH;
    for (int e = 0; e < worldtour::kEvents; ++e)
        EXPECT_EQ(marker(*screen, e) != nullptr, e <= 1) << "event " << e;
    EXPECT_EQ(markerCentre(*screen, 0), irr::core::position2di(240, 160));
    // Event 1 lies 89 points left of the middle and 41 above it: 240 - 89 = 151 and 160 - 41 =
    // 119.
    EXPECT_EQ(markerCentre(*screen, 1), irr::core::position2di(151, 119));
    EXPECT_EQ(marker(*screen, 0)->m_checkState, 1);
    EXPECT_EQ(marker(*screen, 1)->m_checkState, 0);
    EXPECT_TRUE(marker(*screen, 0)->m_enabled);
    EXPECT_FALSE(marker(*screen, 1)->m_enabled);
    // The map repeats every 558 points across, which is the width of the offset range from -279 up
    // to, but not including, 279.
    EXPECT_EQ(marker(*screen, 0)->m_repeatSpacing, 558);
    EXPECT_FALSE(marker(*screen, 0)->m_bringToFront);
    using Frames = std::vector<std::pair<int, int>>;
    EXPECT_EQ(markerFrames(*screen, 0), (Frames{{23, 12}, {23, 2}, {23, 2}, {23, 6 + 2}}))
        << "the play label in German";
    // The locked marker differs in its second and third entries and has no play label, hence the
    // -1 in the fourth place.
    EXPECT_EQ(markerFrames(*screen, 1), (Frames{{23, 12}, {23, 1}, {23, -1}, {23, -1}}));
    // Every marker clip gained a channel showing the label entry.
    for (auto& [state, clip] : screen->GetAnimator(worldtour::Widget_MatchCheckButton)->m_clips)
    {
        // The written clip has three children, so the fourth is the added one. Frame index 3 on
        // its keys picks the fourth entry of m_frames, the label.
        ASSERT_EQ(clip->m_data->ChildChanles.size(), 4u);
        for (auto& key : clip->m_data->ChildChanles.back()->Keys)
            EXPECT_EQ(key->AFrameIndex, 3);
    }
    const CAnimation2D* name = screen->GetAnimator(worldtour::Widget_InfoPanel)
                                   ->GetStateAnimation2D(UIWidgetAnimator::Default);
    EXPECT_EQ(name->m_texts[0], std::make_pair(47, 404));
    EXPECT_FLOAT_EQ(name->m_data->ChildChanles[1]->Keys[0]->Y, -11.0f);
    EXPECT_FLOAT_EQ(name->m_data->ChildChanles[1]->Keys[0]->ColorR, 0.1f);
    EXPECT_EQ(name->m_data->ChildChanles[2]->Keys[0]->AFrameIndex, -1);
    const CAnimation2D* text = screen->GetAnimator(worldtour::Widget_InfoText)
                                   ->GetStateAnimation2D(UIWidgetAnimator::Default);
    EXPECT_EQ(text->m_texts[0], std::make_pair(45, 419));
    // The description runs from 118 to -512, which is 630 points in 450 units of time or 1.4
    // points per unit.
    EXPECT_FLOAT_EQ(text->m_data->TimeRange, 450.0f);
    const Anim2DChanle& marquee = *text->m_data->ChildChanles[1];
    EXPECT_EQ(marquee.AnchorFlags, 10);
    EXPECT_FLOAT_EQ(marquee.Keys[0]->X, 118.0f);
    EXPECT_FLOAT_EQ(marquee.Keys[1]->X, -512.0f);
    EXPECT_FLOAT_EQ(marquee.Keys[1]->KeyTime, 450.0f);
    // The clip rectangle is 235 points wide, so text outside that strip is cut off.
    EXPECT_EQ(screen->GetWidget(worldtour::Widget_InfoPanel)->m_clipRect,
              irr::core::rect<irr::s32>(122, 280, 357, 298));
    EXPECT_EQ(screen->GetAnimator(worldtour::Widget_title)->m_align, 17);
}

TEST_F(WorldTourScreens, EachStageShowsItsOwnAndTheNextStagesMarkers)
{
    for (int stage = 1; stage <= 10; ++stage)
    {
        career(stage, -1);
        worldtour* screen = map();
        for (int e = 0; e < worldtour::kEvents; ++e)
        {
            const int order = worldtour::MatchOrder[e];
            // A stage shows its own events, which can be tapped, and those of the next stage,
            // which are locked. Stage 10 is the last, so there only the first condition can hold.
            const bool shown = order == stage || order == stage + 1;
            ASSERT_EQ(marker(*screen, e) != nullptr, shown) << "stage " << stage << " event " << e;
            if (shown)
            {
                EXPECT_EQ(marker(*screen, e)->m_enabled, order == stage);
            }
        }
        // Events 4, 8 and 11 have frame 3 as their second entry, where event 0 has 2. Stages
        // without such an event get -1 and skip the check.
        const int major = stage == 4 ? 4 : stage == 6 ? 8 : stage == 8 ? 11 : -1;
        if (major >= 0)
        {
            EXPECT_EQ(markerFrames(*screen, major)[1], std::make_pair(23, 3));
        }
        // The next round rewrites the static career and pushes a new map, so this one has to go
        // first.
        machine.destroy();
    }
}

TEST_F(WorldTourScreens, AFinishedTourShowsOnlyTheLastEventWon)
{
    career(10, 14);
    worldtour* screen = map();
    for (int e = 0; e < worldtour::kEvents; ++e)
        EXPECT_EQ(marker(*screen, e) != nullptr, e == 14);
    using Frames = std::vector<std::pair<int, int>>;
    EXPECT_EQ(markerFrames(*screen, 14), (Frames{{23, 12}, {23, 5}, {23, 5}, {23, -1}}));
    // The marker stays visible because its order equals the current stage, but a won event can't
    // be played again.
    EXPECT_FALSE(marker(*screen, 14)->m_enabled);
}

TEST_F(WorldTourScreens, SelectingMovesTheNearestCopyToTheMiddleIn31Frames)
{
    struct Case
    {
        int stage, from, to;
        // Offsets at the first frames, where truncation shows, and at the end.
        int x1, y1, x2, endX, endY;
    };
    // From event 8 to 7 the map starts at 115, 45. Going straight to -199 would take 314 points,
    // the other way round 558 - 314 = 244. Step 1 adds 244 / 30 = 8 and gives 123, step 2 adds 488
    // / 30 = 16 and gives 131. The end, 359, is shown as 359 - 558 = -199. In the last case the
    // whole way is 3 points, so the first two steps add nothing and x stays at 120.
    const Case cases[] = {
        // Event 11 lies below the vertical limit: the move stops there.
        {8, 10, 11, -13, 27, -20, -205, -75},
        // From event 8 to 7 the map moves 244 points right, through the repeat.
        {6, 8, 7, 123, 42, 131, -199, -59},
        {3, 2, 3, 120, 59, 120, 117, -75},
    };
    for (const Case& c : cases)
    {
        career(c.stage, -1);
        // career selects the first open event, which for stage 6 is 7, while that case starts from
        // 8. The selection and offset are therefore set again by hand before the map is built.
        worldtour::LastActiveID = c.from;
        worldtour::LastOffset[0] = -worldtour::MatchPos[c.from].X;
        worldtour::LastOffset[1] = -worldtour::MatchPos[c.from].Y;
        worldtour* screen = map();
        ui::MapPanel& map = panel(*screen);
        g_sounds.clear();
        tap(*screen, c.to);
        EXPECT_EQ(g_sounds, std::vector<int>{63});
        EXPECT_EQ(worldtour::LastActiveID, c.to);
        EXPECT_EQ(marker(*screen, c.from)->m_checkState, 0) << "the other marker unchecked";
        // The step counts down from 30 to 0, which makes 31 frames counting both the start and the
        // end. After that it is -1 and the map rests.
        EXPECT_EQ(map.m_moveStep, 30);
        moveFrame(*screen);
        EXPECT_EQ(map.m_offset,
                  irr::core::position2di(-worldtour::MatchPos[c.from].X,
                                         std::clamp(-worldtour::MatchPos[c.from].Y, -75, 75)))
            << "the first frame shows the start";
        moveFrame(*screen);
        EXPECT_EQ(map.m_offset, irr::core::position2di(c.x1, c.y1)) << "stage " << c.stage;
        moveFrame(*screen);
        EXPECT_EQ(map.m_offset.X, c.x2);
        // Three frames have been drawn above, so these 28 complete the 31.
        for (int f = 3; f < 31; ++f)
            moveFrame(*screen);
        EXPECT_EQ(map.m_moveStep, -1);
        EXPECT_EQ(map.m_offset, irr::core::position2di(c.endX, c.endY)) << "stage " << c.stage;
        moveFrame(*screen);
        EXPECT_EQ(map.m_offset, irr::core::position2di(c.endX, c.endY)) << "the move is over";
        machine.destroy();
    }
    // Event 11's marker ends 41 points below the middle.
    career(8, -1);
    worldtour::LastActiveID = 11;
    worldtour::LastOffset[0] = -205;
    worldtour::LastOffset[1] = -116;
    worldtour* screen = map();
    // The stored -116 is shown as -75. The missing 41 points put the marker at 160 + 41 = 201.
    EXPECT_EQ(markerCentre(*screen, 11), irr::core::position2di(240, 201));
}

TEST_F(WorldTourScreens, TheMoveCrossesTheRepeatOnTheWay)
{
    career(6, -1);
    worldtour::LastActiveID = 8;
    worldtour::LastOffset[0] = 115;
    worldtour::LastOffset[1] = 45;
    worldtour* screen = map();
    tap(*screen, 7);
    std::vector<int> xs;
    for (int f = 0; f < 31; ++f)
    {
        moveFrame(*screen);
        xs.push_back(panel(*screen).m_offset.X);
        // The range is half open: -279 and 279 are the same place on the repeating map, and only
        // the first is used.
        EXPECT_GE(xs.back(), -279);
        EXPECT_LT(xs.back(), 279);
    }
    // 115 + 21 x 244 / 30 = 285 is shown as 285 - 558.
    EXPECT_EQ(xs[20], 277);
    // At step 20 the move has added 4880 / 30 = 162 points, and 115 + 162 = 277 is still inside
    // the range. One step later it has added 170, which passes 279 and wraps.
    EXPECT_EQ(xs[21], -273);
}

// The swipe has to be longer than 100 on one axis, in either direction: -101 switches, while 100
// on both axes does not. Stages 1, 4 and 10 have a single event, and in stage 9 with event 12 won
// there is no other open event to go to.
TEST_F(WorldTourScreens, ASwipeSwitchesOnlyBetweenTwoUnfinishedEvents)
{
    struct Case
    {
        int stage, won, dx, dy, before, after;
    };
    const Case cases[] = {
        {3, -1, 150, 0, 2, 3},   {3, -1, -101, 0, 2, 3},  {3, -1, 0, 120, 2, 3},
        {3, -1, 100, 100, 2, 2}, {5, -1, 200, 0, 5, 6},   {6, -1, 150, 0, 7, 8},
        {8, -1, 150, 0, 10, 11}, {9, -1, 150, 0, 12, 13}, {9, 12, 150, 0, 13, 13},
        {1, -1, 150, 0, 0, 0},   {4, -1, 150, 0, 4, 4},   {10, -1, 150, 0, 14, 14},
    };
    for (const Case& c : cases)
    {
        career(c.stage, c.won);
        ASSERT_EQ(worldtour::LastActiveID, c.before);
        worldtour* screen = map();
        Event swipe = setuptest::handlerEvent(0);
        swipe.type = 18;
        swipe.dx = c.dx;
        swipe.dy = c.dy;
        // The handler returns true even when the selection stays where it is.
        EXPECT_TRUE(screen->_m_nextmatch(swipe));
        EXPECT_EQ(worldtour::LastActiveID, c.after) << "stage " << c.stage << " dx " << c.dx;
        if (c.after != c.before)
        {
            EXPECT_EQ(marker(*screen, c.after)->m_checkState, 1);
            EXPECT_EQ(marker(*screen, c.before)->m_checkState, 0);
            EXPECT_EQ(panel(*screen).m_moveStep, 30);
        }
        // From the second event the swipe wraps to the first.
        if (c.after != c.before && c.won < 0)
        {
            // No frame is drawn between the two swipes, so the second one arrives while the first
            // move is still at its start and must be accepted all the same.
            screen->_m_nextmatch(swipe);
            EXPECT_EQ(worldtour::LastActiveID, c.before);
        }
        machine.destroy();
    }
}

TEST_F(WorldTourScreens, ConfirmingTheSelectedEventOpensItsDraw)
{
    // An open event goes from status 1 to 2 when confirmed, and one already at 2 can be confirmed
    // again and stays there.
    for (const int status : {1, 2})
    {
        career(3, -1);
        worldtour::MatchStatus[3] = status;
        // career has selected event 2, the first of stage 3. Selecting event 3 here gives its
        // marker state 1, so the first tap already confirms.
        worldtour::LastActiveID = 3;
        worldtour* screen = map();
        ASSERT_EQ(marker(*screen, 3)->m_checkState, 1);
        g_sounds.clear();
        tap(*screen, 3);
        EXPECT_EQ(g_sounds, std::vector<int>{62});
        EXPECT_EQ(worldtour::MatchStatus[3], 2);
        EXPECT_EQ(Environment::Court, worldtour::MatchCourt[3]);
        EXPECT_EQ(ShowMatch::MatchNameTextID, 413);
        EXPECT_EQ(ShowMatch::MatchDescTextID, 429);
        EXPECT_EQ(ShowMatch::CupAnimID, 4);
        EXPECT_TRUE(screen->isQuitting());
        // A further tap while fading leaves nothing else behind.
        tap(*screen, 3);
        // A single state waiting in the machine shows that the second tap didn't push another
        // draw.
        EXPECT_EQ(setuptest::SetupScreens::pushed(machine), 1u);
        EXPECT_EQ(next(machine), "ShowMatch");
        machine.destroy();
    }
}

TEST_F(WorldTourScreens, TheSelectionRestartsTheDescription)
{
    career(5, -1);
    worldtour* screen = map();
    CAnimation2D* text = screen->GetAnimator(worldtour::Widget_InfoText)
                             ->GetStateAnimation2D(UIWidgetAnimator::Default);
    // A time away from zero, so that the restart can be seen.
    text->m_time = 200.0f;
    tap(*screen, 6);
    EXPECT_FLOAT_EQ(text->m_time, 0.0f);
    EXPECT_EQ(text->m_texts[0], std::make_pair(45, 430));
    // The name has to change in all of the panel's clips, or the old one would come back when the
    // panel fades.
    for (auto& [state, clip] : screen->GetAnimator(worldtour::Widget_InfoPanel)->m_clips)
        EXPECT_EQ(clip->m_texts[0], std::make_pair(47, 414));
}

TEST_F(WorldTourScreens, TheOffsetSurvivesLeavingAndComingBack)
{
    career(3, -1);
    worldtour* screen = map();
    tap(*screen, 3);
    for (int f = 0; f < 31; ++f)
        moveFrame(*screen);
    // Copied now, because the panel belongs to a screen that is destroyed before the comparison at
    // the end.
    const irr::core::position2di left = panel(*screen).m_offset;
    ASSERT_EQ(left, irr::core::position2di(117, -75));
    g_sounds.clear();
    screen->_m_back(setuptest::handlerEvent(1));
    screen->_m_back(setuptest::handlerEvent(1));
    EXPECT_EQ(g_sounds, std::vector<int>{61}) << "the second back while fading does nothing";
    EXPECT_EQ(setuptest::SetupScreens::pushed(machine), 1u);
    EXPECT_EQ(next(machine), "new_continu");
    // The stored offset is read after the change of state and one more frame, when the map has
    // been left.
    frame();
    EXPECT_EQ(worldtour::LastOffset[0], left.X);
    EXPECT_EQ(worldtour::LastOffset[1], left.Y);
    machine.destroy();
    worldtour* again = map();
    // The new map has to start from the stored offset and not from the one career set for event 2.
    EXPECT_EQ(panel(*again).m_offset, left);
}

TEST_F(WorldTourScreens, AStoredOffsetIsBroughtIntoRange)
{
    struct Case
    {
        int x, y, shownX, shownY;
    };
    // x wraps by 558 and y is limited to 75 either way: -280 + 558 = 278 and 837 - 2 x 558 = -279.
    // INT_MAX is a multiple of 558 plus 1, and INT_MIN a multiple less 2, which gives 1 and -2.
    // Adding 279 to INT_MAX before the wrap would overflow, so these two also check how the wrap
    // is calculated.
    const Case cases[] = {{279, 0, -279, 0},          {-279, 0, -279, 0},
                          {-280, 80, 278, 75},        {837, -76, -279, -75},
                          {INT_MAX, INT_MIN, 1, -75}, {INT_MIN, INT_MAX, -2, 75}};
    for (const Case& c : cases)
    {
        worldtour::LastOffset[0] = c.x;
        worldtour::LastOffset[1] = c.y;
        worldtour* screen = map();
        const irr::core::position2di shown = panel(*screen).m_offset;
        EXPECT_GE(shown.X, -279);
        EXPECT_LT(shown.X, 279);
        EXPECT_EQ(shown.X, c.shownX) << c.x;
        EXPECT_EQ(shown.Y, c.shownY);
        machine.destroy();
    }
}

TEST_F(WorldTourScreens, TheEndOfTheTourShowsItsCupAndLeadsBackToTheMap)
{
    career(10, 14);
    auto* screen = new world_tour_finish();
    machine.push(screen, false);
    for (int i = 0; i < 152; ++i)
        frame();
    // The cast also checks the painter's type; another kind of painter would give null here.
    auto* cup = dynamic_cast<AnimPainter*>(screen->GetPainter(world_tour_finish::Widget_info));
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->m_sprite, sheet::kSelection4);
    EXPECT_EQ(cup->m_anim, 4);
    EXPECT_TRUE(cup->m_loopForever);
    UIWidgetAnimator* info = screen->GetAnimator(world_tour_finish::Widget_info);
    ASSERT_NE(info, nullptr);
    // One clip each for fading in, resting and fading out.
    EXPECT_EQ(info->m_clips.size(), 3u);
    for (auto& [state, clip] : info->m_clips)
    {
        EXPECT_EQ(clip->m_frames[0], std::make_pair(sheet::kKeyboard, 1));
        // The three clips share one painter object, so the cup is the same one in each state.
        EXPECT_EQ(clip->m_painters[0], cup);
        EXPECT_EQ(clip->m_texts[0], std::make_pair(45, 246));
        const auto& channels = clip->m_data->ChildChanles;
        ASSERT_EQ(channels.size(), 4u);
        // The caption's copy one point up and left of its first key; the
        // caption itself is the dark shadow.
        for (auto& key : channels[3]->Keys)
        {
            // The written first key is at 20, 40. Both keys of the copy take their place from it,
            // although the second written key was never moved.
            EXPECT_FLOAT_EQ(key->X, 19.0f);
            EXPECT_FLOAT_EQ(key->Y, 39.0f);
            EXPECT_FLOAT_EQ(key->ColorR, 1.0f);
        }
        for (auto& key : channels[2]->Keys)
            EXPECT_FLOAT_EQ(key->ColorG, 0.5f);
    }
    EXPECT_FLOAT_EQ(
        info->GetStateAnimation2D(UIWidgetAnimator::FadeIn)->m_data->RootChanle->Keys[1]->KeyTime,
        6.0f);
    screen->_m_quit2(setuptest::handlerEvent(0));
    // The second call comes while the screen is already leaving. It must neither play the sound
    // again nor push another map.
    screen->_m_quit2(setuptest::handlerEvent(0));
    EXPECT_EQ(g_sounds, std::vector<int>{61});
    EXPECT_EQ(next(machine), "worldtour");
    EXPECT_EQ(worldtour::MatchStatus[14], 3) << "no career data changes";
    EXPECT_EQ(worldtour::CurOrder, 10);
    EXPECT_EQ(worldtour::LastActiveID, 14);
}

} // namespace
