// A screen of the game: the unit that a StateMachine runs.
#pragma once

#include "IReferenceCounted.h"

class StateMachine;
namespace platform
{
struct MenuKeys;
} // namespace platform

class State : public irr::IReferenceCounted
{
public:
    // The name is not copied: screens pass string literals.
    explicit State(const char* name) : m_name(name) {}

    // Once a frame while the screen is the machine's front; dt in seconds.
    virtual void update(float dt);
    // When the machine lets an exited screen go (or is destroyed), and when
    // the screen becomes the front.
    virtual void lose_focus();
    virtual void focus();
    // True once the screen is done: the machine then takes it off the queue.
    virtual bool cond_exit() const;
    // What the desktop's keys tap on this screen while it is shown; a screen
    // names none unless it says otherwise.
    virtual void listDesktopKeys(platform::MenuKeys&) const {}
    // The name of what is shown: a screen that shows another over itself
    // names that one.
    virtual const char* shownName() const { return m_name; }

    const char* getName() const { return m_name; }
    StateMachine* getOwner() const { return m_owner; }

protected:
    const char* m_name;
    StateMachine* m_owner = nullptr;

    friend class StateMachine;
};
