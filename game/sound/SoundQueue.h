// The single queue of timed voice lines: umpire lines must not overlap and
// follow each other at a measured pace, so each entry starts only once the
// previous entry's sound has ended and its delay has passed.
#pragma once

#include "irrTypes.h"

#include <deque>

class SoundQueue
{
public:
    struct soundList
    {
        // Seconds after the entry starts before the next may start.
        float delay;
        // Negative: a silent entry that keeps its place.
        irr::s32 id;
        // 1 for the win and lose music, 0 otherwise.
        irr::s32 flag;
    };

    // One per process.
    static SoundQueue& getInstance();

    // An entry pushed to an empty queue waits for nothing.
    void push(float delay, irr::s32 id, irr::s32 flag);
    // dt in seconds: starts the next entry when the current one has ended and
    // its delay has passed.
    void update(float dt);
    // Empties the queue and lifts the hold.
    void reset();

    // While set, the queue starts nothing (the pause menu is open).
    bool m_hold = false;

    const std::deque<soundList>& entries() const { return m_list; }
    irr::s32 currentId() const { return m_id; }
    float currentDelay() const { return m_delay; }
    bool isStarted() const { return m_started; }

private:
    std::deque<soundList> m_list;
    float m_delay = 0.0f;
    irr::s32 m_id = 0;
    irr::s32 m_flag = 0;
    bool m_started = false;
};
