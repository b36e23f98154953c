/*
 * Keeps one process-wide session whose category and active flag are merely stored, while an
 * interruption goes straight to the registered listener on the caller's thread.
 */
#include "AudioSession.h"

namespace
{

struct Session
{
    AudioSessionInterruptionListener listener = nullptr;
    void* userData = nullptr;
    irr::u32 category = 0;
    bool active = false;
};

Session session;

} // namespace

irr::s32 AudioSessionInitialize(void*, AudioSessionInterruptionListener listener, void* userData)
{
    // A later call replaces the earlier listener together with its userData.
    session.listener = listener;
    session.userData = userData;
    return 0;
}

irr::s32 AudioSessionSetCategory(irr::u32 category)
{
    session.category = category;
    return 0;
}

irr::s32 AudioSessionSetActive(bool active)
{
    session.active = active;
    return 0;
}

void AudioSessionDeliverInterruption(irr::u32 interruptionState)
{
    if (session.listener != nullptr)
        session.listener(session.userData, interruptionState);
}
