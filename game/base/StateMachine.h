// A queue of screens of which the front one runs each frame.
#pragma once

#include <cstddef>
#include <deque>

class State;

// The reference a state has after construction counts as the machine's: the
// machine takes none when a state is pushed and gives it back with drop.
class StateMachine
{
public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    // Frees the queue only: owners call destroy first.
    ~StateMachine() = default;

    // Queues the state and makes this machine its owner.
    void push(State* state, bool atFront);
    // Runs the front state: a new front gets the focus and the one it
    // replaces is dropped (losing the focus only when it exited); a state
    // whose cond_exit holds after its update leaves the queue. False when no
    // state was left to run.
    bool update(float dt);
    // Every queued state and the current one lose the focus and are released.
    void destroy();

    bool isIdle() const { return m_states.empty() && m_currentState == nullptr; }
    // The state the next update runs, and the one that has the focus now: they
    // differ between a push at the front (or an exit) and that update.
    State* front() const { return m_states.empty() ? nullptr : m_states.front(); }
    State* getCurrentState() const { return m_currentState; }
    std::size_t size() const { return m_states.size(); }

private:
    void switchTo(State* next);
    void removeQueued(State* state);

    std::deque<State*> m_states;
    State* m_currentState = nullptr;
};
