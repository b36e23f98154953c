/*
 * Runs the serve as a keyed stroke: preCondition prepares the player and the serve rule, config
 * fills the power meter on each step, the key frame strikes the ball and postCondition undoes the
 * serving state. Outside a network match the meter follows the clip's own time. In a network match
 * the clip is held at time zero while the meter runs on curDt, the stroke is written out as an
 * action, and the clip starts once freezeTimeServe has run down. g_clickForServe links this to the
 * input: it is set to 1 at the start, and a 3 fixes the power.
 */
#include "ServeBehavior.h"

#include "ActionInfo.h"
#include "Ball.h"
#include "BehaviorMotion.h"
#include "CameraManager.h"
#include "Environment.h"
#include "Player.h"
#include "PlayerClipIds.h"

#include "base/MyCLibraryAnimationClips.h"
#include "rules/ServeRule.h"
#include "rules/mrutil.h"
#include "ui/VisualKeyboard.h"

#include "os.h"

namespace
{
// Serve sounds by the meter.
constexpr int kServeStrong = 17;
constexpr int kServeMiddle = 18;
constexpr int kServeWeak = 19;
} // namespace

ServeBehavior::ServeBehavior(Player* owner) : KeyedBehavior(owner, "SERVE", BHV_STROKE, 1.0f)
{
    adjustPosition = true;
    interruptable = false;
    // The base's 1.0 stays as the length when the library has no serve clip. Otherwise times count
    // from the clip's start: a clip from 100 to 160 with its key at 130 gives maxTime 60 and
    // keytime 30.
    if (const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
        library != nullptr && clipid::SERVE < library->getClipCount())
    {
        const MyCLibraryAnimationClips::Clip& c = library->getClip(clipid::SERVE);
        maxTime = static_cast<float>(c.end - c.start);
        keytime = static_cast<float>(c.key - c.start);
    }
    acceptionTime = keytime;
    keytimeMax = 0.0f;
}

bool ServeBehavior::acceptTransition(Behavior*)
{
    return checkGoal();
}

void ServeBehavior::preCondition(Behavior*)
{
    irr::os::Printer::log("------------ g_clickForServe = 1 --------", irr::ELL_DEBUG);
    g_clickForServe = 1;
    VisualKeyboard::getInstance().setAimTargetEnable(false);
    owner->setUseBlade(true);
    owner->setBladeNodeColor();
    ServeRule::getInstance().startToServeBy(*owner);
    // Stays in force until postCondition clears the rejected goals.
    owner->rejectGoal(-1);
    if (bhv::isNetworkMatch())
        owner->clearWants();
    Environment::MatchState = 1;
    if (bhv::isTiltControl() && owner->getType() == Player::PT_LOCAL)
    {
        owner->stopAutoRun();
        // Given back at the key frame, so a tilt player cannot move until the ball is struck.
        owner->moveEnabled = false;
    }
}

void ServeBehavior::configServeParam()
{
    ServeRule& rule = ServeRule::getInstance();
    if (time <= keytime)
    {
        rule.setPowerPrecent(time, keytime);
        if (g_clickForServe == 3)
        {
            rule.fixPowerPrecent();
            g_clickForServe = 0;
        }
    }
    else
    {
        // Past the key time the power is fixed whether or not a click came.
        rule.fixPowerPrecent();
    }
}

void ServeBehavior::config(Player*, float step)
{
    ServeRule& rule = ServeRule::getInstance();
    if (!bhv::isNetworkMatch())
    {
        configServeParam();
    }
    else if (rule.isFrozen())
    {
        // step is in milliseconds and the wait in seconds. A wait of 0.1 with steps of 33 ms holds
        // the clip for three steps and lets it go on the fourth.
        freezeTimeServe -= step / 1000.0f;
        if (freezeTimeServe > 0.0f)
            time = 0.0f;
    }
    else
    {
        curDt += step;
        rule.setPowerPrecent(curDt, 1000.0f);
        if (curDt > 1000.0f || g_clickForServe == 3)
        {
            rule.fixPowerPrecent();
            // Read only after the power is fixed. The key frame strikes with these same values, so
            // the ball matches the action written here.
            rule.getStrokeParam(serveParam, servePoint, owner->getType());
            freezeTimeServe = bhv::peerLatency();
            ActionInfo info;
            info.code = static_cast<irr::s8>(clipid::SERVE);
            info.flags = 40;
            info.velocity = serveParam;
            info.position = servePoint;
            info.spin = 0.0f;
            owner->writeAction(info);
            // The counter is shared by all serve behaviours, so it goes back to zero for the next
            // network serve.
            curDt = 0.0f;
        }
        time = 0.0f;
    }
    bhv::stop(*owner);
    writeTimelineStick(clipid::SERVE, 0.0f);
}

void ServeBehavior::strike()
{
    Ball* ball = Environment::getBall();
    IRR_ASSERT(ball);
    ball->strike(owner, 0, servePoint, serveParam, 0.0f);
}

void ServeBehavior::keyFrameAction(float)
{
    ServeRule& rule = ServeRule::getInstance();
    // A network serve already took its parameters when its power was fixed; taking them again
    // could differ from what was sent.
    if (!bhv::isNetworkMatch())
        rule.getStrokeParam(serveParam, servePoint, owner->getType());
    if (bhv::isTiltControl() && owner->getType() == Player::PT_LOCAL)
        owner->moveEnabled = true;
    strike();
    owner->addServeCount();
    if (!bhv::isNetworkMatch())
        playSoundFX();
    else
    {
        irr::os::Printer::log("----------serve------------setTurn false", irr::ELL_DEBUG);
        if (Player* local = Environment::getLocalPlayer())
            local->setTurn(false);
    }
    rule.setServing(false);
}

void ServeBehavior::playSoundFX()
{
    // Without a running match rule the owner counts as the server.
    const Player* server =
        matchmodel::workingMRInstance != nullptr ? matchmodel::mrutil::getServer() : owner;
    if (server == nullptr || server->getType() != Player::PT_LOCAL)
    {
        bhv::playSound(kServeStrong);
        return;
    }
    // Both limits are strict: a power of exactly 0.66 plays the middle sound and exactly 0.33 the
    // weak one.
    const float p = ServeRule::getInstance().getPower();
    bhv::playSound(p > 0.66f ? kServeStrong : p > 0.33f ? kServeMiddle : kServeWeak);
}

void ServeBehavior::postCondition()
{
    KeyedBehavior::postCondition();
    owner->setUseBlade(false);
    ServeRule& rule = ServeRule::getInstance();
    // Repeats the key frame's call, which covers a serve that ends before its key frame.
    rule.setServing(false);
    owner->clearRejectedGoals();
    CameraManager::getInstance().setFollowMethod(CameraManager::FOLLOW_FREE);
    rule.removeConstraintLines();
}
