/*
 * Holds the player still in the serving pose and, for the local player, turns the crosshair on
 * after a delay. preCondition stops the owner on entry, and config then adds up its steps in
 * milliseconds while the crosshair is off.
 */
#include "ReadyServeBehavior.h"

#include "BehaviorMotion.h"
#include "CameraManager.h"
#include "Environment.h"
#include "Player.h"
#include "PlayerClipIds.h"

#include "shell/AccelerationManager.h"
#include "ui/VisualKeyboard.h"

ReadyServeBehavior::ReadyServeBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                                       float maxTime)
    : Behavior(owner, name, category, maxTime)
{
}

bool ReadyServeBehavior::acceptTransition(Behavior*)
{
    return checkGoal();
}

void ReadyServeBehavior::preCondition(Behavior*)
{
    bhv::stop(*owner);
    if (owner != Environment::getLocalPlayer())
        VisualKeyboard::getInstance().setAimTargetEnable(false);
}

void ReadyServeBehavior::config(Player*, float step)
{
    CameraManager::getInstance().setFollowing(Environment::getLocalPlayer());
    owner->setOrientToMotion(false);
    writeTimelineStick(clipid::PREPARE_FOR_SERVING, 0.0f);
    if (owner->getType() == Player::PT_LOCAL)
    {
        VisualKeyboard& keyboard = VisualKeyboard::getInstance();
        if (!keyboard.getCrosshair().isEnable())
        {
            // The counter is static and is cleared here only when the wait completes, so an
            // interrupted wait carries over: after 500 ms, another 300 ms are enough.
            aimDt += step;
            if (aimDt >= 800.0f)
            {
                keyboard.setAimTargetEnable(true);
                AccelerationManager::getInstance().fixBasePosture();
                aimDt = 0.0f;
            }
        }
    }
    bhv::writeNetworkClipAction(*owner, clipid::PREPARE_FOR_SERVING, 2);
}
