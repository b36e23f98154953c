// Standing: the ready pose in play, the receiving pose outside it; a player
// standing behind the ball turns to look back.
#pragma once

#include "BlendableBehavior.h"

class StillBehavior : public BlendableBehavior
{
public:
    StillBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime);

    void preCondition(Behavior* from) override;
    bool acceptTransition(Behavior* from) override;
    void config(Player* player, float step) override;
    void checkLookAround();

    int clip = 0;
};
