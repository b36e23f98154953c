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

    virtual void update(float dt);
    virtual void lose_focus();
    virtual void focus();
    virtual bool cond_exit() const;
    // What the desktop's keys tap on this screen while it is shown; a screen
    // names none unless it says otherwise.
    virtual void listDesktopKeys(platform::MenuKeys&) const {}

    const char* getName() const { return m_name; }
    StateMachine* getOwner() const { return m_owner; }

protected:
    const char* m_name;
    StateMachine* m_owner = nullptr;

    friend class StateMachine;
};
