// The animator of a player's skeleton: two layers (animator sets on the
// players' clip library), each on a timeline controller of its own that the
// player positions, mixed by weight through a blender.
#pragma once

#include "CSceneNodeAnimatorBlender.h"
#include "ISceneNodeAnimator.h"
#include "irrArray.h"

class CCharacterAnimator : public irr::scene::ISceneNodeAnimator
{
public:
    CCharacterAnimator();
    ~CCharacterAnimator() override;

    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
    // Not supported: logs and answers null.
    irr::scene::ISceneNodeAnimator* createClone() override;
    void onBind(irr::scene::ISceneNode* node) override;
    void onUnbind(irr::scene::ISceneNode* node) override;

    // Appends a layer; the layer gets a new timeline controller of its own.
    void addAnimator(irr::collada::ISceneNodeAnimator* animator);
    // layer must be below the layer count.
    void setWeight(int layer, irr::f32 weight);
    // The layer samples its tracks at that timeline time from now on.
    void jumpTo(int layer, int timeMs);

    irr::collada::CSceneNodeAnimatorBlender* getBlender() const { return blender; }
    int getLayerCount() const { return static_cast<int>(animators.size()); }
    irr::collada::ISceneNodeAnimator* getLayer(int layer) const
    {
        return animators[static_cast<irr::u32>(layer)];
    }

private:
    irr::core::array<irr::collada::ISceneNodeAnimator*> animators;
    irr::collada::CSceneNodeAnimatorBlender* blender;
};
