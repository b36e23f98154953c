// The network player's input: it reads nothing itself, since the facade
// moves the network player from the peer's messages.
#pragma once

#include "match/Input.h"

class Player;

class MPInput : public Input
{
public:
    // The player is not kept.
    MPInput(int slot, Player* player) : m_slot(slot) { (void)player; }

    void _m_interpret(float dt) override { (void)dt; }
    int getSlot() const { return m_slot; }

private:
    int m_slot;
};
