// The sound manager. Placeholder until the sound system exists: it plays
// nothing, but keeps the state that the application shell drives through an
// audio interruption.
#pragma once

#include "irrTypes.h"

// While set, the sound update keeps the crowd applause playing.
inline bool g_bIsStartPlayingApplaus = false;

class SoundManager
{
public:
    // The sound engine runs from construction on.
    SoundManager() { s_instance = this; }
    ~SoundManager()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The sound manager that the game created, null before.
    static SoundManager* getInstance() { return s_instance; }

    void update() {}
    // With true the sound engine is torn down, else only paused.
    void destroy(bool) { m_initialized = false; }
    void initialize(bool) { m_initialized = true; }
    bool isInitialized() const { return m_initialized; }

    void freeBufferSfxSameple() {}
    void loadBufferSfxSameple() {}

    // 0 when the music's file is open for the stream.
    int LoadAmbianceMusic(bool, irr::s32) { return 0; }
    void PlayAmbianceMusic(irr::s32 id, irr::s32)
    {
        if (m_initialized)
            m_currentMusic = id;
    }

    // -1 where no music is meant.
    irr::s32 m_currentMusic = -1;
    irr::s32 m_musicToResume = -1;
    bool m_isBufferSfxLoaded = false;
    bool m_reloadBufferSfx = false;
    bool m_isTitleMusicStarted = false;

private:
    bool m_initialized = true;
    static inline SoundManager* s_instance = nullptr;
};
