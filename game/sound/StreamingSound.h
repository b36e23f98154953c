// The music stream: one music file read one second at a time into four
// OpenAL buffers that are refilled once per frame. It counts loops, restarts
// after an underrun and stops at the end of the file.
#pragma once

#include "irrTypes.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CPcmStream;
class CTrackStereo;
class SoundManager;

class StreamingSound
{
public:
    static constexpr irr::s32 kStopped = 0;
    static constexpr irr::s32 kPlaying = 1;
    static constexpr irr::s32 kPlayingAfterUnderrun = 2;
    static constexpr irr::s32 kPrepared = 3;

    // Unless quiet, every stop is reported to the owner (when there is one).
    StreamingSound(irr::s32 volume, bool quiet, SoundManager* owner = nullptr);
    ~StreamingSound();
    StreamingSound(const StreamingSound&) = delete;
    StreamingSound& operator=(const StreamingSound&) = delete;

    // The file the next track reads; it stays the caller's. `name`, its
    // path, names it in the lines about a damaged file.
    void SetInputFile(std::FILE* file, std::string name = "")
    {
        m_inputFile = file;
        m_inputName = std::move(name);
    }
    std::FILE* GetInputFile() const { return m_inputFile; }
    // Reads the header at startOffset (bytes into the file) and fills the four
    // buffers: state kPrepared, or kStopped with no track for a refused header.
    void InitializeTrack(irr::s32 startOffset, irr::s32 = 0);
    // loopCount plays in all; 0 loops for ever.
    void Play(irr::s32 loopCount);
    // Refills the processed buffers; at the end of the last loop the stream
    // stops and rewinds.
    void Update();
    // takeLock false only from inside a call that holds the stream's lock.
    void Stop(bool takeLock);
    // 0 to 100.
    void SetVolume(irr::s32 volume);
    void CleanUp();

    irr::s32 getState() const { return m_state; }
    irr::s32 getBlockSize() const { return m_blockSize; }
    irr::s32 getLoopsRemaining() const { return m_loopsRemaining; }
    irr::s32 getVolume() const { return m_volume; }
    bool hasTrack() const { return m_track != nullptr; }
    CTrackStereo* getTrack() const { return m_track; }
    CPcmStream* getReader() const { return m_reader; }

private:
    void stopLocked();

    std::FILE* m_inputFile = nullptr;
    std::string m_inputName;
    CPcmStream* m_reader = nullptr;
    irr::s32 m_blockSize = 0;
    std::vector<irr::u8> m_block;
    irr::s32 m_sampleRate = 0;
    irr::s32 m_channels = 0;
    irr::s32 m_loopsRemaining = 0;
    CTrackStereo* m_track = nullptr;
    irr::s32 m_state = kStopped;
    irr::s32 m_volume = 0;
    bool m_quiet = false;
    SoundManager* m_owner = nullptr;
    std::mutex m_mutex;
};
