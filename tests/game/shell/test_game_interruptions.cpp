/*
 * Checks how GamePause and GameResume nest, and how the sound engine that a pause tears down is
 * rebuilt later by the game's update. Open pauses are counted in noInterrupts; the game pauses at
 * the first and runs again when the count is back at zero. From then on unpaused update time runs
 * towards the rebuild, which happens once more than 1.5 seconds have gone by. The fixture lends
 * its own SoundManager to the Game singleton and gives the former one back afterwards.
 */
#include "FakeGameClock.h"

#include "base/EventManager.h"
#include "base/ShellGlobals.h"
#include "base/State.h"
#include "base/TouchInput.h"
#include "match/Environment.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "sound/SoundFiles.h"
#include "sound/SoundManager.h"

#include "OutputFile.h"
#include "TestSupport.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

class Interruptions : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousGame = g_pGame;
        m_previousSound = game.m_soundManager;
        g_pGame = &game;
        noInterrupts = InterruptionCount();
        game.m_isPaused = false;
        game.m_soundManager = &sound;
        // Here -1 means that no rebuild is pending; a finished rebuild leaves 0 instead.
        game.m_soundRestartCountdown = -1;
        game.m_fsm.push(new State("screen"), false);
        m_previousDevice = global_device;
        global_device = nullptr;
        Environment::GameState = 0;
        Environment::m_bIsIgmOpenAfterInterrupt = false;
    }
    // Four resumes are more than the tests here leave open, and a resume at zero keeps the count
    // at zero, so the surplus does no harm.
    void TearDown() override
    {
        // A test that left the sound torn down finishes its rebuild here, so
        // that the next test starts without one pending.
        for (int resume = 0; resume < 4; ++resume)
            GameResume();
        // A step of 2 seconds is longer than the 1.5 second wait, so a pending rebuild ends here.
        // It has to happen before m_soundManager is put back, or it would act on the former
        // manager.
        frames(2, 2.0f);
        game.m_fsm.destroy();
        EventManager::events_.clear();
        noInterrupts = InterruptionCount();
        game.m_isPaused = false;
        game.m_soundManager = m_previousSound;
        game.m_soundRestartCountdown = -1;
        Environment::GameState = -1;
        Environment::m_bIsIgmOpenAfterInterrupt = false;
        g_pGame = m_previousGame;
        global_device = m_previousDevice;
    }

    // Unpaused frames of the update, `seconds` long each.
    void frames(int count, float seconds)
    {
        // Calls the update directly instead of run(), so the step is the caller's choice and does
        // not come from the clock.
        for (int frame = 0; frame < count; ++frame)
            game._m_update(seconds);
    }

    FakeGameClock clock;
    Game& game = Game::getInstance();
    // The game holds a bare pointer to this member during a test, so TearDown must replace that
    // pointer before the fixture is destroyed.
    SoundManager sound;

private:
    Game* m_previousGame = nullptr;
    SoundManager* m_previousSound = nullptr;
    irr::IrrlichtDevice* m_previousDevice = nullptr;
};

struct Sequence
{
    const char* calls; // p: pause, r: resume, a: pause while no game exists
    irr::s32 count;
    bool paused;
};

class PauseCounting : public Interruptions, public testing::WithParamInterface<Sequence>
{
};

TEST_P(PauseCounting, PausesAtTheFirstAndResumesAtTheLast)
{
    const Sequence& sequence = GetParam();
    for (const char* call = sequence.calls; *call != '\0'; ++call)
    {
        // Chosen again for every letter, so an 'a' hides the game from its own call alone. It then
        // takes the else branch and pauses with g_pGame null.
        g_pGame = *call == 'a' ? nullptr : &game;
        if (*call == 'r')
            GameResume();
        else
            GamePause();
    }
    g_pGame = &game;
    EXPECT_EQ(noInterrupts.count(), sequence.count);
    EXPECT_EQ(game.m_isPaused, sequence.paused);
}

// In "ppr" the count goes 1, 2, 1 and the game stays paused. In "rrp" the early resumes do not
// take the count below zero, so the pause brings it to 1. In "aap" the two pauses without a game
// are not counted, so the result is 1 and not 3.
INSTANTIATE_TEST_SUITE_P(GamePauseAndResume, PauseCounting,
                         testing::Values(Sequence{"p", 1, true}, Sequence{"pr", 0, false},
                                         Sequence{"ppr", 1, true}, Sequence{"pprr", 0, false},
                                         Sequence{"r", 0, false}, Sequence{"rrp", 1, true},
                                         Sequence{"prr", 0, false}, Sequence{"apr", 0, false},
                                         Sequence{"aap", 1, true}),
                         [](const auto& info) { return std::string("Calls_") + info.param.calls; });

// The pause copies the current music number into m_musicToResume and turns the loaded effects into
// a request to reload them, since the engine that held both is gone.
TEST_F(Interruptions, PauseTearsTheSoundDownAndRemembersTheMusic)
{
    sound.m_currentMusic = 2;
    sound.m_isBufferSfxLoaded = true;
    GamePause();
    EXPECT_FALSE(sound.isInitialized());
    EXPECT_EQ(sound.m_musicToResume, 2);
    EXPECT_TRUE(sound.m_reloadBufferSfx);
}

// The first two fields set the scene before the pause; the others are what the test expects after
// the resume and the rebuild.
struct Rebuild
{
    irr::s32 gameState;
    irr::s32 music;
    irr::s32 musicAfter;    // current music once the sound is back
    irr::s32 resumeAfter;   // music still remembered
    bool titleStartedAfter; // the title music counts as played
    bool pauseMenuOpens;
};

// The music to restore must exist: the sound manager opens its file.
class SoundRebuild : public Interruptions, public testing::WithParamInterface<Rebuild>
{
protected:
    void SetUp() override
    {
        std::strcpy(m_previousSourcePath, g_SourcePath);
        const std::vector<std::int16_t> tone(44100, 1000);
        std::string error;
        for (const char* name : {"m_menu.mis", "m_title.mis", "m_win.mis", "m_lose.mis"})
            ASSERT_TRUE(writers::writeOutputFile(
                folder.file(name), writers::makeWaveFile(tone, {2, 44100, 16, 16}), error))
                << error;
        const std::string path = folder.path().string() + "/";
        // Strictly less, because strcpy also writes a terminating zero: a path as long as the
        // whole buffer would run one byte over.
        ASSERT_LT(path.size(), sizeof(g_SourcePath));
        std::strcpy(g_SourcePath, path.c_str());
        Interruptions::SetUp();
    }
    // The base goes first because its frames can finish a pending rebuild, which opens a music
    // file, and g_SourcePath must still name the temporary folder then.
    void TearDown() override
    {
        Interruptions::TearDown();
        std::strcpy(g_SourcePath, m_previousSourcePath);
    }

    testsupport::TempDir folder;
    char m_previousSourcePath[sizeof(g_SourcePath)] = {};
};

TEST_P(SoundRebuild, ComesBackAfterOneAndAHalfSecondsOfFrames)
{
    const Rebuild& rebuild = GetParam();
    Environment::GameState = rebuild.gameState;
    sound.m_currentMusic = rebuild.music;
    sound.m_isTitleMusicStarted = true;
    GamePause();
    // Cleared after the pause has remembered the music, so the number checked at the end can only
    // have been put there by the update.
    sound.m_currentMusic = -1;
    // These frames add up to 1.5 seconds while paused. If they counted, the same three frames
    // after the resume would already bring the sound back and the next check would fail.
    frames(3, 0.5f);
    EXPECT_FALSE(sound.isInitialized()) << "paused frames do not count";
    GameResume();
    EXPECT_EQ(Environment::m_bIsIgmOpenAfterInterrupt, rebuild.pauseMenuOpens);

    // Three steps of 0.5 make exactly 1.5, which is not enough; the extra 0.01 crosses the limit.
    frames(3, 0.5f);
    EXPECT_FALSE(sound.isInitialized()) << "1.5 s is not yet past";
    frames(1, 0.01f);
    EXPECT_TRUE(sound.isInitialized());
    EXPECT_EQ(sound.m_currentMusic, rebuild.musicAfter) << "restored in the same frame";
    EXPECT_EQ(sound.m_musicToResume, rebuild.resumeAfter);
    EXPECT_EQ(sound.m_isTitleMusicStarted, rebuild.titleStartedAfter);
    EXPECT_EQ(game.m_soundRestartCountdown, 0);
}

// In state 0 the music comes back at once. In states 1 and 2 music 2 stays remembered while
// nothing plays, so musicAfter is -1 and resumeAfter is 2. The rows with state 1 are the ones that
// expect the pause menu.
INSTANTIATE_TEST_SUITE_P(GameStates, SoundRebuild,
                         // The title music's flag is cleared by the rebuild, and the
                         // same frame's menu-music rule finds the title playing and
                         // counts it as started again (without a second request).
                         // The result music over a finished match's summary comes back
                         // as the menus' music does.
                         testing::Values(Rebuild{0, 2, 2, -1, true, false},
                                         Rebuild{0, 3, 3, -1, true, false},
                                         Rebuild{1, 2, -1, 2, true, true},
                                         Rebuild{2, 2, -1, 2, true, false},
                                         Rebuild{1, kMusicWin, kMusicWin, -1, true, true},
                                         Rebuild{1, kMusicLose, kMusicLose, -1, true, true}),
                         [](const auto& info)
                         {
                             return "GameState" + std::to_string(info.param.gameState) + "_Music" +
                                    std::to_string(info.param.music);
                         });

TEST_F(Interruptions, RebuildReloadsEffectsAndReleasesEveryTouch)
{
    sound.m_isBufferSfxLoaded = true;
    const UserEventData touch = makeUserEventData(100, 100, 100, 100, 7, 90.0f);
    game.m_input.OnEvent(makeTouchEvent(TOUCH_BEGAN, touch));
    // Without this check the last expectation would also pass if the touch had never registered.
    ASSERT_TRUE(game.m_input.isTouchDown(7));

    GamePause();
    GameResume();
    // One step of 1.6 seconds is past the wait, so a single frame does the whole rebuild.
    frames(1, 1.6f);
    EXPECT_FALSE(sound.m_reloadBufferSfx);
    EXPECT_FALSE(game.m_input.isTouchDown(7));
}

// The engine is destroyed before the pause, so the pause finds nothing to tear down and starts no
// countdown. Two seconds of frames, more than the wait, then leave the sound off and the countdown
// at -1.
TEST_F(Interruptions, NoSoundEngineAtThePauseMeansNoRebuild)
{
    sound.destroy(true);
    GamePause();
    GameResume();
    frames(2, 1.0f);
    EXPECT_FALSE(sound.isInitialized());
    EXPECT_EQ(game.m_soundRestartCountdown, -1);
}

} // namespace
