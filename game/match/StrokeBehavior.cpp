/*
 * Carries one stroke from the decision to enter it until the player is released again.
 * acceptTransition screens the predicted ball, preCondition picks the clip and records the slide,
 * and config then drives clock, slide and blur on every step until keyFrameAction strikes. The
 * shot travels in strokeParam, meetingPoint, spin and strikeType: configStrokeParams fills them,
 * Ball::strike and writeStrokeAction read them, so it must run first. Offline that happens at
 * contact; in a network match it happens on entry, because the peer may be told of the shot before
 * the racket meets the ball. postCondition undoes what entry changed on the player and clears his
 * shot wishes.
 */
#include "StrokeBehavior.h"

#include "ActionInfo.h"
#include "Ball.h"
#include "BehaviorGraph.h"
#include "BehaviorMotion.h"
#include "Environment.h"
#include "Physics.h"
#include "Player.h"
#include "PlayerClipIds.h"
#include "PostProc.h"
#include "PredictInfo.h"
#include "StrokeAim.h"
#include "VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"
#include "base/utils.h"
#include "rules/MatchRule.h"
#include "rules/StrikeRule.h"
#include "shell/Game.h"

#include "ISceneNode.h"
#include "os.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using irr::core::vector3df;

namespace
{
// Stroke sounds.
constexpr int kSoundStroke = 8;
constexpr int kSoundBig = 11;
constexpr int kSoundSlice = 12;
constexpr int kSoundVolley = 15;
constexpr int kSoundVolley2 = 16;
constexpr int kSoundDiving = 38;
constexpr int kSoundDifficult = 39;

// Counts as singles while no match rule instance exists.
bool isDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

// A reference of exactly zero takes the negative side.
float signedBy(float magnitude, float reference)
{
    return reference > 0.0f ? magnitude : -magnitude;
}

// Whether the peer may replay this stroke from its record: a live ball, not
// the peer's own stroke planned to miss, put in play by a serve. The return
// of serve counts too: held back until its contact, the peer would only
// start the swing then and replay the ball a whole swing late (metres
// behind this device's ball for the rest of the rally).
bool peerCanReplayStroke(const Ball* ball)
{
    return ball != nullptr && !ball->isDead() && !ball->strokeFlag && ball->getHitCount() >= 1;
}

} // namespace

StrokeBehavior::StrokeBehavior(Player* owner, const char* name, BHV_CATEGORY category,
                               StrokeAnimSelector* strokeSelector, float scale, float height,
                               bool side, bool depth)
    : KeyedBehavior(owner, name, category, 0.0f), selector(strokeSelector), powerScale(scale),
      flightHeight(height), checkDepth(depth), checkSide(side)
{
    // These values stand only if the default clip is neither virtual nor in the library; otherwise
    // configTimeRange replaces the key time at once. The selector must already be set by then,
    // since the call ends in ensureSyncMark. Being called from a constructor, it runs this class's
    // version, not an override in a derived class.
    keytime = 2.0f;
    keytimeMax = 4.0f;
    acceptionTime = 1.0f;
    configTimeRange(selector->getDefault(), 1.0f);
    setSlideDist(1.0f);
    // Shared by all strokes, so the destructor leaves it alone and frees only the selector.
    if (courtRBlur == nullptr)
        courtRBlur = new StaticRadialBlur("GroundStrokeBlur");
}

StrokeBehavior::~StrokeBehavior()
{
    delete selector;
}

void StrokeBehavior::configTimeRange(int clip, float clipSpeed)
{
    KeyedBehavior::configTimeRange(clip, clipSpeed);
    // Negative clip numbers name virtual timelines, which carry their own key time; the others
    // take the distance from the clip's start to its key. An index past the library's end keeps
    // the previous key time.
    if (clip < 0)
    {
        keytime = VirtualTimeline::getKeytime(clip);
    }
    else if (const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
             library != nullptr && clip < library->getClipCount())
    {
        const MyCLibraryAnimationClips::Clip& c = library->getClip(clip);
        keytime = static_cast<float>(c.key - c.start);
    }
    // The swing may be stretched over at most 3.5 times its key time: a key at 400 lets it begin
    // when the ball is 1400 away.
    keytimeMax = keytime * 3.5f;
    setAcceptionTime(keytime);
}

void StrokeBehavior::setAcceptionTime(float t)
{
    KeyedBehavior::setAcceptionTime(t);
    ensureSyncMark();
}

void StrokeBehavior::ensureSyncMark()
{
    // Only a mark beyond the key frame is moved. With a key time of 400 and a gap of 100, a mark
    // of 450 becomes 300, while one of 350 stays.
    if (selector != nullptr && selector->syncMark > keytime)
        selector->syncMark = keytime - syncMarkGap;
}

void StrokeBehavior::setSlideDist(float d)
{
    float scale = 1.0f;
    if (owner != nullptr && owner->getSceneNode() != nullptr)
        scale = owner->getSceneNode()->getScale().X;
    actionTrigger.slideDistance = d * scale;
}

float StrokeBehavior::getSlideDist() const
{
    return actionTrigger.slideDistance;
}

bool StrokeBehavior::acceptWait(Behavior*)
{
    const PredictInfo* info = getPredictInfo();
    if (info == nullptr)
        return false;
    // Compares squared lengths on the ground plane, so the height of the stand point plays no
    // part.
    const vector3df d = info->standPoint - owner->getPosition();
    return d.X * d.X + d.Y * d.Y > getSlideDist() * getSlideDist();
}

bool StrokeBehavior::acceptTransition(Behavior* from)
{
    if (!checkGoal())
        return false;
    // A slice needs at least one slice request and strictly more of them than lob requests; a tie
    // refuses it.
    if (needsSlice && !(owner->sliceCount >= 1 && owner->sliceCount > owner->lobCount))
        return false;
    const PredictInfo* info = getPredictInfo();
    if (info == nullptr)
        return false;
    // The product is negative only when the ball passes on the side opposite to the trigger's; a
    // ball straight at the player, offset 0, suits both sides.
    if (checkSide && info->lateralOffset * actionTrigger.x < 0.0f)
        return false;
    if (standingOnly && !(info->runDistance > -0.001f && info->runDistance < 0.001f))
        return false;
    if (reachCheck && info->runDistance > owner->getReachDistance())
        return false;
    const float y = std::fabs(owner->getPosition().Y);
    // The near limit is excluded and the far one included, so two strokes whose bands share a
    // border never both accept a player standing on it.
    if (checkDepth && !(depthMin < y && y <= depthMax))
        return false;
    float h = info->meetPoint.Z;
    if (checkHeight && !(heightMin < h && h < heightMax && selector->heightCheck(h)))
        return false;
    if (!KeyedBehavior::acceptTransition(from))
        return false;
    // A trial selection: an empty primary group means no clip fits this ball. The result is
    // dropped here, and setupStrokeBhvParams selects again on entry.
    return !selector->doSelect(owner, Environment::getBall(), &h)
                .getGroup(BlendedAnim::PRIMARY)
                .empty();
}

bool StrokeBehavior::qualificateFSPP()
{
    return owner->getType() == Player::PT_LOCAL;
}

bool StrokeBehavior::isVolley() const
{
    const Ball* ball = Environment::getBall();
    return ball != nullptr && ball->getBouncePoints().empty();
}

bool StrokeBehavior::isBigStroke() const
{
    // With a key time of 400, the stroke must have been offered more than 800 ahead. The keytime
    // test also guards the division.
    return (bigStroke || isSmash()) && owner->getType() == Player::PT_LOCAL && keytime > 0.0f &&
           offeredTime / keytime > 2.0f;
}

bool StrokeBehavior::isPossibleToLobOrDrop()
{
    return strokeKind == KIND_NORMAL && std::fabs(owner->getPosition().Y) > 5.0f;
}

bool StrokeBehavior::isLob()
{
    return isPossibleToLobOrDrop() && owner->lobWanted;
}

bool StrokeBehavior::isDrop()
{
    return isPossibleToLobOrDrop() && owner->dropWanted;
}

void StrokeBehavior::setupSlideParams()
{
    const PredictInfo* info = getPredictInfo();
    slideStart = owner->getPosition();
    // Without a prediction the delta is zero, and doSliding keeps the player where he is.
    slideDelta = info != nullptr ? info->standPoint - slideStart : vector3df();
    slideRatio = 0.0f;
}

void StrokeBehavior::setupStrokeBhvParams()
{
    const PredictInfo* info = getPredictInfo();
    float h = info != nullptr ? info->meetPoint.Z : 0.0f;
    anim = selector->doSelect(owner, Environment::getBall(), &h);
    entryTimeToBall = info != nullptr ? info->timeToBall * 1000.0f : 0.0f;
    setupSlideParams();
}

void StrokeBehavior::preCondition(Behavior*)
{
    hitCancelled = false;
    keyReached = false;
    Ball* ball = Environment::getBall();
    if (ball != nullptr)
        ball->strokePending = true;
    bhv::stop(*owner);
    // Holds off every goal while the stroke runs; postCondition lifts this with
    // clearRejectedGoals.
    owner->rejectGoal(-1);
    started = false;
    setupStrokeBhvParams();

    bulletTimeOn = bulletTimeAllowed && qualificateFSPP();
    if (bulletTimeOn)
        Game::getInstance().captureToPP(courtRBlur);

    // Turns the player on the ground plane to face against the ball's flight. A ball without
    // horizontal speed gives no direction, so the rotation then stays neutral.
    if (savingStroke && ball != nullptr)
    {
        vector3df away = -ball->getVelocity();
        away.Z = 0.0f;
        vector3df facing = owner->getOrient();
        facing.Z = 0.0f;
        irr::core::quaternion turn;
        if (away.getLengthSQ() > 0.0f && facing.getLengthSQ() > 0.0f)
            turn.rotationFromTo(facing, away);
        owner->setBaseRotation(turn);
    }

    // The shot is fixed now so that config can send it ahead of contact. netDelay is the time left
    // until sending: with the ball 1000 away, a key time of 400 and a latency of 0.15 s it is 450.
    // With the ball only 500 away it is -50, already late, and delayTime becomes 0.05 s.
    if (bhv::isNetworkMatch())
    {
        configStrokeParams();
        const PredictInfo* info = getPredictInfo();
        const float tb = info != nullptr ? info->timeToBall * 1000.0f : 0.0f;
        netDelay = tb - keytime - bhv::peerLatency() * 1000.0f;
        delayTime = -netDelay / 1000.0f;
    }

    owner->setUseBlade(strokeKind == KIND_NORMAL || strokeKind == KIND_SMASH ||
                       strokeKind == KIND_SLICE);

    // Movement is handed back in keyFrameAction.
    if (bhv::isTiltControl() && owner->getType() == Player::PT_LOCAL)
    {
        owner->stopAutoRun();
        owner->moveEnabled = false;
    }
}

void StrokeBehavior::config(Player*, float step)
{
    const PredictInfo* info = getPredictInfo();
    const float tb = info != nullptr ? info->timeToBall * 1000.0f : 0.0f;
    // Once started is set, a prediction that moves later again cannot send the player back to the
    // ready pose. A missing prediction gives 0 and starts the swing at once.
    if (!started && tb > keytimeMax)
    {
        // The ball is still too far for the swing: wait in the ready pose.
        time = entryTimeToBall - tb;
        writeTimelineLoop(clipid::STANDBY, 0.0f);
        // Time served only to run the ready loop; back at zero, it holds the slide below at its
        // start.
        time = 0.0f;
    }
    else
    {
        started = true;
        const float m = selector->syncMark;
        // Up to the sync mark the clock follows the ball, after it the clip runs freely. With key
        // time 400, limit 1400 and mark 100, span is 1100. A ball 850 away gives u = 0.5, squared
        // by the default ratio to 0.25, so time is 25. At 300 away u is 1 and time is 100, leaving
        // exactly the 300 the ball still needs. A later entry gives u above 1 and starts past the
        // mark.
        if (time < step + m)
        {
            const float span = keytimeMax - (keytime - m);
            const float u = span != 0.0f ? std::max((keytimeMax - tb) / span, 0.0f) : 1.0f;
            time = m * ratioFunc(u);
            // The windup can still turn into a slice if the requests arrive after entry. The
            // return matters: this stroke is no longer the current one and must not go on sliding
            // the player.
            if (!bhv::isNetworkMatch() && changeCondition == 4 && sliceAlternative != nullptr &&
                !owner->lobWanted && owner->sliceCount >= 1 && owner->sliceCount > owner->lobCount)
            {
                owner->setCurBehavior(sliceAlternative);
                return;
            }
        }
        if (keyReached)
            speed = 1.1f;
        writeTimelineStick(anim, 0.0f);
        if (bulletTimeOn)
            bulletTimeFSPP();
    }

    bhv::stop(*owner);
    // The extra step allows one last call at or past the key time, where the ratio is clamped to 1
    // and the player lands on the stand point.
    if (keytime > 0.0f && time < keytime + step)
        doSliding(time / keytime);

    if (bhv::isNetworkMatch())
    {
        // From the moment netDelay drops below zero the record is written on each step for as long
        // as the peer can replay it.
        const Ball* ball = Environment::getBall();
        if (netDelay < 0.0f && peerCanReplayStroke(ball))
            writeStrokeAction();
        netDelay -= step;
    }
}

void StrokeBehavior::doSliding(float r)
{
    // Taking the larger of the new and the last ratio keeps the player from sliding back when the
    // clock is set to an earlier time.
    r = std::min(std::max(r, slideRatio), 1.0f);
    slideRatio = r;
    // Fast at first, then slower: a quarter of the time covers (0.25 + 0.5) / 2 = 0.375 of the
    // way.
    const float f = (r + std::sqrt(r)) / 2.0f;
    vector3df target = slideStart + slideDelta * f;
    target.Z = owner->getPosition().Z;

    bool confined = false;
    const vector3df from = owner->getPosition();
    const vector3df c = Physics::getInstance().getPlayerGround().confine(
        irr::core::position2d<irr::f32>(from.X, from.Y),
        irr::core::position2d<irr::f32>(target.X, target.Y), owner->getType() == Player::PT_LOCAL,
        &confined);
    // A player stopped by the edge of his ground cannot reach the stand point, so keyFrameAction
    // will swing without striking.
    if (confined)
    {
        hitCancelled = true;
        target.X = c.X;
        target.Y = c.Y;
    }
    owner->setPosition(target);
    bhv::stop(*owner);
}

bool StrokeBehavior::computerMissesStroke(int level, int kind, int r)
{
    static constexpr int kDifficult[3] = {9, 4, 1};
    static constexpr int kDiving[3] = {29, 14, 6};
    // Any level other than 0 and 1 uses the last row. As r starts at 0, a limit of 9 means ten
    // draws in a hundred.
    const int row = level == 0 ? 0 : level == 1 ? 1 : 2;
    if (kind == KIND_DIFFICULT)
        return r <= kDifficult[row];
    if (kind == KIND_DIVING)
        return r <= kDiving[row];
    return false;
}

bool StrokeBehavior::computerMissesReturn(int level, float bounceX, bool doubles, int r)
{
    const float x = std::fabs(bounceX);
    // Only serves close to the centre line or far out to the side can be missed; those in between
    // are always returned.
    if (!(x < 0.7f || x > (doubles ? 3.7f : 3.0f)))
        return false;
    static constexpr int kReturn[3] = {29, 24, 19};
    if (level < 0 || level > 2)
        return false;
    return r <= kReturn[level];
}

int StrokeBehavior::gruntSound(int modelId)
{
    if (modelId >= 95 && modelId <= 99)
        return 25 + (modelId - 95);
    if (modelId >= 100 && modelId <= 104)
        return 20 + (modelId - 100);
    return -1;
}

void StrokeBehavior::keyFrameAction(float)
{
    const bool local = owner->getType() == Player::PT_LOCAL;
    // Done before the early returns below, so that a stroke that misses the ball also gives the
    // player his movement back.
    if (bhv::isTiltControl() && local)
        owner->moveEnabled = true;
    keyReached = true;

    Ball* ball = Environment::getBall();
    if (ball == nullptr || ball->isDead() || hitCancelled || !ball->canHit(owner))
        return;
    const bool network = bhv::isNetworkMatch();
    if (network && ball->strokeFlag)
        return;

    if (!network && owner->getType() == Player::PT_COMPUTER)
    {
        std::rand();
        // The same draw serves both tests, so their chances do not add up: at level 0 a difficult
        // return of a hard, well placed serve fails for r up to 29, thus 30 percent and not 40.
        const int r = std::rand() % 100;
        if (computerMissesStroke(owner->aiLevel, strokeKind, r))
            return;
        const vector3df v = ball->getVelocity();
        if (ball->getHitCount() == 1 && v.getLength() > 20.0f)
        {
            // A serve taken before it bounces has no bounce point yet, so the predicted ground
            // point stands in for it.
            const auto& bounces = ball->getBouncePoints();
            const float bx = bounces.empty() ? ball->getFirstGP().X : bounces.front().X;
            if (computerMissesReturn(owner->aiLevel, bx, isDoubles(), r))
                return;
        }
    }

    // Must precede the strike, because isVolley looks at the bounces of the incoming ball.
    playStrokeSoundFX();
    // In a network match the values from entry are kept, since the peer may already have received
    // them. Delays up to 0.1 s are ignored; 0.15 s sets a freeze of that length.
    if (!network)
        configStrokeParams();
    else
        freezeTime = delayTime > 0.1f ? delayTime : 0.0f;

    ball->strike(owner, strikeType, meetingPoint, strokeParam, spin);
    if (isSmash())
        owner->addSmashCount();

    if (network)
    {
        writeStrokeAction();
        irr::os::Printer::log("----------strike------------setTurn false", irr::ELL_DEBUG);
        if (Player* me = Environment::getLocalPlayer())
            me->setTurn(false);
    }
}

void StrokeBehavior::writeStrokeAction()
{
    const Ball* ball = Environment::getBall();
    ActionInfo info;
    // The clip number travels as a signed byte, so it must lie within -128 to 127.
    info.code = static_cast<irr::s8>(anim.mainClip);
    info.flags = peerCanReplayStroke(ball) ? ActionInfo::KEYED : ActionInfo::LOOP;
    if (ballWillGoingOut != 0)
        info.flags |= ActionInfo::ACTION_FLAG;
    info.velocity = strokeParam;
    info.position = meetingPoint;
    info.spin = spin;
    owner->writeAction(info);
}

void StrokeBehavior::configStrokeParams()
{
    const PredictInfo* info = getPredictInfo();
    // The earlier the stroke was offered, the harder the shot: 800 offered on a key time of 400
    // doubles powerScale, and tilt control raises that to three times.
    power = keytime > 0.0f ? offeredTime / keytime * powerScale : powerScale;
    if (bhv::isTiltControl() && owner->getType() == Player::PT_LOCAL)
        power *= 1.5f;
    const float lateral = info != nullptr && info->lateralOffset > 0.0f ? 1.0f : -1.0f;
    // Sets the aim that the lob and drop branches below read back and change, so it has to come
    // first.
    owner->calcStrokePositionByDirection(power, strokeKind, lateral);
    bool capped = false;
    float height = owner->getStrokeBallHeight(flightHeight, power, strokeKind, capped);

    meetingPoint = info != nullptr ? info->meetPoint : owner->getPosition();
    spin = 0.0f;
    owner->setBladeNodeColor();
    strikeType = strokeKind;

    const float ownerY = std::fabs(owner->getPosition().Y);
    if (needsSlice && isSlice())
    {
        owner->setBladeNodeColor({255, 171, 10}, {255, 193, 74});
        spin = 1.5f;
    }
    else if (isLob())
    {
        vector3df aim = owner->getStrokePosition();
        // Only the depth changes and the sign keeps the aim on its side of the net: from 9 m
        // behind the net the lob goes to 9 / 3 + 9 = 12 m.
        aim.Y = signedBy(ownerY / 3.0f + 9.0f, aim.Y);
        owner->setStrokePosition(aim);
        owner->setBladeNodeColor({255, 36, 36}, {255, 80, 80});
        strikeType = KIND_LOB;
        height = 6.0f;
    }
    else if (!bhv::isNetworkMatch() && isDrop())
    {
        vector3df aim = owner->getStrokePosition();
        // The drop lands shorter the closer the player stands: from 8 m it is aimed at 2 + 4 = 6
        // m.
        aim.Y = signedBy(2.0f + ownerY * 0.5f, aim.Y);
        owner->setStrokePosition(aim);
        spin = 1.0f;
        height = 2.5f;
    }
    StrikeRule::getInstance().getStrokeParam(meetingPoint, owner->getStrokePosition(), power,
                                             height, strokeParam);
}

void StrokeBehavior::bulletTimeFSPP()
{
    if (time < keytime && keytime > 0.0f)
    {
        // As q goes from 0 to 1 the intensity grows from 0.24 to 0.29, the minimum scale shrinks
        // from 0.92 to 0.80 and the blur scale rises from 1.0 to 1.1. From the key time on the
        // effect is taken off.
        const float q = time / keytime;
        irr::core::position2d<irr::f32> centre(0.5f, 0.5f);
        getNormalizedScreenCoord(owner->getPosition(), centre);
        courtRBlur->setCenter(centre.X, centre.Y);
        courtRBlur->setIntensity(0.24f + 0.05f * q);
        courtRBlur->setMinScale(0.92f - 0.12f * q);
        courtRBlur->setBlurScale(1.0f + 0.1f * q);
        Game::getInstance().setPostProc(courtRBlur);
    }
    else
    {
        Game::getInstance().setPostProc(nullptr);
    }
}

void StrokeBehavior::playStrokeSoundFX()
{
    const bool big = isSmash() || isBigStroke();
    // The volley sound wins over the others, so a smash hit before the bounce sounds like a volley
    // but still gets its grunt below.
    if (isVolley())
        bhv::playSound(std::rand() % 2 == 0 ? kSoundVolley : kSoundVolley2);
    else if (isSlice())
        bhv::playSound(kSoundSlice);
    else if (big)
        bhv::playSound(kSoundBig);
    else
        bhv::playSound(std::rand() % 2 == 0 ? kSoundStroke : kSoundSlice);

    if (big)
    {
        const int grunt = gruntSound(owner->getModelId());
        if (grunt >= 0)
            bhv::playSound(grunt);
    }
    else if (isDifficutly())
    {
        if (std::rand() % 4 == 3)
            bhv::playSound(kSoundDifficult);
    }
    else if (isDiving())
    {
        bhv::playSound(kSoundDiving);
    }
}

void StrokeBehavior::postCondition()
{
    KeyedBehavior::postCondition();
    owner->clearRejectedGoals();
    if (bulletTimeOn)
    {
        // Removes the effect only if it is still this blur, leaving one set by other code in
        // place.
        if (Game::getInstance().getPostProc() == courtRBlur)
            Game::getInstance().setPostProc(nullptr);
        bulletTimeOn = false;
    }
    owner->setBaseRotation(irr::core::quaternion());
    owner->setUseBlade(false);
    // Requests are used up by the stroke; left standing, they would turn the next one into a
    // slice, lob or drop.
    owner->sliceCount = 0;
    owner->lobCount = 0;
    owner->sliceWanted = false;
    owner->lobWanted = false;
    owner->dropWanted = false;
    owner->setGoal(BHV_STILL, false);
}
