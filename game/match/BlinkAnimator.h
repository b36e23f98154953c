// Fades a mesh node's vertices in and out, one ramp per period (the
// tutorial's stroke areas blink with it). One animator may serve several
// nodes: each call writes the alpha reached so far and advances it.
#pragma once

#include "ISceneNodeAnimator.h"

class BlinkAnimator : public irr::scene::ISceneNodeAnimator
{
public:
    explicit BlinkAnimator(irr::u32 periodMs);

    void onBind(irr::scene::ISceneNode* node) override;
    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
    irr::scene::ISceneNodeAnimator* createClone() override;

    irr::s32 getAlpha() const { return alpha; }

private:
    irr::f32 speed = 1.0f;
    irr::u32 period;
    irr::u32 elapsed = 0;
    irr::s32 alpha = 255;
    irr::u32 lastTime = 0;
    irr::f32 direction = 1.0f;
};

namespace irr::scene
{
class IMeshBuffer;
} // namespace irr::scene

// Sets the alpha byte of every vertex colour of the buffer; false when its
// colours cannot be reached.
bool setMeshBufferAlpha(irr::scene::IMeshBuffer* buffer, irr::u32 alpha);
