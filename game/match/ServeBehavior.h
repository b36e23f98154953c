// The serve: plays the serve clip, fills and fixes the serve rule's power
// meter during the swing and strikes the ball at the key frame.
#pragma once

#include "KeyedBehavior.h"

#include "vector3d.h"

class ServeBehavior : public KeyedBehavior
{
public:
    explicit ServeBehavior(Player* owner);

    bool acceptTransition(Behavior* from) override;
    bool acceptWait(Behavior*) override { return false; }
    bool acceptSelf() override { return false; }
    void preCondition(Behavior* from) override;
    void postCondition() override;
    void config(Player* player, float step) override;
    void keyFrameAction(float step) override;

    void strike();
    void configServeParam();
    void playSoundFX();

    // Seconds the network serve waits for the peer after its power is fixed.
    static inline float freezeTimeServe = 0.0f;
    // Milliseconds of the network power bar.
    static inline float curDt = 0.0f;

    int clip = 3;
    irr::core::vector3df servePoint;
    irr::core::vector3df serveParam;
};
