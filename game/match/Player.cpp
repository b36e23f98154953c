/*
 * Keeps one player's state and turns wishes and goals into motion and animation.
 * produceStrokeAction collects stroke requests, consumeStrokeAction turns them into a goal, and
 * the attached behaviour graph is stepped by updateBehavior. The timeline writers set the current
 * clip, move the node's animator to a clip time and then confine the player to its ground.
 * Position is kept twice, as the actor's own and as realPosition, which follows the skeleton root
 * when there is one. For a peer's player, setAction checks a received record, stores it and has
 * the NetworkBehavior take it up.
 */
#include "Player.h"

#include "Action.h"
#include "Ball.h"
#include "BehaviorGraph.h"
#include "BladeNode.h"
#include "BlendedAnim.h"
#include "CCharacterAnimator.h"
#include "CameraManager.h"
#include "Environment.h"
#include "NetworkBehavior.h"
#include "Physics.h"
#include "PlayerRoster.h"
#include "ShadowNode.h"

#include "base/DataFileList.h"
#include "base/Device.h"
#include "base/MyCLibraryAnimationClips.h"
#include "rules/mrutil.h"
#include "shell/Game.h"
#include "ui/VisualKeyboard.h"

#include "ISceneNode.h"
#include "ITimelineController.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using irr::f32;
using irr::core::vector3df;

// Ability value bounds of the ten levels.
static constexpr int playerMapsLevel[10] = {50, 55, 60, 65, 70, 75, 80, 85, 90, 95};
// Running speed by level of the base speed, m/s.
static constexpr f32 speedLevel[10] = {3.3f, 3.6f, 3.9f, 4.2f, 4.5f, 4.8f, 5.1f, 5.4f, 5.7f, 6.0f};
// Experience raises an ability one step for costScore[k] points, k the
// first level with value <= level[k]; 95 is the ceiling.
static constexpr int level[9] = {55, 60, 65, 70, 75, 80, 85, 90, 95};
static constexpr int costScore[9] = {1, 1, 1, 1, 1, 2, 3, 4, 5};
static constexpr int AbilityCeiling = 95;
static constexpr int FirstModelId = 95;
// A confinement moves the player at most this far per call, in metres.
static constexpr f32 MaxConfineStep = 0.2f;

static vector3df onGround(const vector3df& p)
{
    return {p.X, p.Y, 0.0f};
}

void Player::setAnimPlayerFactory(AnimPlayerMaker make, AnimPlayerFreer free)
{
    // Takes effect for players built afterwards. Each player copies the freer next to the object
    // it made, so a later change of factory does not mix the two up.
    makeAnimPlayer = make;
    animPlayerFreer = free;
}

Player::Player(int slot, const vector3df& start, const vector3df& orient, int playerType)
    : Actor(PLAYER_ID[slot & 3]), index(slot), prevRealPosition(start), realPosition(start),
      startPosition(start), type(playerType)
{
    if (makeAnimPlayer != nullptr)
    {
        animPlayer = makeAnimPlayer(this);
        freeAnimPlayer = animPlayerFreer;
    }
    setOrient(orient);
    position = start;
    prevPosition = start;
}

Player::~Player()
{
    // The list owns its behaviours. The graph can itself be in that list (getFarthestHitPos skips
    // it there), so it is not deleted separately.
    for (Behavior* behavior : behaviors)
        delete behavior;
    delete networkBehavior;
    if (animPlayer != nullptr && freeAnimPlayer != nullptr)
        freeAnimPlayer(animPlayer);
}

// ---- Positions

vector3df Player::rootGroundPosition() const
{
    if (rootNode != nullptr)
        return onGround(rootNode->getAbsolutePosition());
    // Without a skeleton root the actor's own position stands in.
    return onGround(position);
}

void Player::setPosition(const vector3df& p)
{
    Actor::setPosition(p);
    // A real movement: the old real position is kept as the previous one, so the two differ by the
    // step just made.
    prevRealPosition = realPosition;
    realPosition = rootGroundPosition();
}

void Player::adjustPosition(const vector3df& p)
{
    Actor::adjustPosition(p);
    // A correction, not a movement: both real positions become the same point, so the jump does
    // not look like a step.
    realPosition = onGround(p);
    prevRealPosition = realPosition;
}

void Player::syncPositionNode()
{
    // A clip can carry the skeleton root away from the actor; this brings the actor to the root,
    // dropped to the ground.
    if (rootNode != nullptr)
        adjustPosition(onGround(rootNode->getAbsolutePosition()));
}

void Player::initializeWithObject(irr::scene::ISceneNode* newNode)
{
    Actor::initializeWithObject(newNode);
    _m_fixOrient();
    rootNode = newNode != nullptr ? newNode->getSceneNodeFromName("Bip01") : nullptr;
    // A null node detaches the player without a warning, and after one warning later nodes are
    // taken silently.
    if (newNode == nullptr || complainedNoRoot)
        return;
    // A scene without the skeleton root or the animator would leave the
    // player reading a missing node: it stands on its own position instead.
    if (rootNode == nullptr || getCharacterAnimator() == nullptr)
    {
        irr::os::Printer::log(rootNode == nullptr ? "Player node has no \"Bip01\" skeleton root"
                                                  : "Player node has no character animator",
                              name.c_str(), irr::ELL_WARNING);
        complainedNoRoot = true;
    }
}

// ---- Shadow frame table

void Player::initializeShadow(irr::io::IFileSystem* fileSystem)
{
    if (shadowLoaded)
        return;
    if (fileSystem == nullptr && global_device != nullptr)
        fileSystem = global_device->getFileSystem();
    const char* fileName = dataFileName(ShadowTableAsset);
    // A table that cannot be read leaves the shadows on their first cell.
    if (!loadShadowFrameTable(fileSystem, fileName, shadowTable))
        shadowTable.clear();
    // Points into the vector's storage, so the table must not be resized while the pointer is in
    // use.
    shadowIFL = shadowTable.empty() ? nullptr : shadowTable.data();
    shadowIFLSize = static_cast<irr::u16>(shadowTable.size());
    char size[32];
    std::snprintf(size, sizeof(size), "%zu bytes", shadowTable.size() * 2);
    irr::os::Printer::log(fileName, size, irr::ELL_INFORMATION);
    // Set after a failed read too, so the file is not tried again until deinitializeShadow.
    shadowLoaded = true;
}

void Player::deinitializeShadow()
{
    shadowTable.clear();
    shadowTable.shrink_to_fit();
    shadowIFL = nullptr;
    shadowIFLSize = 0;
    shadowLoaded = false;
}

// ---- Abilities

int Player::getPlayerMapsLevel(int value)
{
    // The first bound that is not below the value gives the level: 50 or less is level 0, 72 is
    // level 5 (bound 75), and anything above 95 stays at 9.
    for (int i = 0; i < 10; ++i)
        if (value <= playerMapsLevel[i])
            return i;
    return 9;
}

void Player::initIncreaseAttribute()
{
    // Model ids count from 95; the difference is the player's row in the experience and ability
    // tables and must be checked before either is read.
    const int c = modelId - FirstModelId;
    if (c < 0 || c >= roster::kPlayers)
    {
        irr::os::Printer::log("Player model without abilities", name.c_str(), irr::ELL_WARNING);
        return;
    }
    const int points = Environment::incAttributes[c];
    for (int i = 0; i < roster::kAbilities; ++i)
    {
        int v = roster::_playerAbility[c][i];
        realAbility[i] = v;
        IRR_ASSERT(realAbility[i] <= 95);
        // Each ability may spend the full points, not a share of them. With 5 points, 79 pays 2 to
        // reach 80 and 2 more to reach 81; the point left over cannot pay the 3 for the next step.
        // The search for k stops at 8, the last index of both tables.
        for (int left = points; left >= 0;)
        {
            int k = 0;
            while (k < 8 && v > level[k])
                ++k;
            // Points are taken even when the ability stands at 95, which is what ends the loop
            // there.
            left -= costScore[k];
            if (left >= 0 && v < AbilityCeiling)
                realAbility[i] = ++v;
        }
    }
}

void Player::setStrikePowerByIndex(int)
{
    // This setter and the three below ignore their argument and copy from realAbility, so
    // initIncreaseAttribute has to run first.
    strikePower = realAbility[0];
}

void Player::setBaseSpeedByIndex(int)
{
    baseSpeed = realAbility[1];
}

void Player::setServePowerByIndex(int)
{
    servePower = realAbility[2];
}

void Player::setStrikePrecisionByIndex(int)
{
    strikePrecision = realAbility[4];
}

void Player::setRuningSpeedByAbility()
{
    // Needs setBaseSpeedByIndex first. A base speed of 72 is level 5, hence 4.8 m/s. baseRunSpeed
    // keeps the value for hasReachedMoveTarget to restore.
    runSpeed = speedLevel[getPlayerMapsLevel(baseSpeed)];
    baseRunSpeed = runSpeed;
}

// ---- Goals and behaviours

void Player::setGraph(BehaviorGraph* behaviorGraph)
{
    graph = behaviorGraph;
    if (graph != nullptr)
    {
        // Goals rejected while there was no graph were collected in the player. They are added to
        // the graph's own and then cleared, so a later graph does not inherit them.
        graph->setRejectedGoals(graph->getRejectedGoals() | ownRejectedGoals);
        ownRejectedGoals = 0;
    }
}

void Player::setGoal(BHV_CATEGORY category, bool force)
{
    if (graph == nullptr)
        return;
    // A rejected goal is dropped silently unless forced; forcing it leaves the rejection in place.
    if ((graph->getRejectedGoals() & category) != 0 && !force)
        return;
    graph->setGoal(category);
    // Setting a goal starts it afresh, even when the category is the one already set.
    graph->setGoalReached(false);
    graph->setCleared(0);
}

void Player::rejectGoal(int goals)
{
    if (graph != nullptr)
        graph->setRejectedGoals(graph->getRejectedGoals() | goals);
    else
        ownRejectedGoals |= goals;
}

void Player::clearRejectedGoals()
{
    if (graph != nullptr)
        graph->setRejectedGoals(0);
    ownRejectedGoals = 0;
}

int Player::getRejectedGoals() const
{
    return graph != nullptr ? graph->getRejectedGoals() : ownRejectedGoals;
}

BHV_CATEGORY Player::getGoal() const
{
    return graph != nullptr ? graph->getGoal() : BHV_NONE;
}

bool Player::isGoalReached() const
{
    return graph != nullptr && graph->isGoalReached();
}

void Player::updateBehavior(f32 dt)
{
    BehaviorGraph* bhvGraph = graph;
    IRR_ASSERT(bhvGraph);
    bhvGraph->solve(dt);
}

Behavior* Player::getCurBehavior() const
{
    return graph != nullptr ? graph->getCurrent() : nullptr;
}

void Player::setCurBehavior(Behavior* behavior)
{
    if (graph == nullptr || behavior == nullptr)
        return;
    Behavior* old = graph->getCurrent();
    // The old behaviour ends before the new one prepares, and the new one is told which it
    // follows. Passing the current behaviour again therefore ends and restarts it.
    if (old != nullptr)
        old->postCondition();
    behavior->preCondition(old);
    graph->setCurrent(behavior);
    // A zero step lets the new behaviour act at once without advancing its time.
    behavior->process(0.0f);
    graph->setCleared(0);
}

void Player::wait()
{
    setCurBehavior(waitBehavior);
}

void Player::waitForServing()
{
    lookAroundSuppressed = true;
    lookAround = false;
    // The turn matters only in game mode 1; isMyTurn answers true in the other modes.
    if (Environment::GameMode == 1 && type == PT_LOCAL)
        myTurn = false;
    setCurBehavior(waitForServeBehavior);
    adjustPosition(startPosition);
    // The rejections go first: the goal below is not forced, so a rejected BHV_STILL would be
    // ignored.
    clearRejectedGoals();
    setGoal(BHV_STILL, false);
    CameraManager::getInstance().setFollowMethod(CameraManager::FOLLOW_LOCKED);
}

void Player::prepareServing()
{
    lookAroundSuppressed = true;
    lookAround = false;
    // The counterpart of waitForServing: here the local player receives the turn.
    if (Environment::GameMode == 1 && type == PT_LOCAL)
        myTurn = true;
    setCurBehavior(readyServeBehavior);
    adjustPosition(startPosition);
    clearRejectedGoals();
    setGoal(BHV_STILL, false);
    CameraManager::getInstance().setFollowMethod(CameraManager::FOLLOW_LOCKED);
}

bool Player::isInSlice() const
{
    // Decided by name, so renaming a behaviour to or from one containing "Slice" changes the
    // answer.
    const Behavior* current = getCurBehavior();
    return current != nullptr && current->getName() != nullptr &&
           std::strstr(current->getName(), "Slice") != nullptr;
}

bool Player::isInLob() const
{
    Behavior* current = getCurBehavior();
    return current != nullptr && current->getCategory() == BHV_STROKE && current->isLob();
}

bool Player::isPossibleToLobOrDrop() const
{
    Behavior* current = getCurBehavior();
    return current != nullptr && current->getCategory() == BHV_STROKE &&
           current->isPossibleToLobOrDrop();
}

vector3df Player::getFarthestHitPos()
{
    // Computed once; behaviours added after the first call no longer count.
    if (farthestHitKnown)
        return farthestHitPos;
    farthestHitPos = vector3df(0.0f, 0.0f, 0.0f);
    for (Behavior* behavior : behaviors)
    {
        if (behavior->getCategory() != BHV_STROKE || behavior == graph)
            continue;
        // Stroke behaviours in the list, apart from the graph, must have a trigger: it is read
        // without a check.
        const ActionTrigger* trigger = behavior->getActionTrigger();
        // The slide extends the reach away from zero: y = -0.5 with a slide of 0.3 gives -0.8.
        // Only negative reaches can win, as the search starts at 0.
        const f32 slide = trigger->y >= 0.0f ? trigger->slideDistance : -trigger->slideDistance;
        const f32 reach = trigger->y + slide;
        if (reach < farthestHitPos.Y)
            farthestHitPos.Y = reach;
    }
    farthestHitKnown = true;
    return farthestHitPos;
}

// ---- Wants and strokes

void Player::clearWants()
{
    wants = 0;
    moveWish = irr::core::vector2df(0.0f, 0.0f);
}

vector3df Player::wantsToMove() const
{
    vector3df v = transToLocalVert(vector3df(moveWish.X, moveWish.Y, 0.0f));
    if (v.X != 0.0f || v.Y != 0.0f)
    {
        const f32 length = std::sqrt(v.X * v.X + v.Y * v.Y);
        v.X /= length;
        v.Y /= length;
    }
    // Dropped after normalising, so a diagonal wish of (0.71, 0.71) becomes (0.71, 0) and is not
    // stretched back to length 1.
    if (Environment::GameMode == 1 && Environment::MatchState == 0)
        v.Y = 0.0f;
    return v;
}

void Player::produceStrokeAction()
{
    // In match state 0 no ball is needed; otherwise a dead ball, or one this player struck last,
    // yields no request.
    if (Environment::MatchState != 0)
    {
        const Ball* ball = Environment::getBall();
        if (ball == nullptr || ball->isDead() || ball->getLastStriker() == this)
            return;
    }
    ++strokeRequests;
    if ((wants & WANT_SLICE) != 0)
    {
        ++sliceCount;
        sliceWanted = true;
    }
    // A lob wins over a drop because of the early return, while a slice counted above stays
    // counted.
    if ((wants & WANT_LOB) != 0)
    {
        ++lobCount;
        lobWanted = true;
        return;
    }
    if ((wants & WANT_DROP) != 0)
    {
        // In game mode 1 a wanted drop is played as a slice.
        if (Environment::GameMode != 1)
        {
            dropWanted = true;
        }
        else
        {
            ++sliceCount;
            sliceWanted = true;
        }
    }
}

void Player::consumeStrokeAction()
{
    if (strokeRequests <= 0)
        return;
    if (Environment::MatchState != 0)
    {
        // Until the ball passes these tests the requests stay pending for a later call. The 100 is
        // a squared distance, so the ball must be nearer than 10 m.
        Ball* ball = Environment::getBall();
        if (ball == nullptr || !ball->isRunningTowardsAndInFrontOf(this) ||
            ball->getPosition().getDistanceFromSQ(position) >= 100.0f || ball->isDead())
            return;
    }
    // However many requests were collected, they make one goal, and they are used up even if
    // BHV_STROKE is rejected.
    strokeRequests = 0;
    setGoal(BHV_STROKE, false);
}

vector3df Player::getServePosition() const
{
    return VisualKeyboard::getInstance().getCrosshair().getPosition();
}

// ---- Movement

void Player::runTo(const vector3df& point, bool extend)
{
    moveTarget = point;
    if (extend && type != PT_NETWORK)
    {
        // The target is set one metre past the point, so the player runs through it: from (0, 0)
        // to (3, 0) the target is (4, 0). A peer's player keeps the exact point. Standing on the
        // point gives no direction to extend.
        vector3df d = point - position;
        if (d.getLengthSQ() != 0.0f)
            moveTarget += d.normalize();
    }
    autoRun = true;
}

void Player::stopAutoRun()
{
    runStart = position;
    // With the target at the player's own position, hasReachedMoveTarget answers true from here
    // on.
    moveTarget = position;
    autoRun = false;
}

bool Player::hasReachedMoveTarget()
{
    // 0.1 is the squared distance: about 0.32 m.
    const bool reached = position.getDistanceFromSQ(moveTarget) < 0.1f;
    // The query has a side effect: on arrival a peer's player gets its base run speed back.
    if (reached && type == PT_NETWORK)
        runSpeed = baseRunSpeed;
    return reached;
}

void Player::moveTowardsPoint2d(const vector3df& point, f32 dt, f32 speed)
{
    vector3df d = point - position;
    d.Z = 0.0f;
    if (d.getLengthSQ() != 0.0f)
        d.normalize();
    const vector3df v = d * speed;
    const vector3df q = position + v * dt;
    // Tests whether the step would reach or pass the point. With the point 1 m ahead, a step of
    // 0.3 gives 0.3 * 0.7 > 0 and goes on; a step of 1.2 gives 1.2 * -0.2 < 0 and snaps to the
    // point. Zero covers a player already standing there.
    if ((q - position).dotProduct(point - q) <= 0.0f)
    {
        arrived = true;
        setPosition(point);
    }
    // Short of the point only the velocity is set; the position is not advanced here. arrived is
    // not cleared in this method, and while it is set the velocity stays as it was.
    if (!arrived)
    {
        prevVelocity = velocity;
        velocity = v;
        _m_fixOrient();
    }
}

void Player::confine()
{
    if (doNotConfine)
        return;
    // The skeleton root is what must stay on the ground, so the correction is measured there and
    // applied to the actor as an offset. A correction of 0.5 m is cut to 0.2 m, which spreads a
    // large one over several calls.
    const vector3df r = rootGroundPosition();
    const vector3df c = Physics::getInstance().getPlayerGround().confine(
        {prevPosition.X, prevPosition.Y}, {r.X, r.Y}, type == PT_LOCAL, nullptr);
    vector3df d = c - r;
    if (d.getLengthSQ() > MaxConfineStep * MaxConfineStep)
        d.setLength(MaxConfineStep);
    adjustPosition(position + d);
}

// ---- Animation

CCharacterAnimator* Player::getCharacterAnimator() const
{
    // Only the node's first animator is looked at; one of another type gives null, just as an
    // empty list does.
    if (node == nullptr || node->getAnimators().empty())
        return nullptr;
    return dynamic_cast<CCharacterAnimator*>(*node->getAnimators().begin());
}

void Player::setCurrentClip(int clip, bool sync)
{
    // Noted even for a repeat, whereas clipChanged runs only on a real change, so repeating a clip
    // does not sync the position again.
    requestedClip = clip;
    if (clip == currentClip)
        return;
    currentClip = clip;
    clipChanged(sync);
}

void Player::clipChanged(bool sync)
{
    if (sync)
        syncPositionNode();
}

// Puts the animator's own timeline and both layers at t, layer 0 alone.
static void jumpAnimatorTo(CCharacterAnimator* animator, f32 t)
{
    if (animator == nullptr)
        return;
    const int ms = static_cast<int>(t);
    if (irr::scene::ITimelineController* own = animator->getTimelineCtrl())
        own->jumpTo(ms);
    for (int layer = 0; layer < animator->getLayerCount() && layer < 2; ++layer)
        animator->jumpTo(layer, ms);
    if (animator->getLayerCount() > 0)
        animator->setWeight(0, 1.0f);
    if (animator->getLayerCount() > 1)
        animator->setWeight(1, 0.0f);
}

// The library clip's span, or false for an unknown clip.
static bool clipSpan(int clip, f32& start, f32& end)
{
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    if (library == nullptr || clip < 0 || clip >= library->getClipCount())
        return false;
    const MyCLibraryAnimationClips::Clip& c = library->getClip(clip);
    start = static_cast<f32>(c.start);
    end = static_cast<f32>(c.end);
    return true;
}

void Player::writeTimelineStick(int clip, f32 now, f32 begin, bool sync)
{
    f32 t = 0.0f;
    if (clip >= 0)
    {
        f32 start = 0.0f;
        f32 end = 0.0f;
        if (clipSpan(clip, start, end))
            t = VirtualTimeline::getStickTimelineTime(now, begin, start, end);
        // Set before the animator jumps: a sync then still reads the root where the old clip left
        // it. An unknown clip is recorded as well and shown at time 0.
        setCurrentClip(clip, sync);
    }
    else if (-clip <= VirtualTimeline::getVirtualClipCount())
    {
        // Virtual clips have the ids -1 down to minus their count. The segment being played, not
        // the virtual id, becomes the current clip, and the timeline decides about the sync
        // instead of the argument.
        int segment = 0;
        t = VirtualTimeline::getStickTimelineTime(now, clip, segment);
        setCurrentClip(segment, VirtualTimeline::shouldAdjustPosition(now, clip));
    }
    jumpAnimatorTo(getCharacterAnimator(), t);
    // The clip may have carried the root, so the ground is enforced after each write.
    confine();
}

void Player::writeTimelineLoop(int clip, f32 now, f32 begin, bool sync)
{
    f32 t = 0.0f;
    if (clip >= 0)
    {
        f32 start = 0.0f;
        f32 end = 0.0f;
        if (clipSpan(clip, start, end))
            t = VirtualTimeline::getLoopTimelineTime(now, begin, start, end);
        setCurrentClip(clip, sync);
    }
    jumpAnimatorTo(getCharacterAnimator(), t);
    confine();
}

void Player::writeTimelineStick(const BlendedAnim& anim, f32 now, f32 begin, bool sync)
{
    // Starting values that setupBlender may replace through the pointers; without an animator they
    // are used as they are.
    int clip = anim.mainClip;
    bool adjust = sync;
    if (CCharacterAnimator* animator = getCharacterAnimator())
        anim.setupBlender(animator, now, begin, &clip, &adjust);
    setCurrentClip(clip, adjust);
    confine();
}

void Player::writeTimelineLoop(const BlendedAnim&, f32, f32, bool) {}

// ---- Network

bool Player::isMyTurn() const
{
    return Environment::GameMode != 1 || myTurn;
}

NetworkBehavior* Player::createNetworkBehavior()
{
    // Made on first request and then kept; the destructor deletes it.
    if (networkBehavior == nullptr)
        networkBehavior = new NetworkBehavior(this);
    return networkBehavior;
}

void Player::resetNetworkBehavior()
{
    if (networkBehavior != nullptr)
        networkBehavior->reset();
}

void Player::updateNetworkBehavior(f32 dt)
{
    if (type == PT_NETWORK && networkBehavior != nullptr)
        networkBehavior->solve(dt);
}

// A peer's launch beyond these bounds (metres, m/s) is no shot of a match:
// the ball's prediction would follow it for hours of flight.
static constexpr f32 MaxPeerMagnitude = 100.0f;

static bool isSound(f32 v)
{
    // The bound itself passes: 100 is accepted, 100.5 is not.
    return std::isfinite(v) && std::fabs(v) <= MaxPeerMagnitude;
}

static bool isSound(const vector3df& v)
{
    return isSound(v.X) && isSound(v.Y) && isSound(v.Z);
}

void Player::setAction(const ActionInfo& a)
{
    IRR_ASSERT(getType() == PT_NETWORK);
    // Records are told apart by code and flags alone, so one received twice does not launch its
    // strike twice; other numbers under the same pair are ignored.
    if (a.code == action.code && a.flags == action.flags)
        return;
    // The peer's record is outside input: a clip that names nothing would be
    // used as an index, a number that is not finite (or far out of a
    // court's range) would launch the ball into nowhere.
    if (!NetworkBehavior::isKnownClip(a.code) || !isSound(a.position) || !isSound(a.velocity) ||
        !isSound(a.spin))
    {
        char text[64];
        std::snprintf(text, sizeof(text), "clip %d, flags 0x%02x", a.code, a.flags);
        irr::os::Printer::log("Ignored a peer's action record", text, irr::ELL_WARNING);
        return;
    }
    // Stored only after the checks, so a refused record leaves the last accepted one in force.
    action = a;
    if ((a.flags & ActionInfo::KEYED) != 0)
    {
        const bool flag = (a.flags & ActionInfo::ACTION_FLAG) != 0;
        Action* strike = (a.flags & ActionInfo::SERVE) != 0
                             ? Action::createServeAction(a.position, a.velocity, a.spin, flag)
                             : Action::createStrokeAction(a.position, a.velocity, a.spin, flag);
        // setKeyFrameAction takes over the reference; with no NetworkBehavior to take it, it is
        // released here.
        if (networkBehavior != nullptr)
            networkBehavior->setKeyFrameAction(strike);
        else
            strike->drop();
    }
    // A zero step takes up the stored record now instead of at the next update.
    if (networkBehavior != nullptr)
        networkBehavior->solve(0.0f);
}

void Player::writeAction(const ActionInfo& a)
{
    const bool strikeStored = (action.flags & ActionInfo::KEYED) != 0;
    const bool strikeGiven = (a.flags & ActionInfo::KEYED) != 0;
    // A stored strike is not replaced by a record without one, so it is not lost to a plain clip
    // change. writeActionOncePerFrame lets one such record through, and any write clears it.
    if (strikeStored && !strikeGiven && !writeActionOncePerFrame)
        return;
    writeActionOncePerFrame = false;
    action = a;
}

bool Player::isVollayPlayer() const
{
    // Server and receiver are roles of a running match; without one nobody is a volley player.
    if (matchmodel::workingMRInstance == nullptr)
        return false;
    return this != matchmodel::mrutil::getServer() &&
           this != matchmodel::mrutil::getServeReceiver();
}

// ---- Racket trail

void Player::setUseBlade(bool on)
{
    // The trail is optional: without a blade node this and the colour setters do nothing.
    if (bladeNode != nullptr)
        bladeNode->setVisible(on);
}

void Player::setBladeNodeColor(const irr::core::vector3di& bottom, const irr::core::vector3di& top)
{
    if (bladeNode != nullptr)
        bladeNode->setColors(bottom, top);
}

void Player::setBladeNodeColor()
{
    setBladeNodeColor({255, 255, 255}, {176, 253, 199});
}
