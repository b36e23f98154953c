// Moves every player once per fixed step: picks the goal of each player
// driven on this device from its wants, advances its behaviour graph and
// integrates its position from its velocity, confined to the walkable
// ground. A network peer's player replays the peer's records instead.
#pragma once

#include "Rule.h"

class Player;

class AllTraversalRule : public Rule
{
public:
    static AllTraversalRule& getInstance();

    // dt in seconds; slots 0 to 3 in order.
    void applyWith(irr::f32 dt) override;
    void applyWithSinglePlayerRule(Player* player, irr::f32 dt);
    void applyWithMultiPlayerRule(Player* player, irr::f32 dt);
    void updatePosition(Player* player, irr::f32 dt);
};
