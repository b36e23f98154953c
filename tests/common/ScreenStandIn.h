// A screen that does nothing but carry its name: the tests' stand-in for the
// screens a factory would build, so a test sees which one was asked for.
#pragma once

#include "base/State.h"

class ScreenStandIn : public State
{
public:
    explicit ScreenStandIn(const char* name) : State(name) {}
};
