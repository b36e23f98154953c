/*
 * Runs Game::run() one frame at a time and compares the calls it makes with an expected list. The
 * state, listener, effect and renderable append to the fake device's own call list, so a single
 * comparison checks both which steps ran and in what order. The Game singleton and the globals
 * outlive a test, so the fixture resets them on both sides of it. A test pushes the recording
 * state where it needs one, moves the clock, calls run() and then reads the list.
 */
#include "FakeGameClock.h"
#include "RecordingGameDevice.h"

#include "base/EventListener.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/State.h"
#include "match/PostProc.h"
#include "screens/ZEL_Render.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include <gtest/gtest.h>

namespace
{

using gametest::Calls;

class RecordingRenderable : public Renderable
{
public:
    // Keeps a reference and a bare pointer, so the list and the name must outlive this object.
    RecordingRenderable(Calls& calls, const char* name) : m_calls(calls), m_name(name) {}
    void render(irr::video::IVideoDriver*) override { m_calls.push_back(m_name); }

private:
    Calls& m_calls;
    const char* m_name;
};

// Registers its renderable on every update, as screens do.
class RecordingState : public State
{
public:
    RecordingState(Calls& calls, std::vector<float>& times, Renderable& renderable)
        : State("recording"), m_calls(calls), m_times(times), m_renderable(renderable)
    {
    }
    void update(float dt) override
    {
        m_calls.push_back("stateUpdate");
        // The step arrives in seconds, after the game's time scale: 40 ms at scale 0.25 is stored
        // as 0.01.
        m_times.push_back(dt);
        frameRenderables()->push_back(&m_renderable);
    }

private:
    Calls& m_calls;
    std::vector<float>& m_times;
    Renderable& m_renderable;
};

class RecordingListener : public EventListener
{
public:
    explicit RecordingListener(Calls& calls) : m_calls(calls) {}
    bool onEvent(const Event&) override
    {
        m_calls.push_back("event");
        return true;
    }

private:
    Calls& m_calls;
};

// Logs its three hooks separately, so a test can see the effect's own order inside the frame.
class RecordingPostProc : public PostProc
{
public:
    explicit RecordingPostProc(Calls& calls) : m_calls(calls) {}
    void preRender(irr::video::IVideoDriver*, irr::scene::ISceneManager*) override
    {
        m_calls.push_back("preRender");
    }
    void render(irr::video::IVideoDriver*) override { m_calls.push_back("postProcRender"); }
    void postRender(irr::video::IVideoDriver*, irr::scene::ISceneManager*) override
    {
        m_calls.push_back("postRender");
    }

private:
    Calls& m_calls;
};

class GameFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDevice = global_device;
        global_device = &device;
        game.m_fsm.destroy();
        // The list holds bare pointers to renderables owned by fixtures, so entries must not carry
        // over from one test to the next.
        game.m_renderables.clear();
        game.m_isPaused = false;
        game.m_postProc = nullptr;
        game.m_scale = 1.0f;
        setFrameRenderables(&game.m_renderables);
        EventManager::events_.clear();
        EventManager::list_.push_back(&listener);
        hasEnterMainMenu = false;
        // One test switches this off and leaves it off; setting it here gives the next test its
        // starting value.
        ENABLE_PP = true;
        ZEL_Render::IsZEL_Created = false;
    }
    // The recording state refers to the fixture's call list, times and renderable, so the state
    // machine is emptied while those members still exist. The listener and the fake device are
    // unhooked here for the same reason.
    void TearDown() override
    {
        game.m_fsm.destroy();
        game.m_renderables.clear();
        game.m_isPaused = false;
        game.m_postProc = nullptr;
        game.m_scale = 1.0f;
        EventManager::events_.clear();
        EventManager::list_.clear();
        hasEnterMainMenu = false;
        ZEL_Render::IsZEL_Created = false;
        global_device = m_previousDevice;
    }

    void pushRecordingState()
    {
        game.m_fsm.push(new RecordingState(calls(), times, renderable), false);
    }
    void queueTap() { EventManager::events_.push_back(Event{}); }
    // The game clocks move on by a frame of this many milliseconds.
    void advance(irr::u32 milliseconds)
    {
        // Both clocks move by the same amount, so a frame has the same length whichever of them is
        // read.
        clock.gameTime += milliseconds;
        clock.realTime += milliseconds;
    }
    Calls& calls() { return device.calls; }

    FakeGameClock clock;
    // Declared before the renderable and the listener, whose initialisers bind its call list;
    // being destroyed in reverse order, they go before the list does.
    gametest::FakeDevice device;
    Game& game = Game::getInstance();
    std::vector<float> times;
    RecordingRenderable renderable{device.calls, "render2D"};
    RecordingListener listener{device.calls};

private:
    irr::IrrlichtDevice* m_previousDevice = nullptr;
};

// The renderable is registered during stateUpdate and drawn later in the same list, which shows
// that registration takes effect within the frame.
TEST_F(GameFrame, RunsEventsScreensSceneAndTwoDimensionalPassInOrder)
{
    pushRecordingState();
    queueTap();
    advance(16);
    EXPECT_TRUE(game.run());
    const Calls expected = {"event",   "stateUpdate", "sceneUpdate", "beginScene",
                            "drawAll", "render2D",    "endScene"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(GameFrame, CurrentEffectDrawsTheSceneInsteadOfTheSceneManager)
{
    RecordingPostProc effect(calls());
    pushRecordingState();
    game.setPostProc(&effect);
    advance(16);
    game.run();
    const Calls throughEffect = {"stateUpdate",    "sceneUpdate", "beginScene", "preRender",
                                 "postProcRender", "postRender",  "render2D",   "endScene"};
    EXPECT_EQ(calls(), throughEffect);

    // The effect stays set for the second frame, so ENABLE_PP alone accounts for drawAll replacing
    // the three effect calls.
    calls().clear();
    ENABLE_PP = false;
    advance(16);
    game.run();
    const Calls direct = {"stateUpdate", "sceneUpdate", "beginScene",
                          "drawAll",     "render2D",    "endScene"};
    EXPECT_EQ(calls(), direct);
}

TEST_F(GameFrame, PausedFrameDeliversEventsButUpdatesAndDrawsNothing)
{
    pushRecordingState();
    game.m_isPaused = true;
    queueTap();
    advance(16);
    EXPECT_TRUE(game.run());
    EXPECT_EQ(calls(), Calls{"event"});
    EXPECT_TRUE(IsNotUpdateFSM);
}

// With no state to run, run() returns false, unlike the paused frame, yet the queued event is
// still delivered.
TEST_F(GameFrame, EmptyStateMachineDrawsNothing)
{
    queueTap();
    advance(16);
    EXPECT_FALSE(game.run());
    EXPECT_EQ(calls(), Calls{"event"});
}

TEST_F(GameFrame, ClearColourIsWhiteUntilTheMainMenuThenTransparentBlack)
{
    pushRecordingState();
    game.run();
    hasEnterMainMenu = true;
    game.run();
    // Colours are packed as alpha, red, green, blue: the first is opaque white, the second has
    // zero alpha.
    const std::vector<irr::u32> expected = {0xFFFFFFFFu, 0x00000000u};
    EXPECT_EQ(device.driver->clearColours, expected);
}

TEST_F(GameFrame, TimeScaleSlowsTheGameButNotTheScene)
{
    pushRecordingState();
    game.run();
    // Drops what the first frame recorded, so the sizes below count the scaled frame alone: 40 ms
    // * 0.25 gives the state 0.01 s, while the scene still gets 40.
    times.clear();
    device.sceneManager->updateTimes.clear();
    game.setScale(0.25f);
    advance(40);
    game.run();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_FLOAT_EQ(times[0], 0.01f);
    ASSERT_EQ(device.sceneManager->updateTimes.size(), 1u);
    EXPECT_FLOAT_EQ(device.sceneManager->updateTimes[0], 40.0f);
    EXPECT_FLOAT_EQ(g_frame_dt, 40.0f);
}

TEST_F(GameFrame, RenderablesAreRegisteredAfreshEachFrameAndHiddenUnderThePromotion)
{
    pushRecordingState();
    game.run();
    game.run();
    // Two frames register one renderable apiece; a size of 1 rather than 2 shows the list was
    // emptied in between.
    EXPECT_EQ(game.m_renderables.size(), 1u);

    calls().clear();
    ZEL_Render::IsZEL_Created = true;
    game.run();
    const Calls hidden = {"stateUpdate", "sceneUpdate", "beginScene", "drawAll", "endScene"};
    EXPECT_EQ(calls(), hidden);
}

TEST_F(GameFrame, ClosedDeviceIsNotAskedToDraw)
{
    pushRecordingState();
    // No undo is needed here, because TearDown writes the saved device back.
    global_device = nullptr;
    EXPECT_TRUE(game.run());
    EXPECT_EQ(calls(), Calls{"stateUpdate"});
}

} // namespace
