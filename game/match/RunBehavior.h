// Running or stepping toward where the ball, the automatic run or the
// player's wish takes him; a reversal after a long run brakes through the
// slow-down as an internal blend.
#pragma once

#include "BlendableBehavior.h"

#include "vector3d.h"

class Actor;
class SlowDownBehavior;

class RunBehavior : public BlendableBehavior
{
public:
    // Direction classes in the player's local frame.
    enum Towards
    {
        TOWARDS_FORWARD = 0,
        TOWARDS_BACKWARD = 1,
        TOWARDS_LEFT = 2,
        TOWARDS_RIGHT = 3,
        TOWARDS_NONE = 4
    };

    RunBehavior(Player* owner, const char* name, BHV_CATEGORY category, float maxTime);

    // d: a unit direction in the local frame.
    static int getTowards(const irr::core::vector3df& d);
    // The class of the actor's velocity, taken into its local frame.
    static int getTowards(const Actor& actor);

    void setClips(int forward, int backward, int left, int right);
    void setSlowDown(SlowDownBehavior* blend) { slowDown = blend; }
    void setRunMode();
    void setStepMode();
    int getRunningAnimation() const;
    void preCondition(Behavior* from) override;
    void postCondition() override;
    void config(Player* player, float step) override;
    Behavior* getInternalBlend() override;

    SlowDownBehavior* slowDown = nullptr;
    int forwardClip = 0;
    int backwardClip = 0;
    int leftClip = 0;
    int rightClip = 0;
    int clip = 0;
    float runSpeed = 0.0f;
};
