// The failed chase of a ball that cannot be reached: a dive, a lunge or a
// stumble by how far the ball passes, and the miss goes into the replay.
#pragma once

#include "Behavior.h"

class Ball;

class DisappointedChasingBehavior : public Behavior
{
public:
    DisappointedChasingBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                                float maxTime);

    bool acceptTransition(Behavior* from) override;
    bool acceptWait(Behavior* from) override;
    bool acceptSelf() override { return false; }
    void preCondition(Behavior* from) override;
    void config(Player* player, float step) override;
    void postCondition() override;
    void configAnimation();

    // Where a miss is recorded for the replay; null records nothing.
    using ReplaySink = void (*)(Ball* ball, Player* player, int clip);
    static inline ReplaySink appendReplay = nullptr;

    int clip = 0;
};
