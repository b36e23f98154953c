// Starting to run: accelerates to the run speed over the start clip of the
// wanted direction; ends early on a stroke goal or in walk mode.
#pragma once

#include "Behavior.h"

class StartupBehavior : public Behavior
{
public:
    StartupBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime);

    void setClips(int left, int right, int forward, int backward);
    int getStartupAnimation() const;
    void preCondition(Behavior* from) override;
    void config(Player* player, float step) override;

    int leftClip = 0;
    int rightClip = 0;
    int forwardClip = 0;
    int backwardClip = 0;
    float curSpeed = 0.0f;
    // Seconds.
    float maxStartTime = 0.2f;
    int clip = 0;
};
