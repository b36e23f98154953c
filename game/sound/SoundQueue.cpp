/*
 * Plays queued entries one at a time through the SoundManager: push appends, and each update
 * either starts the front entry or counts down the one in progress.
 */
#include "SoundQueue.h"

#include "SoundManager.h"

SoundQueue& SoundQueue::getInstance()
{
    static SoundQueue queue;
    return queue;
}

void SoundQueue::push(float delay, irr::s32 id, irr::s32 flag)
{
    m_list.push_back({m_list.empty() ? 0.0f : delay, id, flag});
}

void SoundQueue::update(float dt)
{
    if (m_list.empty() || m_hold)
    {
        m_started = false;
        return;
    }
    SoundManager* sound = SoundManager::getInstance();
    // With a delay of 2.0 and a dt of 0.5, starting leaves 1.5; three more updates reach 0, and
    // the one after starts the next entry if the sound has ended.
    if (!m_started && !(m_delay > 0.0f))
    {
        const soundList entry = m_list.front();
        m_list.pop_front();
        m_delay = entry.delay;
        m_id = entry.id;
        m_flag = entry.flag;
        if (m_id < 0)
            m_delay = 0.0f;
        if (sound != nullptr)
            sound->playSound(m_id, false);
        m_started = true;
        m_delay -= dt;
        return;
    }
    m_delay -= dt;
    if (sound == nullptr || !sound->isPlaying(m_id))
        m_started = false;
}

void SoundQueue::reset()
{
    m_list.clear();
    m_delay = 0.0f;
    m_id = -1;
    m_flag = -1;
    m_started = false;
    m_hold = false;
}
