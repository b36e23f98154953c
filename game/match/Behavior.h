// One span of a player's motion: standing, running, a stroke. A behaviour
// owns a stretch of the player's animation timeline, runs its own clock in
// milliseconds and says whether it may follow the behaviour running now; a
// behaviour graph chains them toward the goal category the player wants.
#pragma once

#include "ActionTrigger.h"

#include "irrTypes.h"

#include <vector>

class BhvBlend;
class BlendedAnim;
class PerfectMatchingStrategy;
class Player;
struct PredictInfo;

// Goal categories, used as bits of the rejected-goal mask.
enum BHV_CATEGORY : irr::s32
{
    BHV_NONE = 0,
    BHV_STILL = 1,
    BHV_TRANSITION = 2,
    BHV_MOVE = 4,
    BHV_STROKE = 8
};

inline bool _isStroke(BHV_CATEGORY category)
{
    return category == BHV_STROKE;
}

class Behavior
{
public:
    // maxTime: the length in milliseconds until configTimeRange sets it.
    Behavior(Player* owner, const char* name, BHV_CATEGORY category, irr::f32 maxTime);
    virtual ~Behavior() = default;
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    // True when this behaviour's category is the goal of the graph being solved.
    virtual bool checkGoal();
    // Speed stored; the length of the clip (a virtual clip when negative).
    virtual void configTimeRange(int clip, irr::f32 speed);
    // Due: the behaviour has run its course and the graph moves on this step.
    // Not interruptable: before it is due no successor is tried. Adjusting:
    // the player's position follows the skeleton root when the clip changes.
    virtual bool shouldTransit() { return transitDue; }
    virtual bool isInterruptable() { return interruptable; }
    virtual bool shouldAdjustPosition() { return adjustPosition; }
    // May this behaviour follow `from`?
    virtual bool acceptTransition(Behavior* from);
    // Accepted, but the graph should stay in `from` a while yet.
    virtual bool acceptWait(Behavior* from);
    // May this behaviour restart itself when it ends at the goal?
    virtual bool acceptSelf();
    virtual irr::f32 getMaxTime() { return maxTime; }
    // Advances the clock by dt ms; answers the milliseconds left unused.
    virtual irr::f32 process(irr::f32 dt);
    virtual irr::f32 getCompletionRatio() { return time / maxTime; }
    // Entered, leaving `from` (itself on a restart).
    virtual void preCondition(Behavior* from);
    // Left: the clock back to 0.
    virtual void postCondition();
    // The per-step work, with the speed-scaled step.
    virtual void config(Player* owner, irr::f32 step);
    // The owner's timeline at this behaviour's clock, the clip begun at begin.
    virtual void writeTimelineStick(int clip, irr::f32 begin);
    virtual void writeTimelineLoop(int clip, irr::f32 begin);
    virtual void writeTimelineStick(const BlendedAnim& anim, irr::f32 begin);
    virtual void writeTimelineLoop(const BlendedAnim& anim, irr::f32 begin);
    virtual ActionTrigger* getActionTrigger() { return &actionTrigger; }
    // The position turned to the owner's court side and scaled by its node.
    virtual void setActionTrigger(const ActionTrigger& trigger);
    // Where a due behaviour goes when no successor takes over; else it
    // restarts itself if it may, or goes to the fallback.
    virtual Behavior* getAlternativeTransitionTarget() { return nullptr; }
    // The fallback; without one the graph's default at the goal, else the
    // behaviour stays.
    virtual Behavior* getDefBehavior() { return defBehavior; }
    virtual PerfectMatchingStrategy* getMatchingStrategy();
    virtual void* getMatchingParam() { return nullptr; }
    // Hooks of the blending behaviours: the base forces nothing, blends nothing.
    virtual bool getForceTransit(Behavior* from);
    virtual void configInternalBlend(BhvBlend* blend);
    // A step spent while the time is still negative (an entry delay).
    virtual void doPause(irr::f32 step);
    virtual void pauseDone() {}
    // Answered by the strokes: a lob is asked for, or one may be.
    virtual bool isLob() { return false; }
    virtual bool isPossibleToLobOrDrop() { return false; }

    // successors[nextIndex], or null past the end.
    Behavior* getNext() const;
    // The prediction of the graph being solved.
    PredictInfo* getPredictInfo() const;

    Player* getOwner() const { return owner; }
    const char* getName() const { return name; }
    BHV_CATEGORY getCategory() const { return category; }
    irr::f32 getTime() const { return time; }
    void setTime(irr::f32 t) { time = t; }
    irr::f32 getSpeed() const { return speed; }
    void setSpeed(irr::f32 s) { speed = s; }
    void setMaxTime(irr::f32 t) { maxTime = t; }
    void setInterruptable(bool on) { interruptable = on; }
    void setAdjustPosition(bool on) { adjustPosition = on; }
    void setDefBehavior(Behavior* b) { defBehavior = b; }
    void setTransitDue(bool due) { transitDue = due; }
    void addSuccessor(Behavior* b) { successors.push_back(b); }
    std::vector<Behavior*>& getSuccessors() { return successors; }
    irr::u32 getNextIndex() const { return nextIndex; }
    void setNextIndex(irr::u32 i) { nextIndex = i; }

protected:
    Player* owner;
    const char* name;
    irr::u32 nextIndex = 0;
    std::vector<Behavior*> successors;
    BHV_CATEGORY category;
    irr::f32 maxTime;
    irr::f32 time = 0.0f;
    irr::f32 speed = 1.0f;
    bool interruptable = false;
    bool transitDue = false;
    ActionTrigger actionTrigger{{0, 0}, 0.0f, 0.0f, 0.0f, 1.5f, 0};
    Behavior* defBehavior = nullptr;
    bool adjustPosition = true;
};
