// One player's input record: key flags, the direction the controls ask the
// player to run, and the keypad direction of the stroke aim. Each producer
// (the on-screen controls, the computer opponent, the network peer, the
// debug overlay) refreshes its own record; only Player::reactToInput reads it.
#pragma once

#include "irrTypes.h"

class Input
{
public:
    // Key flags.
    static constexpr irr::u32 INPUT_TOUCH = 0x1;
    static constexpr irr::u32 INPUT_PAUSE = 0x2;
    // The move pad is held; the move vector is valid.
    static constexpr irr::u32 INPUT_MOVE = 0x100;
    static constexpr irr::u32 INPUT_STROKE = 0x200;
    static constexpr irr::u32 INPUT_LOB = 0x400;
    static constexpr irr::u32 INPUT_SLICE = 0x800;
    // The stroke key while the direction is pulled back (6, 7 or 8).
    static constexpr irr::u32 INPUT_DROP = 0x1000;
    static constexpr irr::u32 INPUT_TILT_START = 0x2000;
    // Any stroke key.
    static constexpr irr::u32 INPUT_STROKE_KEYS =
        INPUT_STROKE | INPUT_LOB | INPUT_SLICE | INPUT_DROP;

    // Keypad direction codes seen from the player, forward toward the net.
    enum Direction : irr::s32
    {
        DIR_FORWARD_LEFT = 0,
        DIR_FORWARD = 1,
        DIR_FORWARD_RIGHT = 2,
        DIR_LEFT = 3,
        DIR_NONE = 4,
        DIR_RIGHT = 5,
        DIR_BACK_LEFT = 6,
        DIR_BACK = 7,
        DIR_BACK_RIGHT = 8
    };

    virtual ~Input() = default;

    // Refreshes the record for a step of dt seconds.
    virtual void _m_interpret(float dt) = 0;

    irr::u32 m_flags = 0;
    // Where to run: x sideways, y toward the net, in the player's own court
    // frame; only its direction counts.
    float m_move[2] = {0.0f, 0.0f};
    // The aim vector the on-screen controls keep for their own left/right
    // and up/down queries; the player does not read it.
    float m_strokeDirection[2] = {0.0f, 0.0f};
    // The keypad direction code of the stroke aim, 0 to 8. A producer that
    // never writes it leaves the centre.
    irr::s32 m_directionSector = DIR_NONE;
};
