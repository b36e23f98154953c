#include "StateMachine.h"

#include "State.h"

#include <algorithm>

void StateMachine::push(State* state, bool atFront)
{
    state->m_owner = this;
    if (atFront)
        m_states.push_front(state);
    else
        m_states.push_back(state);
}

bool StateMachine::update(float dt)
{
    if (m_states.empty())
    {
        if (m_currentState != nullptr)
        {
            State* last = m_currentState;
            m_currentState = nullptr;
            last->lose_focus();
            // Deleting outright would free a screen that another holder still uses.
            last->drop();
        }
        return false;
    }

    State* front = m_states.front();
    if (front != m_currentState)
        switchTo(front);

    front->update(dt);
    if (front->cond_exit())
        removeQueued(front);
    return true;
}

void StateMachine::switchTo(State* next)
{
    if (m_currentState != nullptr)
    {
        State* previous = m_currentState;
        if (previous->cond_exit())
            previous->lose_focus();
        previous->drop();
    }
    next->focus();
    m_currentState = next;
}

// A state that pushed a successor at the front during its update is no longer
// the front: remove the state itself, not whatever is first.
void StateMachine::removeQueued(State* state)
{
    auto found = std::find(m_states.begin(), m_states.end(), state);
    if (found != m_states.end())
        m_states.erase(found);
}

void StateMachine::destroy()
{
    State* current = m_currentState;
    m_currentState = nullptr;
    bool currentQueued = false;
    while (!m_states.empty())
    {
        State* state = m_states.front();
        m_states.pop_front();
        if (state == current)
            currentQueued = true;
        state->lose_focus();
        state->drop();
    }
    // A screen that already left the queue but still had the focus would leak.
    if (current != nullptr && !currentQueued)
    {
        current->lose_focus();
        current->drop();
    }
}
