// A behaviour with a key frame (the ball contact of a stroke or serve): it
// accepts only when the ball leaves it enough time, and runs its key action
// once per entry when its clock first reaches the key time.
#pragma once

#include "BlendableBehavior.h"

class KeyedBehavior : public BlendableBehavior
{
public:
    KeyedBehavior(Player* owner, const char* name, BHV_CATEGORY category, irr::f32 maxTime);

    // Arms the blend for `from` (not entered) and offers the prediction's
    // time margin less the blend's length.
    bool acceptTransition(Behavior* from) override;
    irr::f32 process(irr::f32 dt) override;
    void doPause(irr::f32 step) override;

    // acceptionTime < t < keytime.
    virtual bool isKey(irr::f32 t);
    virtual bool isKey();
    virtual irr::f32 getKeytime() { return keytime; }
    virtual void setKeytime(irr::f32 t) { keytime = t; }
    virtual irr::f32 getAcceptionTime() { return acceptionTime; }
    virtual void setAcceptionTime(irr::f32 t) { acceptionTime = t; }
    virtual void setKeytimeMax(irr::f32 t) { keytimeMax = t; }
    virtual irr::f32 getKeytimeMax() { return keytimeMax; }
    // ratio must be above 0: acceptionTime = ratio x keytime.
    virtual void setAcceptionTimeByRatio(irr::f32 ratio);
    // margin in ms: true when it exceeds acceptionTime.
    virtual bool acceptTransition(irr::f32 margin);
    // The hit or the serve; dt is the step before speed scaling.
    virtual void keyFrameAction(irr::f32 dt);

    irr::f32 getOfferedTime() const { return offeredTime; }
    bool isKeyDone() const { return keyDone; }

protected:
    irr::f32 acceptionTime = 1.0f;
    irr::f32 keytimeMax = 4.0f;
    irr::f32 keytime = 2.0f;
    irr::f32 offeredTime = 0.0f;
    bool keyDone = false;
};
