// Braking: the speed falls linearly to zero over the stop clip of the
// direction the player was running in (or to its key time).
#pragma once

#include "Behavior.h"

#include "vector3d.h"

class SlowDownBehavior : public Behavior
{
public:
    SlowDownBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime);

    // The stop clips by the direction of the run, as player clip ids.
    void setClips(int right, int left, int forward, int backward);
    void configStopKeyframe();
    // The clip for the previous velocity; sets clipKey.
    int getSlowdownAnimation();
    void preCondition(Behavior* from) override;
    void config(Player* player, float step) override;
    void postCondition() override;

    float deceleration = 0.0f;
    float curSpeed = 0.0f;
    float initialSpeed = 4.7f;
    int rightClip = 0;
    int leftClip = 0;
    int forwardClip = 0;
    int backwardClip = 0;
    float leftKey = 0.0f;
    float rightKey = 0.0f;
    float forwardKey = 0.0f;
    float backwardKey = 0.0f;
    bool stopAtKey = false;
    int clip = 0;
    irr::core::vector3df direction;
    bool orientFlag = false;
    float minSpeed = 0.0f;
    bool endOnStrokeGoal = false;
    float clipKey = 0.0f;
    bool holdOwner = false;
};
