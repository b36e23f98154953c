#include "CTrackStereo.h"

#include <AL/al.h>

#include <cstdio>

static void setAlError()
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        std::printf("there is an openal error = %d\n", error);
}

void CTrackStereo::Init(irr::s32 channels, irr::s32 sampleRate, irr::s32 blockSize, bool looping)
{
    m_channels = static_cast<irr::u8>(channels);
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    if (!m_isInitialized)
    {
        alGenBuffers(kBufferCount, m_buffers);
        setAlError();
        alGenSources(1, &m_source);
        setAlError();
    }
    if (looping)
    {
        alSourcei(m_source, AL_LOOPING, AL_TRUE);
        setAlError();
    }
    alSourceStop(m_source);
    setAlError();
    m_format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_isInitialized = true;
}

void CTrackStereo::Update(const irr::u8* data, irr::s32 bufferIndex, irr::s32 length)
{
    if (!m_isInitialized)
        return;
    if (bufferIndex == -1)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        setAlError();
        m_fillBuffer = buffer;
    }
    else if (bufferIndex >= 0 && bufferIndex < kBufferCount)
    {
        m_fillBuffer = m_buffers[bufferIndex];
    }
    else
    {
        return;
    }
    if (length == -1)
        length = m_blockSize;
    if (length == 0 || m_fillBuffer == 0)
        return;
    alBufferData(m_fillBuffer, m_format, data, length, m_sampleRate);
    setAlError();
    alSourceQueueBuffers(m_source, 1, &m_fillBuffer);
    setAlError();
    if (bufferIndex == -1 && GetSourceState() != AL_PLAYING && GetQueuedBuffer() > 0)
        Play();
}

void CTrackStereo::Play()
{
    if (!m_isInitialized)
        return;
    alSourcePlay(m_source);
    setAlError();
}

void CTrackStereo::Stop()
{
    if (!m_isInitialized)
        return;
    alSourceStop(m_source);
    setAlError();
    alSourcei(m_source, AL_BUFFER, 0);
    setAlError();
}

void CTrackStereo::SetVolume(irr::s32 volume)
{
    if (!m_isInitialized)
        return;
    alSourcef(m_source, AL_GAIN, static_cast<float>(volume) / 100.0f);
    setAlError();
}

irr::s32 CTrackStereo::GetSourceState()
{
    ALint state = AL_INITIAL;
    if (m_source == 0)
        return state;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    setAlError();
    return state;
}

irr::s32 CTrackStereo::GetProcessedBuffer()
{
    ALint count = 0;
    if (m_source != 0)
    {
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &count);
        setAlError();
    }
    m_processed = count;
    return count;
}

irr::s32 CTrackStereo::GetQueuedBuffer()
{
    ALint count = 0;
    if (m_source != 0)
    {
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &count);
        setAlError();
    }
    m_queued = count;
    return count;
}

void CTrackStereo::Cleanup()
{
    if (!m_isInitialized)
        return;
    alSourceStop(m_source);
    setAlError();
    for (irr::s32 queued = GetQueuedBuffer(); queued > 0; --queued)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        setAlError();
    }
    alDeleteSources(1, &m_source);
    setAlError();
    alDeleteBuffers(kBufferCount, m_buffers);
    setAlError();
    m_source = 0;
    for (irr::u32& buffer : m_buffers)
        buffer = 0;
    m_isInitialized = false;
}
