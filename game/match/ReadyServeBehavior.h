// The ready pose at the serve position; arms the local player's crosshair
// after 800 ms.
#pragma once

#include "Behavior.h"

class ReadyServeBehavior : public Behavior
{
public:
    ReadyServeBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime);

    bool acceptTransition(Behavior* from) override;
    void preCondition(Behavior* from) override;
    void config(Player* player, float step) override;

    // Milliseconds the local player has waited for his crosshair.
    static inline float aimDt = 0.0f;
};
