/*
 * Plays effects from whole files held in memory and one streamed music at a time. An effect goes
 * from playSound through loadNeededSfxs to CSoundWrap and starts at once, while a music is only
 * opened there and marked pending, to be started by the next update(). Stops of playing effects
 * are likewise marked in m_playState and carried out by update(), which therefore has to run every
 * frame. The wrapper's initialized flag gates playback: initialize() raises it, and destroy()
 * lowers it for a pause as well as for a full teardown.
 */
#include "SoundManager.h"

#include "AudioSession.h"
#include "CSoundWrap.h"
#include "SoundEngine.h"
#include "SoundMRHook.h"
#include "StreamingSound.h"

#include "base/Device.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "rules/mrutil.h"
#include "shell/Game.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Interruptions act on the whole game, not just on the sound; states other than begin and end are
// ignored.
void My_interruptionListenerCallback(void*, irr::u32 interruptionState)
{
    if (interruptionState == kAudioSessionBeginInterruption)
        GamePause();
    else if (interruptionState == kAudioSessionEndInterruption)
        GameResume();
}

static bool isEffect(irr::s32 id)
{
    return id >= kFirstEffect && id < kSoundCount;
}

// Music starts only in the menus, except the match's result: its win or lose
// music is asked for over the finished match or its summary, and the menus'
// rule alone left every match's end without it.
static bool musicMayStart(irr::s32 id)
{
    return Environment::GameState == 0 || SoundManager::isResultMusic(id);
}

bool SoundManager::isResultMusic(irr::s32 id)
{
    return id == kMusicWin || id == kMusicLose;
}

// At debug level, a line for every sound started: a test reads what each of
// two networked games played at a point without listening to either.
static void traceSound(irr::s32 id)
{
    // Tested first so that no string is built when debug lines are not printed.
    if (!irr::logLevelPasses(irr::ELL_DEBUG, irr::os::Printer::getLogLevel()))
        return;
    const std::string line = "Sound played: " + std::to_string(id);
    irr::os::Printer::log(line.c_str(), irr::ELL_DEBUG);
}

static std::string soundPath(irr::s32 id)
{
    // Nothing is put between the two parts, so g_SourcePath must bring its own separator. The
    // index is not checked here; callers pass an id already known to be in the table.
    return std::string(g_SourcePath) + SOUNDS_FILE_LIST[id];
}

// An id past the table is a programming error.
static bool checkId(irr::s32 id)
{
    // Only the upper bound is tested: a negative id passes, which is why callers test for id < 0
    // before calling this.
    if (id < kSoundCount)
        return true;
    IRR_ASSERT(false);
    return false;
}

SoundManager::SoundManager(DeviceStart start)
{
    std::fill(std::begin(m_playState), std::end(m_playState), kStopped);
    // Must exist before initialize() and SetMasterVolume(), which both work through it.
    m_soundWrap = new CSoundWrap;
    s_instance = this;
    AudioSessionInitialize(nullptr, My_interruptionListenerCallback, this);
    AudioSessionSetCategory(kAudioSessionCategory_AmbientSound);
    // With Later, the device is opened by the first call that reaches startDevice(): playSound,
    // PlayAmbianceMusic or loadAllBufferSfx.
    if (start == DeviceStart::Later)
        m_deviceStartPending = true;
    else
        initialize(true);
    SetMasterVolume(100);
    initMRHook();
}

SoundManager::~SoundManager()
{
    // Returns early when the sound is not initialized, so the music file may still be open
    // afterwards. When it does close the file it also nulls the pointer, which prevents a second
    // fclose below.
    destroy(true);
    if (m_musicFile != nullptr)
        std::fclose(m_musicFile);
    // Freed after destroy(true), because the engine does not copy file data and an array must
    // outlive its effect.
    for (irr::s32 id = 0; id < kSoundCount; ++id)
    {
        delete[] m_sfxData[id];
        delete[] m_BufferSfxData[id];
    }
    delete m_soundWrap;
    // The hook must not reach a manager that is gone.
    m_hook->detach();
    if (matchmodel::workingMRInstance != nullptr)
        matchmodel::workingMRInstance->removeMatchRuleListener(m_hook);
    // Kept as the last use of m_hook: initMRHook gave up its own reference, so this removal may
    // delete the hook.
    matchmodel::mrutil::removeMRHook(m_hook);
    if (s_instance == this)
        s_instance = nullptr;
}

void SoundManager::initMRHook()
{
    m_hook = new SoundMRHook(this);
    matchmodel::mrutil::registerMRHook(m_hook);
    // Releases the reference from new. The destructor still uses m_hook, so the registration has
    // to keep it alive until then.
    m_hook->drop();
}

bool SoundManager::isInitialized() const
{
    // Also false while merely paused by destroy(false), when the device and the stream still
    // exist.
    return m_soundWrap->m_isInitialized;
}

void SoundManager::initialize(bool full)
{
    if (isInitialized())
        return;
    if (full)
    {
        // Cleared before the attempt, so a device that fails to open is not tried again by each
        // later startDevice().
        m_deviceStartPending = false;
        // Without a device the game runs silent: nothing counts as running.
        if (SoundEngine_Initialize(44100.0f) != 0)
            return;
        // A volume set while no device was open reached no engine.
        m_soundWrap->SetMasterVolume(m_masterVolume);
        SoundEngine_SetListenerPosition(0.0f, 0.0f, 0.0f);
        m_stream = new StreamingSound(streamVolume(), false, this);
        // LoadAmbianceMusic can open a file while there is no stream; it is attached here.
        if (m_musicFile != nullptr)
            m_stream->SetInputFile(m_musicFile, m_musicPath);
        std::printf("Sound: started\n");
    }
    else
    {
        // The counterpart of destroy(false): the context was only paused, so device, samples and
        // stream are still there.
        SoundEngine_ResumeContext();
    }
    m_soundWrap->m_isInitialized = true;
}

void SoundManager::startDevice()
{
    if (m_deviceStartPending)
        initialize(true);
}

bool SoundManager::retryRefusedDevice()
{
    if (isInitialized() || m_deviceStartPending || !SoundEngine_DeviceRefused())
        return false;
    // This only lifts the refusal. m_deviceStartPending stays false, so startDevice() will not
    // open the device; that takes a later initialize(true).
    SoundEngine_RetryDevice();
    return true;
}

void SoundManager::destroy(bool full)
{
    if (!isInitialized())
        return;
    for (irr::s32 id = kFirstEffect; id < kSoundCount; ++id)
    {
        // doStopSound acts only on this state, so setting it for every effect forces the stop now
        // instead of at an update() that will not come.
        m_playState[id] = kStopRequested;
        doStopSound(id);
    }
    stopMusic();
    if (full)
    {
        // The stream was made on the open engine and reads from m_musicFile, so it goes before
        // both the teardown and the fclose.
        delete m_stream;
        m_stream = nullptr;
        SoundEngine_Teardown();
        std::printf("Sound: torn down\n");
        // The teardown deleted the engine's effects, so the wrapper's record of them is stale. The
        // arrays in m_sfxData and m_BufferSfxData remain for loading again.
        m_soundWrap->ForgetAllSamples();
        if (m_musicFile != nullptr)
            std::fclose(m_musicFile);
        m_musicFile = nullptr;
    }
    else
    {
        SoundEngine_PauseContext();
    }
    m_soundWrap->m_isInitialized = false;
}

irr::io::IFileSystem* SoundManager::fileSystem() const
{
    // The global device's file system is preferred to the stored one. The result can be null, and
    // callers test for that.
    if (global_device != nullptr && global_device->getFileSystem() != nullptr)
        return global_device->getFileSystem();
    return m_fileSystem;
}

// The whole file in a new array; null (logged) when it cannot be had or
// reads short, so a partly filled array is never played.
static irr::u8* readWholeFile(irr::io::IReadFile& file, irr::s32 id, irr::s32& size)
{
    size = file.getSize();
    // An empty file returns null without the error line. loadAllBufferSfx tells this case from a
    // failed read by testing getSize() itself.
    if (size <= 0)
        return nullptr;
    auto* data = new (std::nothrow) irr::u8[static_cast<std::size_t>(size)];
    if (data != nullptr && file.seek(0) && file.read(data, static_cast<irr::u32>(size)) == size)
        return data;
    delete[] data;
    std::printf("!! Load Sfx error !!! %d\n", id);
    size = 0;
    return nullptr;
}

bool SoundManager::loadNeededSfxs(irr::s32 id)
{
    // Preloaded effects need no file access; the others are read on first use.
    if (m_isResident[id] && m_isBufferSfxLoaded)
        return true;
    if (m_soundWrap->SampleLoaded(id))
        return true;
    irr::io::IFileSystem* files = fileSystem();
    irr::io::IReadFile* file =
        files != nullptr ? files->createAndOpenFile(soundPath(id).c_str()) : nullptr;
    if (file == nullptr)
        return false;
    // Data kept from an earlier load, for example across a full teardown, is used again, and only
    // the sample is rebuilt.
    if (m_sfxData[id] == nullptr)
        m_sfxData[id] = readWholeFile(*file, id, m_sfxSize[id]);
    file->drop();
    if (m_sfxData[id] == nullptr)
        return false;
    m_soundWrap->SampleLoad(id, m_sfxData[id], static_cast<irr::u32>(m_sfxSize[id]));
    // The wrapper is asked again because having the data does not mean that the sample could be
    // made.
    return m_soundWrap->SampleLoaded(id);
}

void SoundManager::playSound(irr::s32 id, bool loop, bool)
{
    // The first sound must not be lost to a device that opens late.
    startDevice();
    if (id < 0 || !checkId(id))
        return;
    if (!isInitialized())
    {
        // The voice queue asks for the match's result music once, whenever
        // its turn comes: dropped while an interruption held the sound
        // down, it was never heard over the summary.
        if (m_isHeldByInterruption && !isEffect(id) && musicMayStart(id) && !m_unplayableMusic[id])
            m_musicToResume = id;
        return;
    }
    if (isEffect(id))
    {
        if (!loadNeededSfxs(id))
            return;
        traceSound(id);
        m_soundWrap->SampleStart(id, loop);
        // From here stopSound only marks the effect. Starting it again before the next update()
        // sets this state anew and so cancels a stop already requested.
        m_playState[id] = kPlaying;
        return;
    }
    // A music that could not be played was named once; asking for it again
    // every frame (the menus' rule does) would only name it again.
    if (!musicMayStart(id) || m_unplayableMusic[id])
        return;
    traceSound(id);
    // update() hands this id to PlayAmbianceMusic and then clears it. If the open below fails, the
    // id stays pending until then, but the stream has no input file and nothing starts.
    m_pendingMusic = id;
    m_pendingLoop = loop;
    if (LoadAmbianceMusic(false, id) != 0)
        std::printf("!! Load Music error !!! %d\n", id);
}

void SoundManager::stopSound(irr::s32 id, bool)
{
    if (id < 0 || !checkId(id))
        return;
    // A playing effect is stopped by the next update(), but a second call before that finds
    // kStopRequested and stops it at once. Music is always stopped immediately.
    if (isEffect(id) && m_playState[id] == kPlaying)
        m_playState[id] = kStopRequested;
    else
        doStopSound(id);
}

void SoundManager::doStopSound(irr::s32 id, bool)
{
    if (id < 0 || !checkId(id))
        return;
    if (!isEffect(id))
    {
        // Stopping a music that is not the current one leaves the stream alone; a pending request
        // for it is still dropped below.
        if (id == m_currentMusic)
        {
            if (m_stream != nullptr)
                m_stream->Stop(true);
            m_currentMusic = -1;
        }
        if (id == m_pendingMusic)
            m_pendingMusic = -1;
        return;
    }
    if (m_playState[id] == kStopRequested)
    {
        m_soundWrap->SampleStop(id);
        m_playState[id] = kStopped;
    }
}

void SoundManager::stopMusic(bool)
{
    if (m_stream != nullptr)
        m_stream->Stop(true);
    m_currentMusic = -1;
    m_pendingMusic = -1;
}

void SoundManager::stopAllSounds(bool)
{
    // The effects are only marked here, while stopMusic() below takes effect at once.
    for (irr::s32 id = kFirstEffect; id < kSoundCount; ++id)
        stopSound(id);
    stopMusic();
}

bool SoundManager::isPlaying(irr::s32 id, bool) const
{
    if (id < 0 || !checkId(id))
        return false;
    // The wrapper is asked because m_playState stays at kPlaying after a sample has run out by
    // itself.
    if (isEffect(id))
        return m_soundWrap->SamplePlaying(id);
    if (m_stream == nullptr)
        return false;
    // A pending music hides the current one, so a caller that polls between playSound and update()
    // sees its request as playing and does not repeat it.
    if (m_pendingMusic != -1)
        return id == m_pendingMusic;
    return id == m_currentMusic;
}

void SoundManager::SetMasterVolume(irr::s32 volume)
{
    // Clamped and kept even without a device: 120 becomes 100 and -5 becomes 0, and
    // initialize(true) passes the stored value on.
    m_masterVolume = std::clamp(volume, 0, 100);
    m_soundWrap->SetMasterVolume(m_masterVolume);
    if (m_stream != nullptr)
        m_stream->SetVolume(streamVolume());
}

void SoundManager::SetSfxVolume(irr::s32 volume)
{
    m_sfxVolume = std::clamp(volume, 0, 100);
    m_soundWrap->SetSfxVolume(m_sfxVolume);
}

void SoundManager::SetMusicVolume(irr::s32 volume)
{
    m_musicVolume = std::clamp(volume, 0, 100);
    if (m_stream != nullptr)
        m_stream->SetVolume(streamVolume());
}

irr::s32 SoundManager::LoadAmbianceMusic(bool, irr::s32 id)
{
    if (id == m_currentMusic)
        return 0;
    if (m_stream != nullptr)
    {
        // The stream must let go of the file before the fclose below, since it reads from that
        // handle.
        m_stream->Stop(true);
        m_stream->CleanUp();
        m_stream->SetInputFile(nullptr);
    }
    m_currentMusic = -1;
    if (m_musicFile != nullptr)
        std::fclose(m_musicFile);
    m_musicFile = nullptr;
    // Tested only now, so an id outside 0 to 4 has already stopped and closed the previous music.
    if (id < 0 || id > kLastMusic)
        return 1;
    m_musicPath = soundPath(id);
    m_musicFile = std::fopen(m_musicPath.c_str(), "rb");
    if (m_musicFile == nullptr)
    {
        // The id alone left the player to guess which file was missing.
        std::printf("Cannot open the music file %s: %s\n", m_musicPath.c_str(),
                    std::strerror(errno));
        // Makes playSound ignore this id from now on.
        m_unplayableMusic[id] = true;
        return 1;
    }
    if (m_stream != nullptr)
        m_stream->SetInputFile(m_musicFile, m_musicPath);
    return 0;
}

void SoundManager::PlayAmbianceMusic(irr::s32 id, irr::s32 loopCount)
{
    startDevice();
    // Needs LoadAmbianceMusic to have attached a file. The id does not select what is played; it
    // is only recorded as the current music, so it must match that file.
    if (m_stream == nullptr || m_stream->GetInputFile() == nullptr || id == m_currentMusic ||
        id < 0 || id > kLastMusic)
        return;
    m_stream->InitializeTrack(0);
    // A file the stream refused plays nothing: taken for the current music,
    // it kept the menus' rule and the end of a match waiting on it for good.
    if (!m_stream->hasTrack())
    {
        m_unplayableMusic[id] = true;
        return;
    }
    m_currentMusic = id;
    m_stream->Play(loopCount);
}

bool SoundManager::loadAllBufferSfx(void*)
{
    // The samples belong to the device: one opened after them would drop them.
    startDevice();
    irr::io::IFileSystem* files = fileSystem();
    for (const irr::s32 id : SFX_BUFFER_ID)
    {
        irr::io::IReadFile* file =
            files != nullptr ? files->createAndOpenFile(soundPath(id).c_str()) : nullptr;
        // Stopping midway leaves the earlier entries resident with m_isBufferSfxLoaded still
        // false. unLoadAllBufferSfx goes by m_isResident, so it still frees them.
        if (file == nullptr)
        {
            std::printf("Can not open sound resource file\n");
            return false;
        }
        if (m_BufferSfxData[id] == nullptr)
        {
            m_BufferSfxData[id] = readWholeFile(*file, id, m_BufferSfxSize[id]);
            // An empty file is not a failure: its slot becomes resident without data, and the loop
            // goes on.
            if (m_BufferSfxData[id] == nullptr && file->getSize() > 0)
            {
                file->drop();
                return false;
            }
        }
        file->drop();
        m_isResident[id] = true;
        m_soundWrap->SampleLoad(id, m_BufferSfxData[id],
                                static_cast<irr::u32>(m_BufferSfxSize[id]));
    }
    m_isBufferSfxLoaded = true;
    return true;
}

bool SoundManager::unLoadAllBufferSfx(void*)
{
    for (irr::s32 id = 0; id < kSoundCount; ++id)
    {
        if (!m_isResident[id])
            continue;
        // Stop and free come before the delete[], because the sample plays from this array.
        m_soundWrap->SampleStop(id);
        m_soundWrap->SampleFree(id);
        m_BufferSfxSize[id] = 0;
        m_isResident[id] = false;
        delete[] m_BufferSfxData[id];
        m_BufferSfxData[id] = nullptr;
    }
    m_isBufferSfxLoaded = false;
    return true;
}

void SoundManager::freeBufferSfxSameple()
{
    // Only the samples are released. The arrays and the resident flags stay, so
    // loadBufferSfxSameple can rebuild the samples without reading files.
    for (irr::s32 id = 0; id < kSoundCount; ++id)
        if (m_isResident[id])
            m_soundWrap->SampleFree(id);
}

void SoundManager::loadBufferSfxSameple()
{
    for (irr::s32 id = 0; id < kSoundCount; ++id)
        if (m_isResident[id])
            m_soundWrap->SampleLoad(id, m_BufferSfxData[id],
                                    static_cast<irr::u32>(m_BufferSfxSize[id]));
}

void SoundManager::clearAllStoppedSounds()
{
    for (irr::s32 id = kFirstEffect; id < kSoundCount; ++id)
    {
        // Only effects loaded on demand are dropped once they have stopped, and their next start
        // reads the file again. Preloaded ones stay until unLoadAllBufferSfx.
        if (m_isResident[id] || m_sfxData[id] == nullptr || !m_soundWrap->SampleIsStopped(id))
            continue;
        m_soundWrap->SampleFree(id);
        delete[] m_sfxData[id];
        m_sfxData[id] = nullptr;
        m_sfxSize[id] = 0;
        m_playState[id] = kStopped;
    }
}

void SoundManager::updateMenuMusic()
{
    if (!m_isTitleMusicStarted)
    {
        if (!isPlaying(kMusicTitle))
            playSound(kMusicTitle, false);
        // Set even if the title music could not start, so it is asked for once and the menu music
        // can follow.
        m_isTitleMusicStarted = true;
    }
    // The title request made above counts as playing while it is pending, so the menu music does
    // not replace it in the same frame.
    if (!isPlaying(kMusicTitle) && !isPlaying(kMusicMenu))
        playSound(kMusicMenu, true);
}

void SoundManager::updateApplause()
{
    if (g_bIsStopApplause)
    {
        // Setting the state directly makes doStopSound act in this call, whatever the state was
        // before.
        m_playState[kApplauseLoop] = kStopRequested;
        doStopSound(kApplauseLoop);
        g_bIsStopApplause = false;
    }
    // The applause is not looped by the engine: it is started again whenever it has run out, for
    // as long as the flag is set.
    if (g_bIsStartPlayingApplaus && Environment::GameState != 2 && !isPlaying(kApplauseLoop))
        playSound(kApplauseLoop, false);
}

void SoundManager::update()
{
    if (!isInitialized())
        return;
    if (m_pendingMusic != -1)
    {
        // Turns the loop flag into a play count: 1 for once, kLoopForever otherwise. The request
        // is cleared next whether or not the music started.
        PlayAmbianceMusic(m_pendingMusic, m_pendingLoop ? kLoopForever : 1);
        m_pendingMusic = -1;
    }
    m_stream->Update();
    if (Environment::GameState == 0)
        updateMenuMusic();
    clearAllStoppedSounds();
    // Carries out the stops marked since the last frame. As this follows clearAllStoppedSounds(),
    // an effect stopped here is freed in a later frame at the earliest.
    for (irr::s32 id = kFirstEffect; id < kSoundCount; ++id)
        doStopSound(id);
    updateApplause();
}

irr::s32 SoundManager::transScoreToSoundId(irr::s32 score)
{
    // Tie-break points have no entry of their own; getScoreSound calls this only outside a
    // tie-break. playSound ignores the -1 given for other values.
    switch (score)
    {
    case 0:
        return 77;
    case 15:
        return 71;
    case 30:
        return 81;
    case 40:
        return 72;
    default:
        return -1;
    }
}
