/*
 * Plays a stream through one OpenAL source and a small ring of buffers. After Init, Update with an
 * index fills each buffer for the first time and Play starts the source; from then on Update with
 * -1 takes back a played buffer, refills it and queues it again. m_isInitialized guards the calls
 * that need the source, and Cleanup returns the track to its state before Init.
 */
#include "CTrackStereo.h"

#include "SoundEngine.h"

#include "platform/OpenALLibrary.h"

#include <cstdio>

// Reading the error also clears it, so asking after each call ties an error to that call. It is
// only printed; the track carries on.
static void setAlError(const platform::openal::Functions& al)
{
    const ALenum error = al.alGetError();
    if (error != AL_NO_ERROR)
        std::printf("there is an openal error = %d\n", error);
}

void CTrackStereo::Init(irr::s32 channels, irr::s32 sampleRate, irr::s32 blockSize, bool looping)
{
    m_channels = static_cast<irr::u8>(channels);
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    // Before any device opened OpenAL is not loaded: the track stays without
    // buffers and plays nothing.
    m_al = SoundEngine_OpenALFunctions();
    if (m_al == nullptr)
        return;
    // A repeated Init keeps the existing source and buffers and only takes over the new format.
    if (!m_isInitialized)
    {
        m_al->alGenBuffers(kBufferCount, m_buffers);
        setAlError(*m_al);
        m_al->alGenSources(1, &m_source);
        setAlError(*m_al);
    }
    if (looping)
    {
        m_al->alSourcei(m_source, AL_LOOPING, AL_TRUE);
        setAlError(*m_al);
    }
    m_al->alSourceStop(m_source);
    setAlError(*m_al);
    m_format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_isInitialized = true;
}

void CTrackStereo::Update(const irr::u8* data, irr::s32 bufferIndex, irr::s32 length)
{
    if (!m_isInitialized)
        return;
    if (bufferIndex == -1)
    {
        // When no buffer has been played yet OpenAL hands none back; this stays 0 and the test
        // further down ends the call.
        ALuint buffer = 0;
        m_al->alSourceUnqueueBuffers(m_source, 1, &buffer);
        setAlError(*m_al);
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
    // With index -1 and length 0 the buffer is already off the queue and is not put back, so the
    // queue gets one shorter.
    if (length == 0 || m_fillBuffer == 0)
        return;
    // OpenAL copies the samples, so the caller may reuse its block at once.
    m_al->alBufferData(m_fillBuffer, m_format, data, length, m_sampleRate);
    setAlError(*m_al);
    m_al->alSourceQueueBuffers(m_source, 1, &m_fillBuffer);
    setAlError(*m_al);
    // A source that ran out of buffers stops by itself and has to be started again once data
    // arrives. First fills by index do not start it.
    if (bufferIndex == -1 && GetSourceState() != AL_PLAYING && GetQueuedBuffer() > 0)
        Play();
}

void CTrackStereo::Play()
{
    if (!m_isInitialized)
        return;
    m_al->alSourcePlay(m_source);
    setAlError(*m_al);
}

void CTrackStereo::Stop()
{
    if (!m_isInitialized)
        return;
    m_al->alSourceStop(m_source);
    setAlError(*m_al);
    // Setting buffer 0 empties the whole queue, which OpenAL allows only on a source that is not
    // playing; hence the stop before it.
    m_al->alSourcei(m_source, AL_BUFFER, 0);
    setAlError(*m_al);
}

void CTrackStereo::SetVolume(irr::s32 volume)
{
    if (!m_isInitialized)
        return;
    m_al->alSourcef(m_source, AL_GAIN, static_cast<float>(volume) / 100.0f);
    setAlError(*m_al);
}

irr::s32 CTrackStereo::GetSourceState()
{
    ALint state = AL_INITIAL;
    if (m_source == 0)
        return state;
    m_al->alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    setAlError(*m_al);
    return state;
}

irr::s32 CTrackStereo::GetProcessedBuffer()
{
    // Without a source the count is 0 and m_al, which may be null, is not touched.
    ALint count = 0;
    if (m_source != 0)
    {
        m_al->alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &count);
        setAlError(*m_al);
    }
    m_processed = count;
    return count;
}

irr::s32 CTrackStereo::GetQueuedBuffer()
{
    ALint count = 0;
    if (m_source != 0)
    {
        m_al->alGetSourcei(m_source, AL_BUFFERS_QUEUED, &count);
        setAlError(*m_al);
    }
    m_queued = count;
    return count;
}

void CTrackStereo::Cleanup()
{
    if (!m_isInitialized)
        return;
    m_al->alSourceStop(m_source);
    setAlError(*m_al);
    // Stopping marks every queued buffer as played, so all can be taken off. Counting down from
    // the first answer ends the loop even if a call fails.
    for (irr::s32 queued = GetQueuedBuffer(); queued > 0; --queued)
    {
        ALuint buffer = 0;
        m_al->alSourceUnqueueBuffers(m_source, 1, &buffer);
        setAlError(*m_al);
    }
    // The source goes first, because OpenAL refuses to delete a buffer still attached to one.
    m_al->alDeleteSources(1, &m_source);
    setAlError(*m_al);
    m_al->alDeleteBuffers(kBufferCount, m_buffers);
    setAlError(*m_al);
    m_source = 0;
    for (irr::u32& buffer : m_buffers)
        buffer = 0;
    m_isInitialized = false;
}
