// The server's walk along the baseline before he serves: 1.2 m/s sideways.
#pragma once

#include "Behavior.h"

class ServeWalkBehavior : public Behavior
{
public:
    ServeWalkBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime,
                      bool extra = false);

    bool acceptTransition(Behavior* from) override;
    bool acceptWait(Behavior*) override { return false; }
    void preCondition(Behavior* from) override;
    void postCondition() override;
    void config(Player* player, float step) override;

    bool extraFlag = false;
};
