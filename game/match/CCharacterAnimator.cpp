/*
 * Passes the animator calls on to a blender and gives each layer its own timeline, so layers can
 * stand at different times. A layer is added to the local list and the blender together, which
 * makes one layer number valid for both jumpTo and setWeight.
 */
#include "CCharacterAnimator.h"

#include "ITimelineController.h"
#include "TrivialTimelineCtrl.h"
#include "os.h"

CCharacterAnimator::CCharacterAnimator() : blender(new irr::collada::CSceneNodeAnimatorBlender()) {}

CCharacterAnimator::~CCharacterAnimator()
{
    blender->drop();
}

void CCharacterAnimator::animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs)
{
    blender->animateNode(node, timeMs);
}

irr::scene::ISceneNodeAnimator* CCharacterAnimator::createClone()
{
    irr::os::Printer::log("CCharacterAnimator::createClone Not Implemented!", irr::ELL_WARNING);
    return nullptr;
}

void CCharacterAnimator::onBind(irr::scene::ISceneNode* node)
{
    blender->onBind(node);
}

void CCharacterAnimator::onUnbind(irr::scene::ISceneNode* node)
{
    blender->onUnbind(node);
}

void CCharacterAnimator::addAnimator(irr::collada::ISceneNodeAnimator* animator)
{
    // This list takes no reference of its own; the one grabbed by the blender keeps the layer
    // alive.
    animators.push_back(animator);
    blender->addAnimator(animator);
    auto* controller = new TrivialTimelineCtrl();
    animator->setTimelineCtrl(controller);
    // Gives up the creator's reference, leaving the controller to the layer.
    controller->drop();
}

void CCharacterAnimator::setWeight(int layer, irr::f32 weight)
{
    blender->setWeight(static_cast<irr::u32>(layer), weight);
}

void CCharacterAnimator::jumpTo(int layer, int timeMs)
{
    animators[static_cast<irr::u32>(layer)]->getTimelineCtrl()->jumpTo(timeMs);
}
