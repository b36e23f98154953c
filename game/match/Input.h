// A player's input. Placeholder until the match simulation exists: the
// interface and its members only.
#pragma once

#include "irrTypes.h"

class Input
{
public:
    virtual ~Input() = default;

    virtual void _m_interpret(float dt) = 0;

protected:
    irr::u32 m_flags = 0;
    float m_move[2] = {0.0f, 0.0f};
    irr::s32 m_strokeDirection = 0;
};
