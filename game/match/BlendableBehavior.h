// A behaviour that can play a blend behaviour in between when it follows
// certain others: the blend runs first, then this behaviour's own clock.
#pragma once

#include "Behavior.h"

#include <map>

class BlendableBehavior : public Behavior
{
public:
    BlendableBehavior(Player* owner, const char* name, BHV_CATEGORY category, irr::f32 maxTime);

    bool isInterruptable() override;
    // Arms the blend stored for `from` and enters it.
    bool acceptTransition(Behavior* from) override;
    irr::f32 process(irr::f32 dt) override;
    void postCondition() override;

    // The blend stored for `from`; a missing key is stored as null.
    virtual Behavior* getBlend(Behavior* from);
    // A blend the behaviour asks for by itself while it runs; none here.
    virtual Behavior* getInternalBlend() { return nullptr; }

    void setBlend(Behavior* from, Behavior* blend) { blends[from] = blend; }
    Behavior* getActiveBlend() const { return activeBlend; }
    void setActiveBlend(Behavior* blend) { activeBlend = blend; }

protected:
    std::map<Behavior*, Behavior*> blends;
    Behavior* activeBlend = nullptr;
};
