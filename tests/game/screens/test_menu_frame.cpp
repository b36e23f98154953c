// The shared frame of the menu screens through a small screen built with
// the real builders over clips written by the A2D writer.
#include "DataFolderDevice.h"
#include "InterfaceWorld.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "screens/MenuBg_Render.h"
#include "screens/MenuScreen.h"
#include "shell/Game.h"
#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/Frame.h"
#include "ui/Panel.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// Each clip file runs a length of its own, which tells the files apart.
struct ClipFile
{
    const char* name;
    float ticks;
    bool loop;
};
// The ticks must stay distinct, because the first test identifies a bound clip by its TimeRange
// alone; two files of equal length would hide a swapped name. The three looping clips have 30, 31
// and 32.
constexpr ClipFile kClipFiles[] = {
    {"A2D_LeftFadeIn.json", 10, false},      {"A2D_FadeOut.json", 8, false},
    {"A2D_MainMenu_Default.json", 30, true}, {"A2D_Touch.json", 31, true},
    {"A2D_MainMenu_TouchIn.json", 4, false}, {"A2D_MainMenu_TouchOut.json", 6, false},
    {"A2D_MainMenu_Touch.json", 32, true},   {"A2D_MainMenu_TouchIn2.json", 5, false},
    {"A2D_MainMenu_FadeIn.json", 12, false}, {"A2D_MainMenu_FadeOut.json", 9, false},
};

// Searches the table by file name. An unknown name gives -1, which matches no length in the table,
// so a clip bound from an unlisted file fails the comparison.
float ticksOf(const char* file)
{
    for (const ClipFile& clip : kClipFiles)
        if (std::string(clip.name) == file)
            return clip.ticks;
    return -1.0f;
}

// Both screens append here, so the log shows the order of the handover. It outlives a single test,
// which is why SetUp clears it.
std::vector<std::string> g_log;

// A screen that only notes when it gains the focus.
class NextScreen : public State
{
public:
    NextScreen() : State("next") {}
    void focus() override { g_log.push_back("focus next"); }
};

// Title panel, back button, menu button, and an index without a widget.
class TestScreen : public MenuScreen
{
public:
    enum Widgets
    {
        Title,
        Back,
        Start,
        Unused,
        Count
    };

    TestScreen() : MenuScreen("test_screen", Count) {}

    // Widgets come first, then their animators, then finishBuild and registerListener. The
    // builders look a widget up by its index, so each AddWidget has to precede the initalize call
    // for that index; a missing widget ends the program, as the death test shows.
    void focus() override
    {
        m_loader.initialize();
        // The extra step finishes on its first call. It only gives the loader something to run, so
        // the first frame can be seen with the loader alone.
        if (withLoadStep)
            m_loader.append("Step", noStep, nullptr);
        int layout[3] = {};
        readMainMenuLayout(layout);
        ui::Frame* root = createRootFrame(layout[2]);
        auto* title = new ui::Panel("Widget_title", {0, 0}, {480, 35});
        AddWidget(Title, title);
        root->addChild(title);
        // Covers x 10 to 92 and y 270 to 314, so the tap at (40, 290) lands inside. Moving this
        // rectangle means changing tapBack() too.
        ui::Button* back = createButton("Widget_back", 10, 270, 82, 44);
        AddWidget(Back, back);
        root->addChild(back);
        // The 7 comes back as handlerId in the event, which lets a test see that this binding and
        // no other reached _m_quit.
        bindTap(back, *this, &TestScreen::_m_quit, 7);
        ui::Button* start = createButton("Widget_start", 140, 120, 200, 60);
        AddWidget(Start, start);
        root->addChild(start);
        initalizePanel("", Title, sheet::kMainMenuBg, 30, -1, -1);
        initalizeButton("", Back, sheet::kMainMenuBg, 33, 34, -1);
        // The last argument is the start time of the FadeIn clip. At -6 the 12 tick clip needs 18
        // ticks to end, against 10 for the back button, and the exit test relies on that gap.
        initalizeMenuButton("", Start, sheet::kMainMenuBg, 11, 12, 13, -6.0f);
        // Set after the builder because the animator does not exist before it. The first test
        // reads the 17 back to show that finishBuild and the first frame leave it alone.
        GetAnimator(Title)->m_align = 17;
        finishBuild();
        registerListener();
    }
    // The exit check is skipped as long as the base reports that loading is not done, so a screen
    // cannot hand over before its widgets run.
    void update(float dt) override
    {
        if (!updateLoaderAndBackground(dt))
            return;
        checkExit();
    }
    // Logged ahead of teardown, so the entry stands before anything the next screen notes.
    void lose_focus() override
    {
        g_log.push_back("lose test_screen");
        teardown();
    }
    // The id is noted before leave() is called, so the list counts taps that arrive, whether or
    // not leaving is accepted.
    bool _m_quit(const Event& event)
    {
        handlerIds.push_back(event.handlerId);
        leave(new NextScreen(), kSoundBack);
        return true;
    }
    bool leaveNow() { return leave(new NextScreen(), kSoundConfirm); }

    static bool noStep(void*) { return true; }

    bool withLoadStep = false;
    std::vector<int> handlerIds;
};

class MenuFrame : public testing::Test
{
protected:
    // The clip files must be on disk before a screen gains the focus, since its builders bind them
    // then. The screen is created here but not pushed, which leaves a test free to set
    // withLoadStep first.
    void SetUp() override
    {
        g_log.clear();
        ui.begin();
        for (const ClipFile& file : kClipFiles)
        {
            writers::A2DClip clip;
            clip.IsLoop = file.loop;
            clip.TimeRange = file.ticks;
            clip.root.keys.push_back(writers::A2DKey());
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(file.name), error))
                << error;
        }
        setFrameRenderables(&drawn);
        screen = new TestScreen();
    }
    void TearDown() override
    {
        machine.destroy();
        // Once pushed, the screen belongs to the machine and goes with destroy(). A test that
        // never calls start() still holds the reference itself and has to drop it here.
        if (!pushed)
            screen->drop();
        ui.end();
    }

    // One frame as the game runs it: update, then draw what registered.
    void frame()
    {
        drawn.clear();
        machine.update(1.0f / 30.0f);
        // Indexing reads the size anew on each round, so the loop stays valid even if a render
        // call appends to the list.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    void start()
    {
        pushed = true;
        machine.push(screen, false);
        frame();
    }
    // Queues a press and a release at one point and dispatches both at once, without running a
    // screen frame in between.
    void tapBack()
    {
        EventManager::events_.push_back(widgettest::down(40, 290));
        EventManager::events_.push_back(widgettest::release(40, 290));
        EventManager::update(0.0f);
    }
    UIWidgetAnimator& animator(int index) { return *screen->GetAnimator(index); }

    DataFolderDevice data;
    StateMachine machine;
    TestScreen* screen = nullptr;
    bool pushed = false;
    std::vector<Renderable*> drawn;
    testsupport::InterfaceWorld ui;
};

TEST_F(MenuFrame, EachBuilderBindsItsClipsWithTheWidgetsImages)
{
    start();
    struct Built
    {
        int index;
        const MenuClipSet& clips;
        std::vector<std::pair<int, int>> frames;
        // A negative value is a delay: the menu button starts at -6 and stands at -5 after one
        // drawn frame.
        float startTime; // where FadeIn stood before the first frame's draw
    };
    const std::vector<Built> built = {
        {TestScreen::Title, menuclips::kPanel, {{7, 30}, {7, -1}, {7, -1}}, 0.0f},
        {TestScreen::Back, menuclips::kButton, {{7, 33}, {7, 34}, {7, -1}}, 0.0f},
        {TestScreen::Start, menuclips::kMenuButton, {{7, 11}, {7, 12}, {7, 13}}, -6.0f},
    };
    for (const Built& widget : built)
    {
        UIWidgetAnimator& bound = animator(widget.index);
        EXPECT_EQ(bound.m_state, UIWidgetAnimator::FadeIn) << widget.index;
        EXPECT_TRUE(screen->GetWidget(widget.index)->m_locked) << widget.index;
        // Runs past the six entries of a clip set on purpose: states 6 to 8 must have no clip, and
        // an entry that is null in the set must be null in the animator as well.
        for (int state = 0; state < 9; ++state)
        {
            const CAnimation2D* clip = bound.GetStateAnimation2D(state);
            const char* file = state < 6 ? widget.clips.clips[state] : nullptr;
            ASSERT_EQ(clip != nullptr, file != nullptr) << widget.index << " state " << state;
            if (clip == nullptr)
                continue;
            EXPECT_EQ(clip->m_data->TimeRange, ticksOf(file)) << file;
            EXPECT_EQ(clip->m_frames, widget.frames) << file;
        }
        // One frame drawn: a tick past the start time.
        EXPECT_FLOAT_EQ(bound.GetStateAnimation2D(0)->m_time, widget.startTime + 1.0f)
            << widget.index;
    }
    EXPECT_TRUE(dynamic_cast<UIPanelAnimator*>(&animator(TestScreen::Title)) != nullptr);
    EXPECT_TRUE(dynamic_cast<UIButtonAnimator*>(&animator(TestScreen::Back)) != nullptr);
    EXPECT_EQ(animator(TestScreen::Title).m_align, 17);
    EXPECT_EQ(screen->GetAnimator(TestScreen::Unused), nullptr);
    // Appended in build order: later ones are drawn on top.
    EXPECT_EQ(UIAnimationPlayer::GetInstance().m_animators,
              (std::vector<UIAnimator*>{&animator(TestScreen::Title), &animator(TestScreen::Back),
                                        &animator(TestScreen::Start)}));
    auto* back = static_cast<ui::Button*>(screen->GetWidget(TestScreen::Back));
    // The button carries no images of its own; the up and down frames sit in the animator's clips,
    // as checked above.
    EXPECT_EQ(back->m_imageUp, -1);
    EXPECT_EQ(back->m_imageDown, -1);
    EXPECT_TRUE(back->m_bringToFront);
    EXPECT_TRUE(back->m_passEvents);
}

// Reads the static tables only. No screen is pushed here, so this test takes the drop() branch of
// TearDown.
TEST_F(MenuFrame, TheOtherClipSetsNameTheirOwnFiles)
{
    EXPECT_STREQ(menuclips::kOptionButton.clips[UIWidgetAnimator::Touch],
                 "A2D_MainMenu_Touch.json");
    EXPECT_STREQ(menuclips::kMenuButton2.clips[UIWidgetAnimator::TouchIn],
                 "A2D_MainMenu_TouchIn2.json");
    EXPECT_STREQ(menuclips::kMainMenuEffect.clips[UIWidgetAnimator::FadeIn], "A2D_LeftFadeIn.json");
    EXPECT_STREQ(menuclips::kMainMenuEffect.clips[UIWidgetAnimator::FadeOut],
                 "A2D_MainMenu_FadeOut.json");
    for (const MenuClipSet* set :
         {&menuclips::kButton, &menuclips::kOptionButton, &menuclips::kSummaryButton,
          &menuclips::kPanel, &menuclips::kMenuButton, &menuclips::kMenuButton2,
          &menuclips::kMainMenuEffect})
        EXPECT_NE(set->clips[UIWidgetAnimator::FadeOut], nullptr) << "the exit check needs it";
}

TEST_F(MenuFrame, ABuilderWithoutItsWidgetStops)
{
    start();
    // The death check runs the call in a child process, so the screen of this test stays intact
    // for TearDown. The text is matched against what the dying process prints.
    EXPECT_DEATH(screen->initalizeButton("", TestScreen::Unused, 7, 1, 2, 3), "widget");
}

TEST_F(MenuFrame, TheLoaderAloneIsDrawnWhileItRuns)
{
    screen->withLoadStep = true;
    start();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], &screen->getLoader());
    // Ends as soon as the number of drawn objects changes; the limit of 200 frames turns a loader
    // that never ends into a failed comparison instead of a hang.
    for (int i = 0; i < 200 && drawn.size() == 1; ++i)
        frame();
    EXPECT_EQ(drawn, (std::vector<Renderable*>{MenuBg_Render::getInstance(),
                                               &UIAnimationPlayer::GetInstance()}));
}

TEST_F(MenuFrame, ASecondTapWhileLeavingChangesNothing)
{
    start();
    tapBack();
    EXPECT_TRUE(screen->handlerIds.empty()) << "the fade-in locks the buttons";
    // With the frame from start() this makes 13 ticks, enough for the back button's 10 tick FadeIn
    // but not for the menu button's 18. The tap therefore depends on the lock of its own button
    // only.
    for (int i = 0; i < 12; ++i)
        frame();
    ASSERT_EQ(animator(TestScreen::Back).m_state, UIWidgetAnimator::Default);
    tapBack();
    EXPECT_EQ(screen->handlerIds, (std::vector<int>{7}));
    EXPECT_TRUE(screen->isQuitting());
    // The next screen is on the stack as soon as the tap is handled, while the old one still has
    // its fade-out to play.
    EXPECT_EQ(machine.size(), 2u);
    EXPECT_FALSE(screen->leaveNow()) << "a second leave is refused";
    frame();
    tapBack();
    EXPECT_EQ(machine.size(), 2u);
    EXPECT_EQ(animator(TestScreen::Back).m_nextState, -1) << "one request, taken";
}

TEST_F(MenuFrame, TheExitWaitsForEveryFadeOutAndTheNextScreenFocusesAFrameLater)
{
    start();
    // Leave while the menu button's delayed FadeIn still runs.
    for (int i = 0; i < 3; ++i)
        frame();
    // Four frames are drawn by now, so the clip that began at -6 stands near -2.
    ASSERT_EQ(animator(TestScreen::Start).m_state, UIWidgetAnimator::FadeIn);
    ASSERT_TRUE(screen->leaveNow());
    std::map<int, int> fadeOutFrom;
    int exitFrame = -1;
    for (int f = 1; f < 60 && exitFrame < 0; ++f)
    {
        frame();
        // Keeps the first frame in which each widget is seen in FadeOut; the count() test stops
        // later frames from overwriting it.
        for (int index : {TestScreen::Title, TestScreen::Back, TestScreen::Start})
            if (animator(index).m_state == UIWidgetAnimator::FadeOut && !fadeOutFrom.count(index))
                fadeOutFrom[index] = f;
        if (screen->cond_exit())
            exitFrame = f;
    }
    ASSERT_EQ(fadeOutFrom.size(), 3u);
    // Each waited for its FadeIn: the menu button's runs 12 ticks from tick
    // -6, the back button's 10 from 0.
    EXPECT_EQ(fadeOutFrom[TestScreen::Start] - fadeOutFrom[TestScreen::Back], 8);
    // The slowest FadeOut: 9 ticks after the menu button entered it.
    EXPECT_GE(exitFrame, fadeOutFrom[TestScreen::Start] + 9);
    EXPECT_TRUE(g_log.empty()) << "nothing handed over in the exit frame";
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"lose test_screen", "focus next"}));
    // Teardown has to take the screen's animators and listener out of the shared lists; entries
    // left there would outlive the widgets they refer to.
    EXPECT_TRUE(UIAnimationPlayer::GetInstance().m_animators.empty());
    EXPECT_TRUE(EventManager::list_.empty());
}

} // namespace
