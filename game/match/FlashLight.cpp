/*
 * Flashes a random part of the registered nodes for a short time. updateFlashLights draws a new
 * mask and lights the chosen nodes, and the animator each node carries hides it again during the
 * scene's animation pass. The list, the mask and the switch are shared by all callers. Nodes are
 * kept as bare pointers without a reference, so the list must be cleared once they are gone.
 */
#include "FlashLight.h"

#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"

#include <cstdlib>

using namespace irr;

namespace
{

// Shows its node while less than the duration has passed since it was lit.
class FlashLightAnimator : public scene::ISceneNodeAnimator
{
public:
    // Starts beyond the duration, so a node that was never lit gets hidden at its first animation.
    explicit FlashLightAnimator(s32 durationMs) : duration(durationMs), elapsed(durationMs + 1) {}

    void animateNode(scene::ISceneNode* node, u32 timeMs) override
    {
        // A hidden node is not animated: counted from the last time it was,
        // a light lit after a dark spell would be put out before it is
        // ever drawn.
        if (justLit)
        {
            lastTime = timeMs;
            justLit = false;
        }
        // With a duration of 50, a light first animated at 1000 is still visible at 1033 (33
        // passed) and hidden at 1066.
        elapsed += static_cast<s32>(timeMs - lastTime);
        lastTime = timeMs;
        node->setVisible(elapsed < duration);
    }
    scene::ISceneNodeAnimator* createClone() override { return new FlashLightAnimator(duration); }

    void light()
    {
        elapsed = 0;
        justLit = true;
    }
    void putOut()
    {
        elapsed = duration + 1;
        justLit = false;
    }

private:
    s32 duration;
    s32 elapsed;
    u32 lastTime = 0;
    bool justLit = false;
};

core::array<scene::ISceneNode*>& lights()
{
    static core::array<scene::ISceneNode*> list;
    return list;
}

u32 lightMask = 0;
bool shown = false;

FlashLightAnimator* animatorOf(scene::ISceneNode* node)
{
    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        if (auto* flash = dynamic_cast<FlashLightAnimator*>(animator))
            return flash;
    return nullptr;
}

} // namespace

namespace flashlight
{

void addFlashLight(scene::ISceneNode* node)
{
    if (node == nullptr)
        return;
    lights().push_back(node);
    auto* animator = new FlashLightAnimator(kFlashMs);
    node->addAnimator(animator);
    // The node holds its own reference from addAnimator; dropping ours lets the animator die with
    // the node.
    animator->drop();
    node->setRenderingLayer(-100);
}

void clearFlashLights()
{
    lights().set_used(0);
    lightMask = 0;
    shown = false;
}

void showFlashLights(bool show)
{
    shown = show;
    if (show)
        return;
    for (scene::ISceneNode* node : lights())
    {
        if (FlashLightAnimator* animator = animatorOf(node))
            animator->putOut();
        // putOut alone would take effect only at the next animation pass.
        node->setVisible(false);
    }
}

void updateFlashLights()
{
    if (!shown)
        return;
    // Bit k decides for light k: a mask of 5 lights nodes 0 and 2. A light still burning starts
    // its time over.
    lightMask = static_cast<u32>(std::rand());
    const core::array<scene::ISceneNode*>& list = lights();
    for (u32 k = 0; k < list.size() && k < kMaxLitLights; ++k)
    {
        if ((lightMask & (1u << k)) == 0)
            continue;
        if (FlashLightAnimator* animator = animatorOf(list[k]))
            animator->light();
        // The animator can't do this itself, since it doesn't run while its node is hidden.
        list[k]->setVisible(true);
    }
}

const core::array<scene::ISceneNode*>& getFlashLights()
{
    return lights();
}

u32 getLightMask()
{
    return lightMask;
}

} // namespace flashlight
