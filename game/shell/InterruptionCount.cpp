#include "InterruptionCount.h"

bool InterruptionCount::pause(bool gameExists)
{
    // Counted before the game existed, an interruption that never ends kept
    // the game paused after its real last one had.
    if (!gameExists)
        return false;
    ++m_count;
    if (m_paused)
        return false;
    m_paused = true;
    return true;
}

bool InterruptionCount::resume()
{
    if (!m_paused)
        return false;
    if (m_count > 0)
        --m_count;
    if (m_count > 0)
        return false;
    m_paused = false;
    return true;
}
