/*
 * Launches the ball, judges each contact and keeps the visuals in step. strike opens a shot: it
 * picks the legal landing areas, clears the bounces, counts the stroke and predicts the flight.
 * onCollision then settles deadType from the surface touched, the bounces so far and those areas,
 * and a shot already decided is not judged again until deadType returns to alive. When GameMode is
 * 1, a verdict stands only on the device whose local player has the turn, and that device sends it
 * on. The stroke count lives in the working match rule, so much of the logic here depends on
 * whether it was read before or after addHitCount.
 */
#include "Ball.h"

#include "BallArea.h"
#include "BrainInput.h"
#include "Environment.h"
#include "Physics.h"
#include "Player.h"

#include "net/MPwrapper.h"
#include "rules/MatchLog.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"
#include "shell/AccelerationManager.h"
#include "sound/SoundManager.h"
#include "ui/VisualKeyboard.h"

#include "ISceneNode.h"

#include <cmath>
#include <cstdio>

using irr::f32;
using irr::s32;
using irr::core::vector3df;

// Sound ids of the ball.
static constexpr s32 kBounce = 5;
static constexpr s32 kBounceEnd = 6;
static constexpr s32 kHitNet = 13;
static constexpr s32 kCallNet = 44;
static constexpr s32 kCallOut = 47;
static constexpr s32 kCallFault = 70;

// Motion factor of a launched ball; reset puts it to 0, which isRunningTowardsAndInFrontOf takes
// as a ball that is not in play.
static constexpr f32 kStruckMotion = 0.62f;
static constexpr size_t kTailLength = 11;
static constexpr size_t kBounceHistoryLength = 8;

Ball::Ball() : PhysicActor("Ball")
{
    orientationFixed = true;
    motionFactor = kStruckMotion;
}

static matchmodel::MatchRule* workingRule()
{
    return matchmodel::workingMRInstance;
}

// The order matters: the areas are chosen from the stroke count and MatchState as they were before
// this stroke, while the net check and the prediction need the new count and the new spin.
void Ball::strike(Player* player, STRIKE_TYPE type, const vector3df& p, const vector3df& v,
                  f32 spin)
{
    deadType = EBDT_ALIVE;
    lastStriker = player;
    if (player != nullptr && player->getType() == Player::PT_LOCAL)
        player->clearStrokeAction();

    matchmodel::MatchRule* rule = workingRule();
    s32 zone = 0;
    if (rule != nullptr)
    {
        // The zone is mirrored unless the server stands on side 1: zone 0 becomes 1 and zone 1
        // becomes 0. A missing server also takes the mirrored value.
        const Player* server = matchmodel::mrutil::getServer();
        zone = rule->getServeZone();
        if (server == nullptr || server->getSide() != 1)
            zone = 1 - zone;
    }

    BallArea& areas = BallArea::getInstance();
    areas.clearLandingAreas();
    s32 kind = Environment::MatchState;
    // The count is still that of the strokes before this one, so 0 means a serve, and kind 0
    // overrides whatever MatchState holds.
    if (getHitCount() == 0)
    {
        kind = 0;
        if (player != Environment::getLocalPlayer())
            AccelerationManager::getInstance().fixBasePosture();
    }
    // The mask keeps the player id within 0 to 3. Without a rule or a striker the shot is treated
    // as the home side's.
    const matchmodel::Side& side =
        rule != nullptr && player != nullptr
            ? rule->getPlayerSide(static_cast<matchmodel::PlayerID>(player->getIndex() & 3))
            : matchmodel::Side::HOME;
    for (const irr::core::rect<f32>& area : Environment::getBallAreasFor(kind, side, zone))
        areas.addLandingArea(area);

    flightTime = 0.0f;
    adjustPosition(p);
    prevVelocity = velocity;
    velocity = v;
    _m_fixOrient();
    motionFactor = kStruckMotion;
    setVisible(true);

    bouncePoints.clear();
    // With the old points gone, the trail stays undrawn until two positions of the new flight are
    // recorded.
    tailPositions.clear();

    addHitCount();
    // The stroke is already counted, so a serve reads 1 here. The argument is true for a serve in
    // every mode, and false only from the second stroke on when GameMode is 1.
    Physics::getInstance().checkNet(getHitCount() < 2 || Environment::GameMode != 1);
    BrainInput::ResetReturnRight(Environment::getBallSide());

    struck = true;
    strokeType = type;
    lastStrokeType = type;
    strikePosition = position;

    // Must come before the prediction, which reads the spin acceleration and bounce terms from
    // this ball.
    setSpinRate(spin);
    trajectory.update(*this, p, v);

    const Player* local = Environment::getLocalPlayer();
    // Only a shot from the other side is worth aiming at, so the local player's own and his
    // partner's strokes hide the cross and the aim target.
    const bool aim = player != local && player != nullptr && local != nullptr &&
                     player->getSide() != local->getSide();
    if (dropCross != nullptr)
    {
        dropCross->setVisible(aim);
        // Uses the ground point just predicted, lifted slightly so that the cross does not lie in
        // the ground plane.
        dropCross->setPosition(vector3df(trajectory.firstGP.X, trajectory.firstGP.Y, 0.05f));
    }
    // Set only after the landing areas were chosen, so this stroke still used the earlier state.
    Environment::MatchState = 1;

    if (Environment::ControlType == 2)
    {
        VisualKeyboard& controls = VisualKeyboard::getInstance();
        controls.setAimTargetEnable(aim);
        // The target is an area of the side facing the striker, where the return is played from
        // the local player's view. If there is none, the previous target area stays.
        const int opposite = matchmodel::getSideID(matchmodel::getOtherSide(side));
        if (const irr::core::rect<f32>* target =
                Environment::getFirstBallAreaFor(1, opposite != 0 ? 1 : 0, zone))
            controls.setAimTargetArea(*target);
    }
    strokePending = false;
}

// Leaves deadType, the bounce points, the stroke count and the prediction as they were. If the
// ball was dead before, it stays dead and its contacts are not judged.
void Ball::fakeStrike(const vector3df& p, const vector3df& v, f32 spin)
{
    flightTime = 0.0f;
    adjustPosition(p);
    prevVelocity = velocity;
    velocity = v;
    _m_fixOrient();
    motionFactor = kStruckMotion;
    setVisible(true);
    setSpinRate(spin);
    tailPositions.clear();
    tailVisible = true;
}

vector3df Ball::predictFirstGP(const vector3df& p, const vector3df& v, f32 spin) const
{
    // A throwaway actor turns the spin into flight terms, so asking for a prediction never
    // disturbs the spin of the real ball.
    PhysicActor terms("");
    terms.setSpinTerms(spin);
    vector3df gp;
    vector3df w;
    f32 t = 0.0f;
    Physics::getInstance().findNextGP(p, v, terms.getSpinAccel(), terms.getSpinVerticalBounce(),
                                      terms.getSpinHorizontalBounce(), gp, w, t);
    return gp;
}

void Ball::setSpinRate(f32 s)
{
    spinRate = s;
    setSpinTerms(s);
}

// The point log's record of where each shot first touched the ground.
static void logBounce(const vector3df& point, bool valid)
{
    MatchLog* log = MatchLog::getInstance();
    if (log == nullptr)
        return;
    const matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    // A replay's launch belongs to no rally.
    if (rule == nullptr || rule->getRallyCount() == 0)
        return;
    // The third stroke of a rally, landing validly at (1.5, 8.25) with a point count of 4, gives
    // "bounce n=4 hit=3 x=1.500 y=8.250 in=1".
    char line[128];
    std::snprintf(line, sizeof line, "bounce n=%d hit=%d x=%.3f y=%.3f in=%d", log->getPointCount(),
                  rule->getRallyCount(), static_cast<double>(point.X), static_cast<double>(point.Y),
                  valid ? 1 : 0);
    log->writeLine(line);
}

void Ball::onCollision(const CollisionEvent& event)
{
    // The base class handles the contact even for a dead ball; only the judging below is skipped.
    PhysicActor::onCollision(event);
    if (deadType != EBDT_ALIVE)
        return;

    // A normal pointing straight up means the ground. The tolerance is tight: a Z of 0.998 is
    // already 0.002 off and is judged as an object instead.
    if (std::fabs(event.normal.Z - 1.0f) < 0.001f)
    {
        bouncePoints.push_back(event.point);
        bounceHistory.push_back(event.point);
        if (bounceHistory.size() > kBounceHistoryLength)
            bounceHistory.pop_front();
        bounced = true;
        // The contact was added above, so a size of 2 is the second bounce. Landing areas and the
        // log concern the first bounce only.
        if (bouncePoints.size() > 1)
        {
            deadType = EBDT_STRIKER_WINS;
        }
        else
        {
            const bool valid = BallArea::getInstance().isTouchdownPointValid(event.point);
            logBounce(event.point, valid);
            if (!valid)
            {
                deadType = EBDT_OUT;
                if (lastStriker != nullptr)
                    lastStriker->addErrorCount();
            }
        }
    }
    else if (std::fabs(event.point.Y) < 0.5f)
    {
        // Anything other than ground within half a metre of the line Y = 0 counts as the net: a
        // contact at Y = -0.3 does, one at Y = 0.7 does not.
        deadType = EBDT_NET;
        if (lastStriker != nullptr)
            lastStriker->addErrorCount();
    }
    else if (!bouncePoints.empty())
    {
        // The ball had already bounced before it met a court object, so the shot had landed and
        // was not returned.
        deadType = EBDT_STRIKER_WINS;
    }
    else
    {
        deadType = EBDT_OUT;
        if (lastStriker != nullptr)
            lastStriker->addErrorCount();
    }

    if (dropCross != nullptr)
        dropCross->setVisible(false);
    // Needs deadType as just decided. It runs before the turn check below, so a device whose
    // verdict is withdrawn has still played the sounds.
    playBallSoundFX();

    if (Environment::GameMode != 1 || deadType == EBDT_ALIVE)
        return;
    const Player* local = Environment::getLocalPlayer();
    if (local == nullptr || !local->isMyTurn())
    {
        // The other device decides this shot, so the ball stays alive here and later contacts are
        // still judged.
        deadType = EBDT_ALIVE;
        return;
    }
    // The reprieve covers exactly the second bounce; on a third the size is 3, and the verdict is
    // kept and sent.
    if (strokePending && deadType == EBDT_STRIKER_WINS && bouncePoints.size() == 2)
    {
        // The pending stroke may still meet the ball.
        deadType = EBDT_ALIVE;
        return;
    }
    sendDeadType();
}

// Does nothing once a shot is decided. No bounce gives EBDT_OUT and one bounce gives
// EBDT_STRIKER_WINS, while with two or more the ball stays alive and nothing is sent.
void Ball::invalidate()
{
    if (deadType != EBDT_ALIVE)
        return;
    if (Environment::GameMode == 1)
    {
        const Player* local = Environment::getLocalPlayer();
        if (local == nullptr || !local->isMyTurn())
            return;
    }
    if (bouncePoints.empty())
        deadType = EBDT_OUT;
    else if (bouncePoints.size() == 1)
        deadType = EBDT_STRIKER_WINS;
    if (deadType != EBDT_ALIVE && Environment::GameMode == 1)
        sendDeadType();
}

void Ball::sendDeadType() const
{
    if (MPwrapper* facade = MPwrapper::GetInstance())
        facade->SendBallDead(static_cast<irr::u8>(deadType));
}

void Ball::setPosition(const vector3df& p)
{
    // Trimming before the push keeps the trail at 11 points or fewer, newest in front.
    if (tailPositions.size() > kTailLength - 1)
        tailPositions.pop_back();
    prevPosition = position;
    position = p;
    if (node != nullptr)
        node->setPosition(p);
    tailPositions.push_front(vector3df(p.X, p.Y, p.Z + 0.08f));

    if (shadow == nullptr)
        return;
    shadow->setPosition(vector3df(p.X, p.Y, 0.1f));
    const f32 lightHeight = Environment::LightPosition.Z;
    if (p.Z > lightHeight)
    {
        shadow->setVisible(false);
        return;
    }
    // Brings the shadow back after the ball drops below the light, but only if the ball itself is
    // shown.
    shadow->setVisible(isVisible());
    // With the light at 10, a ball at height 5 gives 1.5 * (0.5 + 0.1) = 0.9, and one on the
    // ground 0.15. Heights below zero count as zero, so the scale never falls under 0.15.
    const f32 scale = 1.5f * (std::fmax(p.Z, 0.0f) / lightHeight + 0.1f);
    shadow->setScale(vector3df(scale, scale, scale));
}

void Ball::initializeWithObject(irr::scene::ISceneNode* newNode)
{
    Actor::initializeWithObject(newNode);
    // Cleared first, so that a node without a parent does not leave the ball pointing at the
    // previous scene's shadow.
    shadow = nullptr;
    if (newNode != nullptr && newNode->getParent() != nullptr)
        shadow = newNode->getParent()->getSceneNodeFromName("BallShadow");
}

// The last striker, the bounce history and the recorded trail points survive; the trail is merely
// hidden until the next launch.
void Ball::reset()
{
    setPosition(vector3df(0.0f, 0.0f, 0.0f));
    prevVelocity = velocity;
    velocity = vector3df(0.0f, 0.0f, 0.0f);
    _m_fixOrient();
    setVisible(false);
    bouncePoints.clear();
    trajectory.clearSamples();
    motionFactor = 0.0f;
    deadType = EBDT_ALIVE;
    spinRate = 0.0f;
    strokeFlag = false;
    if (dropCross != nullptr)
        dropCross->setVisible(false);
}

bool Ball::isVisible() const
{
    return node != nullptr && node->isVisible();
}

void Ball::setVisible(bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
    if (shadow != nullptr)
        shadow->setVisible(visible);
    tailVisible = visible;
}

void Ball::addHitCount()
{
    if (matchmodel::MatchRule* rule = workingRule())
        rule->addRallyCount();
}

s32 Ball::getHitCount() const
{
    const matchmodel::MatchRule* rule = workingRule();
    return rule != nullptr ? rule->getRallyCount() : 0;
}

vector3df Ball::getDropPosition() const
{
    return dropCross != nullptr ? dropCross->getPosition() : vector3df();
}

// The serve is stroke 1, so after it the server's side may hit on even counts and the other side
// on odd ones: at 2 the server's side, at 3 the receiver's. Only the answer to the serve requires
// a bounce and one particular player; later, either partner may hit, also before the bounce.
bool Ball::canHit(Player* player)
{
    IRR_ASSERT(player);
    if (workingRule() == nullptr)
        return false;
    const s32 hits = getHitCount();
    if (hits == 1)
        return player == matchmodel::mrutil::getServeReceiver() && !bouncePoints.empty();
    const Player* server = matchmodel::mrutil::getServer();
    if (server == nullptr)
        return false;
    const bool serverSide = player->getSide() == server->getSide();
    return serverSide ? hits % 2 == 0 : hits % 2 == 1;
}

bool Ball::isRunningTowardsAndInFrontOf(Player* player) const
{
    // A ball at rest after reset or a decided shot never counts as approaching.
    if (std::fabs(motionFactor) < 0.001f || isDead())
        return false;
    const vector3df localVelocity = player->transToLocalVert(velocity);
    const vector3df localPosition = player->transToLocalPosition(position);
    return localVelocity.Y < 0.0f && localPosition.Y > player->getFarthestHitPos().Y;
}

void Ball::playSound(s32 id) const
{
    if (soundSink != nullptr)
        soundSink(id);
    else if (SoundManager* sound = SoundManager::getInstance())
        sound->playSound(id, false, true);
}

void Ball::playBallSoundFX()
{
    // The serve itself has been counted by the time it lands, so a count of 1 still means serving
    // and a lost ball is called a fault.
    const bool serve = getHitCount() < 2;
    switch (deadType)
    {
    case EBDT_ALIVE:
        playSound(kBounce);
        break;
    case EBDT_STRIKER_WINS:
        playSound(kBounceEnd);
        break;
    case EBDT_OUT:
        playSound(kBounce);
        playSound(serve ? kCallFault : kCallOut);
        break;
    case EBDT_NET:
        playSound(kHitNet);
        playSound(serve ? kCallFault : kCallNet);
        break;
    }
}

void Ball::setMark(s32 i, irr::scene::ISceneNode* mark)
{
    IRR_ASSERT(i < BallMarkCount);
    if (i < 0)
        return;
    marks[i] = mark;
}

void Ball::setMarkVisible(s32 i, bool visible)
{
    IRR_ASSERT(i < BallMarkCount);
    if (i < 0)
        return;
    if (marks[i] != nullptr)
        marks[i]->setVisible(visible);
}

irr::scene::ISceneNode* Ball::getMark(s32 i) const
{
    IRR_ASSERT(i < BallMarkCount);
    return i < 0 ? nullptr : marks[i];
}
