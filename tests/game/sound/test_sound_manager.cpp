/*
 * Runs a SoundManager against a temporary folder of sound files and checks what it reports:
 * pending and current music, effect states, loaded data, the stream and the printed messages. Two
 * fixtures differ in when the sound device opens, and most tests are table entries whose lambdas
 * get the fixture's manager. A music request or a stopSound() is carried out by a later update(),
 * so the cases go request, check, update, check. The game state, the applause flags and the volume
 * gain are globals, which is why the fixture sets them before a test and puts them back
 * afterwards.
 */
#include "SoundFixtures.h"
#include "WaitUntil.h"

#include "match/Environment.h"
#include "sound/CSoundWrap.h"
#include "sound/SoundEngine.h"
#include "sound/SoundManager.h"
#include "sound/StreamingSound.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The start mode is a template argument because the manager is a member: it is constructed, and in
// one mode has already opened its device, before SetUp() runs.
template <SoundManager::DeviceStart Start> class ManagerWith : public testing::Test
{
public:
    void SetUp() override
    {
        folder.writeAll(0.05, 2.0);
        // Handed over once the files exist. A case that removes an effect file later has to hand
        // over a remounted file system.
        sound.setFileSystem(folder.files());
        // State 0 is the one in which update() starts the title and menu music by itself; cases
        // that want no such music switch to another state.
        Environment::GameState = 0;
        g_bIsStartPlayingApplaus = false;
        g_bIsStopApplause = false;
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the manager's own destructor already sees
        // these values.
        Environment::GameState = -1;
        Environment::SoundVolume = 100.0f;
        gMasterVolumeGain = 1.0f;
        g_bIsStartPlayingApplaus = false;
        g_bIsStopApplause = false;
    }

    // Until the effect's sample stops playing (the null backend plays in
    // real time).
    void waitUntilStopped(irr::s32 id)
    {
        // Polls without calling update(), so whatever the manager does about a finished effect is
        // still left for the caller's next update().
        EXPECT_TRUE(testsupport::waitUntil([&] { return !sound.isPlaying(id); })) << id;
    }

    // Declared before the manager and so destroyed after it: the files outlive the object that may
    // hold one open.
    soundtest::SoundFolder folder;
    SoundManager sound{Start};
};

using Manager = ManagerWith<SoundManager::DeviceStart::WithTheManager>;

TEST_F(Manager, StartsInitialisedWithTheSessionAndVolumes)
{
    EXPECT_TRUE(sound.isInitialized());
    // No initialize() call comes before this; the constructor alone has to create the stream.
    EXPECT_NE(sound.getStream(), nullptr);
    EXPECT_EQ(sound.getMasterVolume(), 100);
    EXPECT_EQ(SoundManager::getInstance(), &sound);
    // ASSERT ends the loop at the first wrong id instead of reporting a failure for the whole
    // range.
    for (irr::s32 id = 0; id < kSoundCount; ++id)
        ASSERT_EQ(sound.getPlayState(id), SoundManager::kStopped);
}

struct Case
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // Gets the fixture as well as its members, since a plain lambda can reach waitUntilStopped()
    // only through an object.
    std::function<void(Manager&, SoundManager&, soundtest::SoundFolder&)> run;
};

// GoogleTest builds a new fixture for each table entry, so no case sees the manager or the folder
// of another.
class ManagerCases : public Manager, public testing::WithParamInterface<Case>
{
};

TEST_P(ManagerCases, Hold)
{
    // An ASSERT that fails inside a case returns from its lambda only; nothing follows the call
    // here, so the test ends all the same.
    GetParam().run(*this, sound, folder);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ManagerCases,
    testing::Values(
        Case{"MusicIsIgnoredInAMatchAndItsMenus",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 // All twelve combinations share one manager. That works because a refused request
                 // leaves nothing behind: no pending id, no open file and, after the update, no
                 // current music.
                 for (const irr::s32 state : {-1, 1, 2, 3})
                     for (const irr::s32 id : {0, kMusicMenu, kMusicTitle})
                     {
                         Environment::GameState = state;
                         s.playSound(id, true);
                         EXPECT_EQ(s.getPendingMusic(), -1) << state << ", " << id;
                         EXPECT_EQ(s.getStream()->GetInputFile(), nullptr) << "no file opened";
                         s.update();
                         EXPECT_EQ(s.m_currentMusic, -1);
                     }
             }},
        // The voice-line queue asks for it after the last point, while the
        // match still runs (1) or under its summary (2).
        Case{"TheMatchsResultMusicPlaysOverTheEndedMatchAndItsSummary",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 // The same two states refuse the menu and title music in the case above, so it is
                 // the id that decides here.
                 for (const irr::s32 state : {1, 2})
                     for (const irr::s32 id : {kMusicWin, kMusicLose})
                     {
                         Environment::GameState = state;
                         s.playSound(id, false);
                         EXPECT_EQ(s.getPendingMusic(), id) << state << ", " << id;
                         // playSound() leaves the id pending; the stream starts in this update.
                         s.update();
                         EXPECT_EQ(s.m_currentMusic, id) << state;
                         EXPECT_TRUE(s.isPlaying(id));
                         EXPECT_EQ(s.getStream()->getState(), StreamingSound::kPlaying);
                         EXPECT_EQ(s.getStream()->getLoopsRemaining(), 0) << "played once";
                         // Clears the music so that the next combination, such as state 1 with
                         // kMusicLose after state 1 with kMusicWin, does not start with the last
                         // one still current.
                         s.stopMusic();
                     }
             }},
        Case{"TheMusicPlaysFromTheRequestOnAndIsNotReopened",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 // With the flag false, the first update in state 0 would start the title music
                 // itself and get in the way of the requested track.
                 s.m_isTitleMusicStarted = true;
                 s.playSound(kMusicMenu, true);
                 // isPlaying() counts a pending request as playing, so code that asks between the
                 // request and the update does not ask for the music again.
                 EXPECT_TRUE(s.isPlaying(kMusicMenu)) << "before the update starts it";
                 EXPECT_FALSE(s.isPlaying(kMusicTitle));
                 s.update();
                 EXPECT_EQ(s.m_currentMusic, kMusicMenu);
                 EXPECT_EQ(s.getStream()->getState(), StreamingSound::kPlaying);
                 // The pass now playing is already taken off the count: a looping track shows
                 // kLoopForever - 1, and a track played once shows 0.
                 EXPECT_EQ(s.getStream()->getLoopsRemaining(), SoundManager::kLoopForever - 1);
                 // The file and the track are kept to compare addresses: if the second request
                 // restarted the music, these would be expected to change.
                 std::FILE* file = s.getStream()->GetInputFile();
                 const void* track = s.getStream()->getTrack();
                 s.playSound(kMusicMenu, true);
                 s.update();
                 EXPECT_EQ(s.getStream()->GetInputFile(), file);
                 EXPECT_EQ(s.getStream()->getTrack(), track);
                 EXPECT_EQ(s.m_currentMusic, kMusicMenu);
             }},
        Case{"TheMenusPlayTheTitleMusicThenTheMenuMusic",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 // Nothing is requested here; the update picks the title music because the state
                 // is 0 and the flag is still false. isPlaying() is asked after the first update
                 // and m_currentMusic after the second.
                 s.update();
                 EXPECT_TRUE(s.m_isTitleMusicStarted);
                 EXPECT_TRUE(s.isPlaying(kMusicTitle));
                 s.update();
                 EXPECT_EQ(s.m_currentMusic, kMusicTitle);
                 EXPECT_EQ(s.getStream()->getLoopsRemaining(), 0) << "played once";
                 // Stands in for the end of the track, so the case need not wait for the file to
                 // play out. The next two updates then bring in the menu music.
                 s.markMusicEnded();
                 s.update();
                 EXPECT_TRUE(s.isPlaying(kMusicMenu));
                 s.update();
                 EXPECT_EQ(s.m_currentMusic, kMusicMenu);
             }},
        Case{"AMissingMusicFileIsReportedAndDropped",
             [](Manager&, SoundManager& s, soundtest::SoundFolder& f)
             {
                 f.remove("m_win.mis");
                 // The capture surrounds playSound() alone, which shows that the file is opened at
                 // the request and not in the update. The whole output is compared, so an extra
                 // line fails too.
                 testing::internal::CaptureStdout();
                 s.playSound(kMusicWin, false);
                 EXPECT_EQ(testing::internal::GetCapturedStdout(),
                           "Cannot open the music file " + f.dir().file("m_win.mis") +
                               ": No such file or directory\n!! Load Music error !!! 4\n");
                 // In state 0 the update would turn to the title music and set ids of its own.
                 // State 1 prevents that, so -1 here means the failed request was dropped.
                 Environment::GameState = 1;
                 s.update();
                 EXPECT_EQ(s.getPendingMusic(), -1);
                 EXPECT_EQ(s.m_currentMusic, -1);
             }},
        Case{"ADamagedMusicFileIsNamed",
             [](Manager&, SoundManager& s, soundtest::SoundFolder& f)
             {
                 // A plain WAVE header takes 44 bytes, so 30 bytes end inside it. The file still
                 // opens, and the damage comes to light when the update tries to play it, which is
                 // why the capture starts after the request.
                 f.write("m_win.mis", std::vector<std::uint8_t>(30, 0));
                 s.playSound(kMusicWin, false);
                 testing::internal::CaptureStdout();
                 s.update();
                 EXPECT_NE(testing::internal::GetCapturedStdout().find(
                               "Cannot play the music file " + f.dir().file("m_win.mis") +
                               ": the header is cut short\n"),
                           std::string::npos);
             }},
        // A refused music once stayed the current one: the menus' rule took
        // the title music for playing and never went on to the menu music.
        Case{"AMusicThatCannotPlayIsNotPlayingAndNamedOnce",
             [](Manager&, SoundManager& s, soundtest::SoundFolder& f)
             {
                 f.write("m_title.mis", std::vector<std::uint8_t>(30, 0));
                 // Long enough for a header, but zeros carry no RIFF mark, so the two files are
                 // refused for different reasons.
                 f.write("m_menu.mis", std::vector<std::uint8_t>(44, 0));
                 testing::internal::CaptureStdout();
                 // Ten frames are more than it takes to try the title music, move on to the menu
                 // music and refuse both. The frames left over would show a message printed again.
                 for (int frame = 0; frame < 10; ++frame)
                     s.update();
                 const std::string output = testing::internal::GetCapturedStdout();
                 EXPECT_FALSE(s.isPlaying(kMusicTitle));
                 EXPECT_FALSE(s.isPlaying(kMusicMenu));
                 EXPECT_EQ(s.m_currentMusic, -1);
                 for (const char* name : {"m_title.mis", "m_menu.mis"})
                 {
                     const std::string line = "Cannot play the music file " + f.dir().file(name);
                     const std::size_t at = output.find(line);
                     EXPECT_NE(at, std::string::npos) << output;
                     // Looks for a second copy after the first. If there was no first, at + 1
                     // wraps to 0 and this passes, but the check above has already failed.
                     EXPECT_EQ(output.find(line, at + 1), std::string::npos) << output;
                 }
             }},
        // The voice queue asks once for the result music; asked while an
        // interruption holds the sound down, it plays once the sound is back.
        Case{"AMusicAskedForWhileAnInterruptionHoldsTheSoundDownIsResumed",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 Environment::GameState = 2;
                 // With the sound torn down the request cannot start anything. What remains to be
                 // seen is whether it is remembered, which depends on the interruption flag alone.
                 s.destroy(true);
                 s.playSound(kMusicWin, false);
                 EXPECT_EQ(s.m_musicToResume, -1) << "no interruption: nothing to resume";
                 // Set by hand in place of a real interruption. The effect is tried before the
                 // music because m_musicToResume must still be -1 to show that effects are not
                 // remembered.
                 s.m_isHeldByInterruption = true;
                 s.playSound(62, false);
                 EXPECT_EQ(s.m_musicToResume, -1) << "an effect";
                 s.playSound(kMusicWin, false);
                 EXPECT_EQ(s.m_musicToResume, kMusicWin);
                 // The case raised the flag itself, so it lowers it before the manager is
                 // destroyed.
                 s.m_isHeldByInterruption = false;
             }},
        Case{"AnOnDemandEffectIsReadOnceAndFreedAfterItStops",
             [](Manager& m, SoundManager& s, soundtest::SoundFolder&)
             {
                 s.playSound(62, false);
                 // The address of the data and the id of the sample are kept to show that a second
                 // play reuses both.
                 const irr::u8* data = s.effectData(62);
                 ASSERT_NE(data, nullptr);
                 EXPECT_EQ(s.getPlayState(62), SoundManager::kPlaying);
                 const irr::u32 sample = s.getSoundWrap().SampleEffectId(62);
                 s.playSound(62, false);
                 EXPECT_TRUE(s.isPlaying(62));
                 EXPECT_EQ(s.effectData(62), data) << "not read again";
                 EXPECT_EQ(s.getSoundWrap().SampleEffectId(62), sample) << "the one sample";
                 // Has to run while the effect still sounds: an update may free the data of a
                 // stopped effect, never that of a playing one.
                 s.update();
                 EXPECT_TRUE(s.hasEffectData(62)) << "still playing";
                 m.waitUntilStopped(62);
                 // The wait did not update the manager, so the data is still held until this call,
                 // which releases both the file data and the engine's sample.
                 s.update();
                 EXPECT_FALSE(s.hasEffectData(62));
                 EXPECT_FALSE(s.getSoundWrap().SampleLoaded(62));
                 EXPECT_EQ(s.getPlayState(62), SoundManager::kStopped);
             }},
        Case{"UnloadingThePreloadedSetLeavesOnDemandEffects",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 Environment::GameState = 1;
                 // Looped, so it cannot run out before the check near the end that unloading the
                 // set left it playing.
                 s.playSound(14, true); // outside the set
                 ASSERT_TRUE(s.loadAllBufferSfx());
                 EXPECT_TRUE(s.m_isBufferSfxLoaded);
                 for (const irr::s32 id : SFX_BUFFER_ID)
                     ASSERT_TRUE(s.isResident(id) && s.getSoundWrap().SampleLoaded(id)) << id;
                 EXPECT_FALSE(s.isResident(14));
                 // Effect 5 belongs to the set, so it plays from the resident data and no
                 // on-demand copy appears.
                 s.playSound(5, false);
                 EXPECT_FALSE(s.hasEffectData(5)) << "resident data is not on-demand data";
                 ASSERT_TRUE(s.unLoadAllBufferSfx());
                 EXPECT_FALSE(s.m_isBufferSfxLoaded);
                 EXPECT_FALSE(s.getSoundWrap().SampleLoaded(5));
                 EXPECT_TRUE(s.isPlaying(14));
                 // The same request as before the unload now takes the other path and reads the
                 // file for itself.
                 s.playSound(5, false);
                 EXPECT_TRUE(s.hasEffectData(5)) << "loaded on demand now";
                 EXPECT_TRUE(s.isPlaying(5));
             }},
        Case{"APreloadWithAMissingFileStops",
             [](Manager&, SoundManager& s, soundtest::SoundFolder& f)
             {
                 f.remove("sfx_hit_h1.wav"); // id 9, the fifth entry
                 s.setFileSystem(f.remount());
                 testing::internal::CaptureStdout();
                 EXPECT_FALSE(s.loadAllBufferSfx());
                 EXPECT_EQ(testing::internal::GetCapturedStdout(),
                           "Can not open sound resource file\n");
                 // The set is loaded in table order and stops at the first failure: 8 comes before
                 // the missing 9 and stays resident, 10 comes after it and is never reached.
                 EXPECT_TRUE(s.isResident(8));
                 EXPECT_FALSE(s.isResident(10));
                 EXPECT_FALSE(s.m_isBufferSfxLoaded);
             }},
        Case{"TheApplauseLoopRestartsExceptInThePauseMenu",
             [](Manager& m, SoundManager& s, soundtest::SoundFolder&)
             {
                 Environment::GameState = 1;
                 g_bIsStartPlayingApplaus = true;
                 // The start flag stays set after this update, which is what lets a later update
                 // begin the applause again.
                 s.update();
                 EXPECT_TRUE(s.isPlaying(kApplauseLoop));
                 // The applause is played as a single pass, so it ends by itself; the repeat comes
                 // from update(), and state 2 holds it back.
                 m.waitUntilStopped(kApplauseLoop);
                 Environment::GameState = 2;
                 s.update();
                 EXPECT_FALSE(s.isPlaying(kApplauseLoop));
                 Environment::GameState = 1;
                 s.update();
                 EXPECT_TRUE(s.isPlaying(kApplauseLoop));
                 g_bIsStopApplause = true;
                 // Both flags have to change: with the start flag still set, an update in state 1
                 // would bring the applause back.
                 g_bIsStartPlayingApplaus = false;
                 s.update();
                 // The update clears the stop flag once it has acted on it, so one request stops
                 // the applause once.
                 EXPECT_FALSE(g_bIsStopApplause);
                 EXPECT_FALSE(s.isPlaying(kApplauseLoop));
                 EXPECT_EQ(s.getPlayState(kApplauseLoop), SoundManager::kStopped);
             }},
        Case{"StopSoundWaitsForTheUpdateAndDoStopSoundForARequest",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 Environment::GameState = 1;
                 s.playSound(30, true);
                 // Acts on an effect in the kStopRequested state. This one is still kPlaying, so
                 // the call does nothing.
                 s.doStopSound(30);
                 EXPECT_TRUE(s.isPlaying(30)) << "doStopSound leaves a playing effect";
                 // Marks the effect and no more; it goes on sounding until the update carries the
                 // stop out.
                 s.stopSound(30);
                 EXPECT_EQ(s.getPlayState(30), SoundManager::kStopRequested);
                 EXPECT_TRUE(s.isPlaying(30));
                 s.update();
                 EXPECT_FALSE(s.isPlaying(30));
                 EXPECT_EQ(s.getPlayState(30), SoundManager::kStopped);
             }},
        Case{"VolumesAreClampedAndReachTheStream",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 s.SetMusicVolume(150);
                 EXPECT_EQ(s.getMusicVolume(), 100);
                 s.SetMasterVolume(50);
                 s.SetMusicVolume(75);
                 // Master times music volume over 100: 50 * 75 / 100 is 37.5, cut to 37.
                 EXPECT_EQ(s.getStream()->getVolume(), 37) << "integer arithmetic";
                 s.SetSfxVolume(-4);
                 EXPECT_EQ(s.getSfxVolume(), 0);
                 // The gain is the master volume as a fraction, 50 / 100; the music and effect
                 // volumes do not enter it.
                 EXPECT_FLOAT_EQ(gMasterVolumeGain, 0.5f);
                 s.SetMasterVolume(100);
             }},
        Case{"NothingPlaysWhileTornDownAndTheRebuildComesBack",
             [](Manager&, SoundManager& s, soundtest::SoundFolder&)
             {
                 s.playSound(62, false);
                 // Closes the engine and with it the stream and the samples. Data read from effect
                 // files belongs to the manager and survives.
                 s.destroy(true);
                 EXPECT_FALSE(s.isInitialized());
                 EXPECT_FALSE(SoundEngine_IsRunning());
                 EXPECT_EQ(s.getStream(), nullptr);
                 EXPECT_FALSE(s.getSoundWrap().SampleLoaded(62));
                 EXPECT_TRUE(s.hasEffectData(62)) << "effect data is kept";
                 // A request made while torn down is dropped before its file is read, so no data
                 // for 61 appears.
                 s.playSound(61, false);
                 EXPECT_FALSE(s.hasEffectData(61));
                 // There is no stream now, so the update has to cope with a null one; getting past
                 // this line is the check.
                 s.update();
                 s.initialize(true);
                 EXPECT_TRUE(s.isInitialized());
                 // The sample went with the engine, so it has to be made again before the effect
                 // can sound.
                 s.playSound(62, false);
                 EXPECT_TRUE(s.isPlaying(62));
             }}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A manager whose device opens late: the game's, which opens it after the
// first frame unless a sound is asked for before.
using LateManager = ManagerWith<SoundManager::DeviceStart::Later>;

TEST_F(LateManager, KeepsTheDeviceClosedThroughRequestsThatNeedNone)
{
    EXPECT_TRUE(sound.isDeviceStartPending());
    sound.SetMasterVolume(80);
    sound.SetSfxVolume(60);
    sound.SetMusicVolume(40);
    EXPECT_EQ(sound.LoadAmbianceMusic(false, kMusicMenu), 0) << "only opens the file";
    // Runs in state 0, where a manager with an open device would start the title music. Here it
    // must leave the device closed.
    sound.update();
    sound.stopSound(62);
    sound.stopAllSounds();
    EXPECT_FALSE(sound.isPlaying(62));
    EXPECT_FALSE(sound.isInitialized());
    EXPECT_FALSE(SoundEngine_IsRunning());
    EXPECT_EQ(sound.getStream(), nullptr);
    // None of the calls above may use up the pending start, or a later request would find the
    // sound shut for good.
    EXPECT_TRUE(sound.isDeviceStartPending());
}

struct FirstRequest
{
    const char* name;
    // Must open the device by itself: the output captured around it has to be the one start
    // message and nothing else.
    std::function<void(SoundManager&)> request;
    // What the request did once the device was open for it.
    std::function<void(SoundManager&)> check;
};

class LateManagerFirstRequest : public LateManager, public testing::WithParamInterface<FirstRequest>
{
};

TEST_P(LateManagerFirstRequest, OpensTheDeviceAndIsNotLost)
{
    // Keeps the menus' music rule out of the way. The menu music entry sets state 0 itself, since
    // state 1 would refuse its request.
    Environment::GameState = 1;
    sound.m_isTitleMusicStarted = true;
    // Set while there is no stream to receive it, so the manager has to store the value and apply
    // it on opening.
    sound.SetMasterVolume(50);
    testing::internal::CaptureStdout();
    GetParam().request(sound);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sound: started\n");
    EXPECT_TRUE(sound.isInitialized());
    EXPECT_TRUE(SoundEngine_IsRunning());
    EXPECT_FALSE(sound.isDeviceStartPending());
    // Stops the test here if there is no stream, because the next lines call through the pointer.
    ASSERT_NE(sound.getStream(), nullptr);
    EXPECT_EQ(sound.getStream()->getVolume(), 50) << "the volume set before the device";
    EXPECT_FLOAT_EQ(gMasterVolumeGain, 0.5f);
    GetParam().check(sound);

    // A second start and a further effect must print nothing; another start message would mean the
    // device was opened again.
    testing::internal::CaptureStdout();
    sound.startDevice();
    sound.playSound(61, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "opened once";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LateManagerFirstRequest,
    testing::Values(FirstRequest{"TheShellAfterTheFirstFrame",
                                 [](SoundManager& s) { s.startDevice(); },
                                 [](SoundManager& s) { EXPECT_EQ(s.m_currentMusic, -1); }},
                    FirstRequest{"AnEffect", [](SoundManager& s) { s.playSound(62, false); },
                                 [](SoundManager& s)
                                 {
                                     EXPECT_TRUE(s.isPlaying(62));
                                     EXPECT_EQ(s.getPlayState(62), SoundManager::kPlaying);
                                     const irr::u32 effect = s.getSoundWrap().SampleEffectId(62);
                                     // The master volume of 50 was set before the engine ran, and
                                     // it reaches the effect as 50 / 100 = 0.5.
                                     EXPECT_FLOAT_EQ(SoundEngine_GetEffectGain(effect), 0.5f);
                                 }},
                    FirstRequest{"MenuMusic",
                                 [](SoundManager& s)
                                 {
                                     Environment::GameState = 0;
                                     s.playSound(kMusicMenu, true);
                                 },
                                 [](SoundManager& s)
                                 {
                                     // The request opened the device but left the music pending,
                                     // so one update is needed before it is current.
                                     s.update();
                                     EXPECT_EQ(s.m_currentMusic, kMusicMenu);
                                     EXPECT_EQ(s.getStream()->getState(), StreamingSound::kPlaying);
                                 }},
                    FirstRequest{"MusicOpenedBeforeTheDevice",
                                 [](SoundManager& s)
                                 {
                                     ASSERT_EQ(s.LoadAmbianceMusic(false, kMusicWin), 0);
                                     // Loading opens the file without the device; playing opens
                                     // the device and has to hand that file to the new stream.
                                     s.PlayAmbianceMusic(kMusicWin, 1);
                                 },
                                 [](SoundManager& s)
                                 {
                                     // No update comes first: PlayAmbianceMusic() starts the track
                                     // at once, unlike playSound().
                                     EXPECT_EQ(s.m_currentMusic, kMusicWin);
                                     EXPECT_NE(s.getStream()->GetInputFile(), nullptr);
                                     EXPECT_EQ(s.getStream()->getState(), StreamingSound::kPlaying);
                                 }},
                    FirstRequest{"TheMatchSet",
                                 [](SoundManager& s) { ASSERT_TRUE(s.loadAllBufferSfx()); },
                                 [](SoundManager& s)
                                 {
                                     // Samples live in the engine, so loading the set needs the
                                     // device open first.
                                     for (const irr::s32 id : SFX_BUFFER_ID)
                                         ASSERT_TRUE(s.getSoundWrap().SampleLoaded(id)) << id;
                                     s.playSound(SFX_BUFFER_ID[0], false);
                                     EXPECT_TRUE(s.isPlaying(SFX_BUFFER_ID[0]));
                                 }}),
    [](const testing::TestParamInfo<FirstRequest>& info) { return info.param.name; });

} // namespace
