/*
 * Default hooks that do nothing, and a `cond_exit` that keeps a state queued.
 */
#include "State.h"

void State::update(float) {}

void State::lose_focus() {}

void State::focus() {}

bool State::cond_exit() const
{
    return false;
}
