// The one door to sound for the whole game. Every sound is an id of
// SOUNDS_FILE_LIST: music is streamed, effects and voice lines are played
// whole from memory through the sample slots. The manager decides when
// effect data is loaded and freed (a preloaded set for matches, on demand
// otherwise), serialises music requests into one stream, keeps the menu
// music and the match's applause loop going, and applies the volumes.
#pragma once

#include "SoundFiles.h"

#include "irrTypes.h"

#include <cstdio>
#include <string>

namespace irr::io
{
class IFileSystem;
} // namespace irr::io

namespace matchmodel
{
class MatchRule;
struct Side;
} // namespace matchmodel

class CSoundWrap;
class SoundMRHook;
class StreamingSound;

// Set by the between-point sequences: while the first is set the update
// keeps the crowd's applause loop going; the second stops it once.
inline bool g_bIsStartPlayingApplaus = false;
inline bool g_bIsStopApplause = false;

// The audio session's interruption listener: 1 begins an interruption
// (GamePause), 0 ends it (GameResume).
void My_interruptionListenerCallback(void* userData, irr::u32 interruptionState);

class SoundManager
{
public:
    static constexpr irr::s32 kPlaying = 1;
    static constexpr irr::s32 kStopRequested = 0;
    static constexpr irr::s32 kStopped = 2;
    // Loop count of looping music.
    static constexpr irr::s32 kLoopForever = 2147483647;

    // When the audio device opens: with the manager, or later, at
    // startDevice() or at the first request that needs the device.
    enum class DeviceStart
    {
        WithTheManager,
        Later
    };

    explicit SoundManager(DeviceStart start = DeviceStart::WithTheManager);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The sound manager that the game created, null before.
    static SoundManager* getInstance() { return s_instance; }
    // The match's win or lose music, the one music that plays over a match
    // (the finished match and its summary).
    static bool isResultMusic(irr::s32 id);

    // full opens the device (the game runs silent when it will not open);
    // otherwise it resumes the context paused by destroy(false).
    void initialize(bool full);
    // Stops every sound; full also closes the device and forgets the samples,
    // otherwise the context is only paused (an interruption).
    void destroy(bool full);
    bool isInitialized() const;
    // Opens the device of a manager made to start later, once, whether or
    // not a device opens; nothing otherwise.
    void startDevice();
    bool isDeviceStartPending() const { return m_deviceStartPending; }
    // When the device would not open, lets the next request ask for it again
    // (the application became active again); false when there was nothing
    // to retry.
    bool retryRefusedDevice();

    // Once a frame: starts requested music, refills the stream, keeps the menu
    // music going, stops what was asked to stop and frees played effects that
    // are not preloaded.
    void update();
    // An effect loads on demand and starts at once; music is requested for the
    // next update, and only while the menus run (game state 0).
    void playSound(irr::s32 id, bool loop, bool unused = false);
    void playSound(irr::s32 id, irr::s32 /*unused*/, bool loop) { playSound(id, loop, false); }
    // A playing effect stops at the next update; doStopSound stops music at
    // once, and an effect only when its stop was asked.
    void stopSound(irr::s32 id, bool unused = false);
    void doStopSound(irr::s32 id, bool unused = false);
    void stopMusic(bool unused = false);
    void stopAllSounds(bool unused = false);
    // For music: whether it is the one requested or streaming.
    bool isPlaying(irr::s32 id, bool unused = false) const;
    // The music requested or streaming, -1 for none.
    irr::s32 musicInPlay() const { return m_pendingMusic != -1 ? m_pendingMusic : m_currentMusic; }

    // 0 to 100, clamped.
    void SetMasterVolume(irr::s32 volume);
    void SetSfxVolume(irr::s32 volume);
    void SetMusicVolume(irr::s32 volume);

    // 0 when the music's file is open for the stream (or already current).
    irr::s32 LoadAmbianceMusic(bool unused, irr::s32 id);
    // Starts the opened music file from its start unless it already plays.
    void PlayAmbianceMusic(irr::s32 id, irr::s32 loopCount);
    void markMusicEnded() { m_currentMusic = -1; }

    // Loading steps: "LoadSoundBuffer" and "UnloadSoundBuffer".
    // False when an effect file is missing or unreadable; what was read stays.
    bool loadAllBufferSfx(void* unused = nullptr);
    bool unLoadAllBufferSfx(void* unused = nullptr);
    // The preloaded effects' samples out of and back into the sample engine,
    // their data kept (an interruption closes the device and opens it again).
    void freeBufferSfxSameple();
    void loadBufferSfxSameple();

    // Score calls: 0, 15, 30 and 40 to their lines, -1 for anything else.
    static irr::s32 transScoreToSoundId(irr::s32 score);
    // The two lines that call the score from the side's point of view; the
    // caller sets both to -1 first.
    static void getScoreSound(irr::s32& first, irr::s32& second, const matchmodel::Side& side,
                              const matchmodel::MatchRule& rule);

    // Where effect files are opened when no device exists (tests); the
    // device's file system is used otherwise. Not owned.
    void setFileSystem(irr::io::IFileSystem* files) { m_fileSystem = files; }

    irr::s32 getPlayState(irr::s32 id) const { return isSound(id) ? m_playState[id] : kStopped; }
    bool hasEffectData(irr::s32 id) const { return effectData(id) != nullptr; }
    const irr::u8* effectData(irr::s32 id) const { return isSound(id) ? m_sfxData[id] : nullptr; }
    bool isResident(irr::s32 id) const { return isSound(id) && m_isResident[id]; }
    CSoundWrap& getSoundWrap() const { return *m_soundWrap; }
    StreamingSound* getStream() const { return m_stream; }
    irr::s32 getPendingMusic() const { return m_pendingMusic; }
    irr::s32 getMasterVolume() const { return m_masterVolume; }
    irr::s32 getSfxVolume() const { return m_sfxVolume; }
    irr::s32 getMusicVolume() const { return m_musicVolume; }

private:
    static bool isSound(irr::s32 id) { return id >= 0 && id < kSoundCount; }
    void initMRHook();
    bool loadNeededSfxs(irr::s32 id);
    void clearAllStoppedSounds();
    void updateMenuMusic();
    void updateApplause();
    irr::s32 streamVolume() const { return m_masterVolume * m_musicVolume / 100; }
    irr::io::IFileSystem* fileSystem() const;

    irr::s32 m_playState[kSoundCount];
    irr::u8* m_sfxData[kSoundCount] = {};
    irr::s32 m_sfxSize[kSoundCount] = {};
    CSoundWrap* m_soundWrap = nullptr;
    irr::s32 m_pendingMusic = -1;
    bool m_pendingLoop = false;

public:
    // Read and written by the shell around an interruption; -1 where no
    // music is meant.
    irr::s32 m_currentMusic = -1;
    bool m_isBufferSfxLoaded = false;

private:
    StreamingSound* m_stream = nullptr;
    std::FILE* m_musicFile = nullptr;
    // The open music file's path, for the lines about a damaged file.
    std::string m_musicPath;
    // Music whose file could not be opened or played: not asked for again.
    bool m_unplayableMusic[kLastMusic + 1] = {};

public:
    bool m_reloadBufferSfx = false;
    irr::s32 m_musicToResume = -1;
    // Set by the shell while an audio interruption holds the sound down: a
    // music asked for then becomes the music to resume.
    bool m_isHeldByInterruption = false;

private:
    irr::u8* m_BufferSfxData[kSoundCount] = {};
    irr::s32 m_BufferSfxSize[kSoundCount] = {};
    bool m_isResident[kSoundCount] = {};
    irr::s32 m_masterVolume = 100;
    irr::s32 m_sfxVolume = 100;
    irr::s32 m_musicVolume = 100;

public:
    // The menu-music rule: false plays the title music before the menu music.
    bool m_isTitleMusicStarted = false;

private:
    SoundMRHook* m_hook = nullptr;
    irr::io::IFileSystem* m_fileSystem = nullptr;
    bool m_deviceStartPending = false;
    static inline SoundManager* s_instance = nullptr;
};
