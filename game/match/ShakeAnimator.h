// Makes a node jump between an offset and its negation every period (the
// tutorial's arrow bobs with it).
#pragma once

#include "ISceneNodeAnimator.h"
#include "vector3d.h"

class ShakeAnimator : public irr::scene::ISceneNodeAnimator
{
public:
    ShakeAnimator(const irr::core::vector3df& offset, irr::u32 periodMs);

    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
    irr::scene::ISceneNodeAnimator* createClone() override;

    bool getPhase() const { return phase; }

private:
    irr::core::vector3df offset;
    irr::u32 period;
    irr::s32 elapsed = 0;
    irr::u32 lastTime = 0;
    bool phase = true;
};
