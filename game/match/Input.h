// A player's input. Placeholder until the match simulation exists: the
// interface and its record, which the match reads.
#pragma once

#include "irrTypes.h"

class Input
{
public:
    virtual ~Input() = default;

    virtual void _m_interpret(float dt) = 0;

    irr::u32 m_flags = 0;
    // x right, y up.
    float m_move[2] = {0.0f, 0.0f};
    float m_strokeDirection[2] = {0.0f, 0.0f};
    irr::s32 m_reserved[3] = {0, 0, 0};
    // 0 to 8 on a 3 x 3 grid read row by row from the top left; 4 is the centre.
    irr::s32 m_directionSector = 0;
};
