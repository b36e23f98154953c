/*
 * Feeds one music file to an OpenAL track block by block. InitializeTrack builds the reader and
 * the track and fills the buffers, Play starts them, and Update replaces what has been played
 * until the data ends and stopLocked rewinds. These steps share m_mutex, which is not recursive,
 * so code already holding it must use stopLocked or Stop(false).
 */
#include "StreamingSound.h"

#include "CPcmStream.h"
#include "CTrackStereo.h"
#include "SoundManager.h"

#include <AL/al.h>

StreamingSound::StreamingSound(irr::s32 volume, bool quiet, SoundManager* owner)
    : m_volume(volume), m_quiet(quiet), m_owner(owner)
{
}

StreamingSound::~StreamingSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CleanUp();
    m_block.clear();
}

void StreamingSound::InitializeTrack(irr::s32 startOffset, irr::s32)
{
    if (m_inputFile == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    CleanUp();
    m_reader = new CPcmStream(m_inputFile, m_inputName);
    if (!m_reader->Load(startOffset))
    {
        // A refused header leaves no track: nothing plays.
        CleanUp();
        m_state = kStopped;
        return;
    }
    m_sampleRate = m_reader->getSampleRate();
    m_channels = m_reader->getChannels();
    // The byte rate as block size makes a block one second long: 16-bit stereo at 44100 Hz gives
    // 176400 bytes.
    m_blockSize = m_reader->getByteRate();
    m_block.assign(static_cast<std::size_t>(m_blockSize), 0);
    m_track = new CTrackStereo;
    m_track->Init(m_channels, m_sampleRate, m_blockSize, false);
    m_track->SetVolume(m_volume);
    for (irr::s32 index = 0; index < CTrackStereo::kBufferCount; ++index)
    {
        if (m_reader->LoadBuffer(m_block.data(), m_blockSize, false) > 0)
            m_track->Update(m_block.data(), index, m_blockSize);
    }
    m_state = kPrepared;
}

void StreamingSound::Play(irr::s32 loopCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts the repeats after the first pass: 3 leaves 2, and 1 leaves 0, with which Update reads
    // without looping.
    m_loopsRemaining = loopCount - 1;
    if (m_track == nullptr)
        return;
    m_track->Play();
    m_state = kPlaying;
}

void StreamingSound::Update()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_track == nullptr)
        return;
    if (m_state == kPlaying && m_track->GetSourceState() != AL_PLAYING && m_loopsRemaining != 0 &&
        m_loopsRemaining != -1)
    {
        if (m_loopsRemaining > 0)
            --m_loopsRemaining;
        m_state = kPlayingAfterUnderrun;
    }
    bool refilled = false;
    const irr::s32 frameBytes = m_channels == 1 ? 2 : 4;
    while (m_state == kPlaying || m_state == kPlayingAfterUnderrun)
    {
        if (m_track->GetProcessedBuffer() == 0)
            return;
        irr::s32 read = m_reader->LoadBuffer(m_block.data(), m_blockSize, m_loopsRemaining > 0);
        // OpenAL takes whole frames only.
        read -= read % frameBytes;
        if (read > 0)
        {
            refilled = true;
            m_track->Update(m_block.data(), -1, read);
            continue;
        }
        // No data was left to read. Stopping waits until this call has queued nothing and at most
        // one buffer remains, so that blocks queued earlier can finish.
        if (!refilled && m_track->GetQueuedBuffer() <= 1)
        {
            stopLocked();
            return;
        }
        m_track->Update(nullptr, -1, 0);
    }
}

void StreamingSound::stopLocked()
{
    if (m_track == nullptr)
        return;
    m_track->Stop();
    m_state = kPrepared;
    if (m_reader != nullptr)
        m_reader->GoTo(0);
    m_state = kStopped;
    // Reached with m_mutex held from Update and Stop(true), so the owner must not call back into a
    // locking method here; markMusicEnded only resets an id.
    if (!m_quiet && m_owner != nullptr)
        m_owner->markMusicEnded();
}

void StreamingSound::Stop(bool takeLock)
{
    if (!takeLock)
    {
        stopLocked();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    stopLocked();
}

void StreamingSound::SetVolume(irr::s32 volume)
{
    m_volume = volume;
    if (m_track != nullptr)
        m_track->SetVolume(volume);
}

void StreamingSound::CleanUp()
{
    // Takes no lock, since the destructor and InitializeTrack call it while holding m_mutex. With
    // m_track null, Update and stopLocked return early.
    delete m_track;
    m_track = nullptr;
    delete m_reader;
    m_reader = nullptr;
}
