// Widget animators over clips written by the A2D writer: their state
// transitions, where and how they draw their widgets, and the player's order.
#include "DataFolderDevice.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"

#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/CheckButton.h"
#include "ui/ISelfPainter.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/UICheckButtonAnimator.h"

#include "shell/Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace widgettest;

namespace
{

// One call of a painter: who drew, where, in which colour and clip rectangle, and whether the
// matrix it was given was the identity.
struct Drawn
{
    std::string by;
    float x, y;
    irr::u32 colour;
    irr::core::rect<int> clip;
    bool identity;
};

// Every clip of these tests draws its root channel with painter 0, which
// records where it was drawn into a shared log.
class LogPainter : public ISelfPainter
{
public:
    // The log is held by reference, so it has to outlive the painter.
    LogPainter(std::string name, std::vector<Drawn>& log) : m_name(std::move(name)), m_log(log) {}
    void Draw(irr::core::CMatrix4<float>& m, float x, float y, float, float, float, int colour, int,
              irr::core::rect<int> clip) override
    {
        // The colour is stored unsigned so that shifting it right by 24 gives the alpha byte
        // without sign extension.
        m_log.push_back({m_name, x, y, static_cast<irr::u32>(colour), clip, m.isIdentity()});
    }

private:
    std::string m_name;
    std::vector<Drawn>& m_log;
};

// The clip files: how long each runs and whether it loops.
struct ClipFile
{
    const char* name;
    bool loop;
    float ticks;
};
// The position in this table is the state's number, since giveClips looks clips up with
// kClips[state]. FadeIn is therefore first, Default is entry 2 and Change entry 8, and a reordered
// row would give states the wrong clips.
constexpr ClipFile kClips[] = {
    {"A2D_Test_FadeIn.json", false, 10}, {"A2D_Test_FadeOut.json", false, 10},
    {"A2D_Test_Default.json", true, 30}, {"A2D_Test_Touch.json", true, 30},
    {"A2D_Test_TouchIn.json", false, 5}, {"A2D_Test_TouchOut.json", false, 5},
    {"A2D_Test_Show.json", false, 6},    {"A2D_Test_Hide.json", false, 6},
    {"A2D_Test_Change.json", false, 4},
};

// The fixture writes one small clip file for each state, fixes the frame time, and empties the
// shared animation player around every test.
class Animators : public testing::Test
{
protected:
    void SetUp() override
    {
        savedFrameDt = g_frame_dt;
        g_frame_dt = 1000.0f / 30.0f; // one tick a draw
        for (std::size_t i = 0; i < std::size(kClips); ++i)
        {
            writers::A2DClip clip;
            clip.IsLoop = kClips[i].loop;
            clip.TimeRange = kClips[i].ticks;
            writers::A2DKey key;
            key.ISelfPainterIndex = 0;
            clip.root.keys.push_back(key);
            // Binary and JSON forms alike.
            std::string error;
            // Entries at odd positions are written in the other form under the same kind of name,
            // so the name does not tell the loader which form it gets. A failure here keeps the
            // test body from running.
            ASSERT_TRUE(
                writers::writeA2DFile(clip, i % 2 == 1, data.folder.file(kClips[i].name), error))
                << error;
        }
        // The player is one object for all tests and holds plain pointers to animators, so each
        // test starts with an empty list and nobody to bring to the front.
        UIAnimationPlayer::GetInstance().m_animators.clear();
        UIAnimationPlayer::GetInstance().m_toFront = nullptr;
    }
    void TearDown() override
    {
        g_frame_dt = savedFrameDt;
        // The tests' animators are locals and already destroyed at this point, so the pointers to
        // them are dropped before the next test can follow them.
        UIAnimationPlayer::GetInstance().m_animators.clear();
        UIAnimationPlayer::GetInstance().m_toFront = nullptr;
    }

    // Gives the animator the clips of the states, each drawing into the log
    // under the name.
    void giveClips(UIWidgetAnimator& animator, const std::string& name,
                   std::initializer_list<int> states)
    {
        // One painter serves all clips given in this call. It is held by pointer so that its
        // address, which the clips keep, stays the same when the vector grows.
        painters.push_back(std::make_unique<LogPainter>(name, log));
        for (const int state : states)
        {
            animator.InitStateAnimation2D(state, kClips[state].name);
            ASSERT_NE(animator.GetStateAnimation2D(state), nullptr);
            animator.GetStateAnimation2D(state)->m_painters.push_back(painters.back().get());
        }
    }
    // Draws the animator until the clip of its state has ended.
    static void playOut(UIWidgetAnimator& animator)
    {
        // Drawing moves the clip on but does not change the state, so the clip can be looked up
        // once before the loop. The caller must call Update afterwards to see the transition.
        CAnimation2D* clip = animator.GetStateAnimation2D(animator.m_state);
        ASSERT_NE(clip, nullptr);
        // The limit of 100 draws stops the loop if the clip never ends, for example because its
        // widget is hidden. The longest clip that does not loop runs 10 ticks.
        for (int i = 0; i < 100 && !clip->IsAnimEnd(); ++i)
            animator.Draw(nullptr);
        ASSERT_TRUE(clip->IsAnimEnd());
    }

    CleanEvents clean;
    DataFolderDevice data;
    // Declared before the painters, so it is destroyed after them and their references to it stay
    // valid.
    std::vector<Drawn> log;
    std::vector<std::unique_ptr<LogPainter>> painters;
    float savedFrameDt = 0.0f;
};

// Gives all animator types a creating function of the same signature, so that the table of kinds
// in the next test can store one as a plain function pointer.
template <class T> std::unique_ptr<UIWidgetAnimator> make()
{
    return std::make_unique<T>();
}

// Every kind of animator is taken through the same steps: entering FadeIn locks all bound widgets,
// and the update after the clip's end goes to Default and unlocks them.
TEST_F(Animators, FadeInLocksTheBoundWidgetsUntilItEnds)
{
    struct Kind
    {
        const char* name;
        std::unique_ptr<UIWidgetAnimator> (*create)();
    };
    for (const Kind& kind :
         {Kind{"panel", make<UIPanelAnimator>}, Kind{"show/hide", make<UIShowHideAnimator>},
          Kind{"button", make<UIButtonAnimator>}, Kind{"change image", make<UIChangeImageAnimator>},
          Kind{"check button", make<UICheckButtonAnimator>}})
    {
        SCOPED_TRACE(kind.name);
        // The buttons are made anew for each kind, so a lock left by one animator cannot be
        // mistaken for the work of the next.
        ui::Button first("first", {0, 0}, {10, 10});
        ui::Button second("second", {20, 0}, {10, 10});
        const std::unique_ptr<UIWidgetAnimator> animator = kind.create();
        animator->Bind(&first);
        animator->Bind(&second);
        giveClips(*animator, kind.name, {UIWidgetAnimator::FadeIn, UIWidgetAnimator::Default});
        animator->ChangeState(UIWidgetAnimator::FadeIn);
        EXPECT_TRUE(first.m_locked);
        EXPECT_TRUE(second.m_locked);
        EXPECT_FALSE(first.onEvent(down(5, 5))) << "a locked widget ignores touches";

        // One draw moves the clip by a tick for each of the two widgets, 2 of its 10, so the
        // update must leave the state alone.
        animator->Draw(nullptr);
        animator->Update();
        EXPECT_EQ(animator->m_state, UIWidgetAnimator::FadeIn);
        playOut(*animator);
        animator->Update();
        EXPECT_EQ(animator->m_state, UIWidgetAnimator::Default);
        EXPECT_FALSE(first.m_locked);
        EXPECT_FALSE(second.m_locked);
    }
}

TEST_F(Animators, ARequestedStateWaitsForTheEndOfAClipThatDoesNotLoop)
{
    UIShowHideAnimator animator;
    ui::Panel panel("panel", {0, 0}, {10, 10});
    animator.Bind(&panel);
    giveClips(animator, "panel",
              {UIWidgetAnimator::FadeIn, UIWidgetAnimator::Default, UIWidgetAnimator::Hide,
               UIWidgetAnimator::Show});

    // A looping Default: taken at the next update.
    animator.ChangeState(UIWidgetAnimator::Default);
    animator.Draw(nullptr);
    // The request is only stored in m_nextState. Update carries it out, here after a single tick
    // of the 30-tick clip, because a looping clip has no end to wait for.
    animator.RequestChangeStateOnAnimationEnd(UIWidgetAnimator::Hide);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Hide);
    // -1 means that no request is pending; it is put back once the request has been carried out.
    EXPECT_EQ(animator.m_nextState, -1);

    // During a FadeIn: only once it has ended, and in place of Default.
    animator.ChangeState(UIWidgetAnimator::FadeIn);
    animator.RequestChangeStateOnAnimationEnd(UIWidgetAnimator::Hide);
    animator.Draw(nullptr);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::FadeIn);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Hide);
    // FadeIn locked the panel, and it must be unlocked on the way out even though Default was
    // skipped.
    EXPECT_FALSE(panel.m_locked);
}

// The count lives outside the test so that a plain function can raise it. The test sets it to zero
// before use.
int beginShowCalls = 0;
void countBeginShow()
{
    ++beginShowCalls;
}

// Hide leads by itself to Show, and Show to Default. The callback runs in the update that leaves
// Hide, which is the moment to exchange the content while it cannot be seen.
TEST_F(Animators, HiddenContentShowsAgainAfterTheBeginShowCallback)
{
    UIShowHideAnimator animator;
    ui::Panel panel("panel", {0, 0}, {10, 10});
    animator.Bind(&panel);
    giveClips(animator, "panel",
              {UIWidgetAnimator::Default, UIWidgetAnimator::Hide, UIWidgetAnimator::Show});
    beginShowCalls = 0;
    animator.m_onBeginShow = countBeginShow;
    animator.ChangeState(UIWidgetAnimator::Hide);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Show);
    EXPECT_EQ(beginShowCalls, 1);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Default);
    // Going from Show to Default must not call it a second time.
    EXPECT_EQ(beginShowCalls, 1);

    // Without a callback the change still happens.
    animator.m_onBeginShow = nullptr;
    animator.ChangeState(UIWidgetAnimator::Hide);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Show);
}

TEST_F(Animators, ChangeImageSettlesOnDefault)
{
    UIChangeImageAnimator animator;
    ui::Panel picture("picture", {0, 0}, {10, 10});
    animator.Bind(&picture);
    giveClips(animator, "picture", {UIWidgetAnimator::Default, UIWidgetAnimator::Change});
    animator.ChangeState(UIWidgetAnimator::Change);
    // Nothing has been drawn yet, so the clip is still at its start and this update must not leave
    // Change.
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Change);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Default);
}

// Update reads the button's state: a press leads to Touch, by way of TouchIn if that has a clip,
// and a release leads to Default, by way of TouchOut if that has one.
TEST_F(Animators, AButtonWithoutATouchInClipGoesStraightToTouch)
{
    UIButtonAnimator animator;
    ui::Button button("Widget_ok", {100, 100}, {60, 30});
    animator.Bind(&button);
    giveClips(animator, "ok",
              {UIWidgetAnimator::Default, UIWidgetAnimator::Touch, UIWidgetAnimator::TouchOut});
    animator.ChangeState(UIWidgetAnimator::Default);

    button.onEvent(down(120, 110));
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Touch);
    // The press also puts the animator forward to be drawn last. The button was left with its
    // default for m_bringToFront, which the next test turns off.
    EXPECT_EQ(UIAnimationPlayer::GetInstance().m_toFront, &animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Touch) << "held while pressed";

    // This time the state has a clip, so TouchOut is entered and Default follows only when its 5
    // ticks have been played.
    button.onEvent(release(120, 110));
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::TouchOut);
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Default);
}

TEST_F(Animators, AButtonPlaysTouchInThenTouchAndRewindsWhatItLeaves)
{
    UIButtonAnimator animator;
    ui::Button button("Widget_ok", {100, 100}, {60, 30});
    button.m_bringToFront = false;
    animator.Bind(&button);
    giveClips(animator, "ok",
              {UIWidgetAnimator::Default, UIWidgetAnimator::Touch, UIWidgetAnimator::TouchIn});
    animator.ChangeState(UIWidgetAnimator::Default);

    button.onEvent(down(120, 110));
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::TouchIn);
    EXPECT_EQ(UIAnimationPlayer::GetInstance().m_toFront, nullptr);
    animator.Draw(nullptr);
    animator.Draw(nullptr);
    CAnimation2D* touchIn = animator.GetStateAnimation2D(UIWidgetAnimator::TouchIn);
    // With one bound widget two draws are two ticks, so the clip of 5 ticks is cut off in the
    // middle.
    EXPECT_FLOAT_EQ(touchIn->m_time, 2.0f);
    // Released before TouchIn ended: the screen puts it back to Default.
    animator.ChangeState(UIWidgetAnimator::Default);
    // The clip is rewound when its state is left, not only when it is entered again.
    EXPECT_EQ(touchIn->m_time, 0.0f);
    animator.ChangeState(UIWidgetAnimator::TouchIn);
    EXPECT_EQ(touchIn->m_time, 0.0f) << "TouchIn starts again from its beginning";

    // The button is still pressed from the first event, so the end of TouchIn leads on to Touch.
    playOut(animator);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Touch);
    // Without a TouchOut clip the release goes straight back to Default.
    button.onEvent(release(120, 110));
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::Default);
}

TEST_F(Animators, ARequestPendingKeepsTheButtonFromReacting)
{
    UIButtonAnimator animator;
    ui::Button button("b", {0, 0}, {60, 30});
    animator.Bind(&button);
    giveClips(animator, "b", {UIWidgetAnimator::FadeOut, UIWidgetAnimator::Touch});
    animator.ChangeState(UIWidgetAnimator::Default); // no clip: counts as ended
    // The request is written directly into the field. With the button pressed and a Touch clip at
    // hand, the update has to choose between the two, and the request wins.
    animator.m_nextState = UIWidgetAnimator::FadeOut;
    button.m_state = 1;
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::FadeOut);
    // FadeOut locks the widget just as FadeIn does.
    EXPECT_TRUE(button.m_locked);
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::FadeOut) << "FadeOut has no successor";
}

// The list's order is the drawing order, so the last entry lies on top. Update moves the animator
// named by m_toFront to the end of the list.
TEST_F(Animators, TheLastTouchedButtonIsDrawnLast)
{
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* left = new ui::Button("left", {0, 0}, {100, 100});
    auto* right = new ui::Button("right", {200, 0}, {100, 100});
    root.addChild(left);
    root.addChild(right);
    UIButtonAnimator leftAnimator;
    UIButtonAnimator rightAnimator;
    leftAnimator.Bind(left);
    rightAnimator.Bind(right);
    for (UIButtonAnimator* animator : {&leftAnimator, &rightAnimator})
    {
        giveClips(*animator, animator == &leftAnimator ? "left" : "right",
                  {UIWidgetAnimator::Default, UIWidgetAnimator::Touch});
        animator->ChangeState(UIWidgetAnimator::Default);
    }
    player.m_animators = {&leftAnimator, &rightAnimator};

    auto frameOrder = [&]
    {
        // The log is emptied first so that it holds a single frame. Update runs before render, so
        // a touch already changes the order of the frame that follows it.
        log.clear();
        player.Update();
        player.render(nullptr);
        std::vector<std::string> order;
        for (const Drawn& drawn : log)
            order.push_back(drawn.by);
        return order;
    };
    EXPECT_EQ(frameOrder(), (std::vector<std::string>{"left", "right"}));
    // The root passes the touch to the child under the point: x = 50 lies in the left button, x =
    // 250 in the right one.
    root.onEvent(down(50, 50));
    EXPECT_EQ(frameOrder(), (std::vector<std::string>{"right", "left"}));
    root.onEvent(release(50, 50));
    root.onEvent(down(250, 50));
    EXPECT_EQ(frameOrder(), (std::vector<std::string>{"left", "right"}));
    // Animators are moved within the list, not added a second time.
    EXPECT_EQ(player.m_animators.size(), 2u);

    // An animator sent to the front that is not in the list joins it.
    UIPanelAnimator stranger;
    player.m_toFront = &stranger;
    player.Update();
    EXPECT_EQ(player.m_animators.back(), &stranger);
    EXPECT_EQ(player.m_animators.size(), 3u);
}

TEST_F(Animators, TheClipSitsOnTheAnchorOfTheWidgetUnderItsParentsOffset)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* parent = new ui::Panel("parent", {0, 0}, {480, 320});
    auto* widget = new ui::Panel("widget", {100, 50}, {40, 20});
    root.addChild(parent);
    parent->addChild(widget);
    // The widget's place on the screen is (100, 50) plus this offset, so its top left corner is at
    // (100, 20) and its 40 by 20 area ends at (140, 40).
    parent->m_offset = {0, -30};
    parent->m_clipRect = {0, 10, 480, 300};
    struct Case
    {
        int align;
        float x, y;
    };
    // Bit 0x4 picks the right edge and 0x40 the bottom, 0x1 and 0x2 the middle in x and y; with
    // none it is left and top. The middle wins over the edge: 0x1 | 0x4 gives x = 100 + 20 = 120,
    // and 0x2 | 0x40 gives y = 20 + 10 = 30.
    for (const Case& c : {Case{0x44, 140, 40}, Case{3, 120, 30}, Case{0, 100, 20},
                          Case{0x1 | 0x4, 120, 20}, Case{0x2 | 0x40, 100, 30}})
    {
        SCOPED_TRACE(c.align);
        UIPanelAnimator animator;
        animator.Bind(widget);
        giveClips(animator, "widget", {UIWidgetAnimator::Default});
        animator.ChangeState(UIWidgetAnimator::Default);
        animator.m_align = c.align;
        widget->SetAlpha(0.5f);
        log.clear();
        animator.Draw(nullptr);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].x, c.x);
        EXPECT_EQ(log[0].y, c.y);
        // Half alpha is 0.5 * 255 = 127.5, cut down to 127.
        EXPECT_EQ(log[0].colour >> 24, 127u) << "drawn at the widget's alpha";
        // The widget is clipped like its parent's descendants.
        EXPECT_EQ(log[0].clip, irr::core::rect<int>(0, 10, 480, 300));
        // The place is handed over as x and y, so the matrix stays the identity.
        EXPECT_TRUE(log[0].identity);
    }
}

TEST_F(Animators, OnlyVisibleWidgetsWithAClipAreDrawn)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* parent = new ui::Panel("parent", {0, 0}, {480, 320});
    // The widget has no size at all, which must not keep its clip from being drawn.
    auto* widget = new ui::Panel("widget", {10, 10}, {0, 0});
    root.addChild(parent);
    parent->addChild(widget);
    UIPanelAnimator animator;
    animator.Bind(widget);
    animator.Bind(&root);
    giveClips(animator, "w", {UIWidgetAnimator::Default});

    animator.Draw(nullptr);
    EXPECT_TRUE(log.empty()) << "state -1 has no clip";
    animator.ChangeState(UIWidgetAnimator::Touch);
    animator.Draw(nullptr);
    EXPECT_TRUE(log.empty()) << "a state without a clip draws nothing";

    animator.ChangeState(UIWidgetAnimator::Default);
    animator.Draw(nullptr);
    // Both bound widgets are drawn by one call, in the order they were bound, so entry 1 is the
    // root.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].clip, irr::core::rect<int>(0, 0, 480, 320))
        << "a root is clipped to the screen";
    CAnimation2D* clip = animator.GetStateAnimation2D(UIWidgetAnimator::Default);
    EXPECT_FLOAT_EQ(clip->m_time, 2.0f) << "one tick for each widget drawn";

    log.clear();
    // The widget itself stays visible. Hiding its parent is enough to keep it from being drawn,
    // while the root is hidden by its own flag.
    parent->m_visible = false;
    root.m_visible = false;
    animator.Draw(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(clip->m_time, 2.0f) << "a clip that is not drawn stands still";
}

TEST_F(Animators, ALocalMatrixAnimatorDrawsAtTheOriginInItsLocalColour)
{
    ui::Panel widget("key", {300, 200}, {40, 40});
    UIPanelAnimator animator;
    animator.Bind(&widget);
    giveClips(animator, "key", {UIWidgetAnimator::Default});
    animator.ChangeState(UIWidgetAnimator::Default);
    // With this set, the widget's position of (300, 200) is left out and the local matrix alone
    // places the clip.
    animator.m_useLocalMatrix = 1;
    irr::core::matrix4 placed;
    placed.setTranslation({10.0f, -20.0f, 0.0f});
    animator.SetLocalMatrix(placed);
    // The packed colour is alpha, red, green, blue from the top byte down: 0x80 is 128, 0xFF is
    // 255, 0x40 is 64. The parts are kept as fractions of 255 and must give the same packed value
    // again when drawn.
    animator.SetLocalColor(static_cast<int>(0x80FF4000u));
    EXPECT_FLOAT_EQ(animator.m_localColor.alpha, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(animator.m_localColor.red, 1.0f);
    EXPECT_FLOAT_EQ(animator.m_localColor.green, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(animator.m_localColor.blue, 0.0f);

    animator.Draw(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].x, 0.0f);
    EXPECT_EQ(log[0].y, 0.0f);
    EXPECT_EQ(log[0].colour, 0x80FF4000u);
    EXPECT_FALSE(log[0].identity) << "the clip gets the local matrix";
}

TEST_F(Animators, ARepeatedCheckButtonIsDrawnThreeTimes)
{
    ui::CheckButton marker("marker", {100, 100}, {20, 20});
    UICheckButtonAnimator animator;
    animator.Bind(&marker);
    // With no alignment bits the clip sits on the top left corner, so the logged x can be compared
    // directly with the widget's 100.
    animator.m_align = 0;
    giveClips(animator, "marker", {UIWidgetAnimator::Default});
    animator.ChangeState(UIWidgetAnimator::Default);
    // The spacing adds a copy on either side: 100 - 300 = -200 and 100 + 300 = 400, after the one
    // in the middle.
    marker.m_repeatSpacing = 300;
    animator.Draw(nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].x, 100.0f);
    EXPECT_EQ(log[1].x, -200.0f);
    EXPECT_EQ(log[2].x, 400.0f);
    EXPECT_EQ(log[2].y, 100.0f);
}

TEST_F(Animators, ACheckButtonKeepsTheTouchLookWhileChecked)
{
    ui::Panel root("root", {0, 0}, {480, 320});
    auto* marker = new ui::CheckButton("marker", {100, 100}, {20, 20});
    root.addChild(marker);
    UICheckButtonAnimator animator;
    animator.Bind(marker);
    // Clips for Default and Touch only: TouchIn and TouchOut are entered
    // all the same and end at once.
    giveClips(animator, "marker", {UIWidgetAnimator::Default, UIWidgetAnimator::Touch});
    animator.ChangeState(UIWidgetAnimator::Default);

    std::vector<int> states;
    // Runs one update and notes the state it ends in, so the whole course can be compared at once
    // below.
    auto update = [&]
    {
        animator.Update();
        states.push_back(animator.m_state);
    };
    root.onEvent(down(110, 110));
    update();
    update();
    root.onEvent(release(110, 110));
    EXPECT_EQ(marker->m_checkState, 1);
    // The release has checked the button, so the update stays in Touch where a plain button would
    // leave it.
    update();
    marker->m_checkState = 0; // the screen unchecks it
    update();
    update();
    update();
    // In the numbers of kClips: TouchIn, Touch, Touch while checked, TouchOut once unchecked, then
    // Default, which lasts.
    EXPECT_EQ(states, (std::vector<int>{4, 3, 3, 5, 2, 2}));
    EXPECT_EQ(UIAnimationPlayer::GetInstance().m_toFront, &animator);

    // A button that does not bring itself to the front stays where it is.
    UIAnimationPlayer::GetInstance().m_toFront = nullptr;
    marker->m_bringToFront = false;
    // No touch is involved here: being checked is enough to start TouchIn.
    marker->m_checkState = 1;
    animator.Update();
    EXPECT_EQ(animator.m_state, UIWidgetAnimator::TouchIn);
    EXPECT_EQ(UIAnimationPlayer::GetInstance().m_toFront, nullptr);
}

// The second call for the same state is ignored, so a pointer to the first clip stays valid. A
// state that was given no clip has a null one.
TEST_F(Animators, AStateKeepsTheClipItWasGivenFirst)
{
    UIPanelAnimator animator;
    animator.InitStateAnimation2D(UIWidgetAnimator::Default, "A2D_Test_Default.json");
    CAnimation2D* first = animator.GetStateAnimation2D(UIWidgetAnimator::Default);
    animator.InitStateAnimation2D(UIWidgetAnimator::Default, "A2D_Test_Touch.json");
    EXPECT_EQ(animator.GetStateAnimation2D(UIWidgetAnimator::Default), first);
    EXPECT_TRUE(first->IsLoop());
    EXPECT_EQ(animator.GetStateAnimation2D(UIWidgetAnimator::Hide), nullptr);
}

TEST(AnimatorBinding, BindingNoWidgetIsAProgrammingError)
{
    // In this style the death test runs in a newly started process, not just a fork of this one,
    // which is the more robust way when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UIPanelAnimator animator;
    EXPECT_DEATH(animator.Bind(nullptr), "widget");
}

} // namespace
