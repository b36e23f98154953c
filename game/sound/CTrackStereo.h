// The OpenAL side of the music stream: one source and four buffers that are
// refilled in turn.
#pragma once

#include "irrTypes.h"

namespace platform::openal
{
struct Functions;
} // namespace platform::openal

class CTrackStereo
{
public:
    static constexpr irr::s32 kBufferCount = 4;

    CTrackStereo() = default;
    ~CTrackStereo() { Cleanup(); }
    CTrackStereo(const CTrackStereo&) = delete;
    CTrackStereo& operator=(const CTrackStereo&) = delete;

    // 16-bit samples, mono or stereo; blockSize is the bytes of one buffer.
    // Before OpenAL is loaded the track stays silent and every call does nothing.
    void Init(irr::s32 channels, irr::s32 sampleRate, irr::s32 blockSize, bool looping);
    // Index -1 takes the oldest processed buffer off the queue, otherwise
    // that buffer; length -1 is the block size and 0 fills nothing.
    void Update(const irr::u8* data, irr::s32 bufferIndex, irr::s32 length);
    void Play();
    void Stop();
    // 0 to 100, as the source's gain.
    void SetVolume(irr::s32 volume);
    // OpenAL's source state (AL_PLAYING, AL_STOPPED...); the two counts below are
    // the buffers played and still queued.
    irr::s32 GetSourceState();
    irr::s32 GetProcessedBuffer();
    irr::s32 GetQueuedBuffer();
    void Cleanup();

private:
    irr::s32 m_processed = 0;
    irr::s32 m_queued = 0;
    irr::u8 m_channels = 0;
    irr::s32 m_sampleRate = 0;
    irr::s32 m_blockSize = 0;
    irr::s32 m_format = 0;
    irr::u32 m_buffers[kBufferCount] = {};
    irr::u32 m_fillBuffer = 0;
    irr::u32 m_source = 0;
    bool m_isInitialized = false;
    // What Init found of OpenAL: null before any device opened.
    const platform::openal::Functions* m_al = nullptr;
};
