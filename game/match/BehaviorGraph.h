// The behaviour graph of one player: it holds the running behaviour and,
// every rule step, advances it and moves on to the first successor that
// accepts when it ends or may be interrupted, steering by the goal category
// the player wants.
#pragma once

#include "Behavior.h"
#include "PredictInfo.h"

class BehaviorGraph : public Behavior
{
public:
    // Single steps one solve runs at most: a behaviour that ends without
    // using any time can then never hold the frame.
    static constexpr int MaxStepsPerSolve = 64;

    // The graph being solved, during a solving step only.
    static inline BehaviorGraph* curContext = nullptr;

    // Starts in defaultBehavior, which is also the fallback.
    BehaviorGraph(Player* owner, const char* name, BHV_CATEGORY category, irr::f32 maxTime,
                  Behavior* defaultBehavior);
    // A graph that goes away stops being the context.
    ~BehaviorGraph() override;

    bool acceptTransition(Behavior*) override { return true; }
    // solve with the same step; answers 0.
    irr::f32 process(irr::f32 dt) override;
    // Leaves the current behaviour and returns to the default one.
    void postCondition() override;
    bool shouldTransit() override { return goalReached; }

    // Single steps until the step's time is used up.
    virtual void solve(irr::f32 dt);
    // At most one transition; answers the time left for the next step.
    irr::f32 singleStepSolve(irr::f32 dt);

    Behavior* getDefaultBehavior() const { return defaultBehavior; }
    void setDefaultBehavior(Behavior* b) { defaultBehavior = b; }
    Behavior* getCurrent() const { return current; }
    void setCurrent(Behavior* b) { current = b; }
    BHV_CATEGORY getGoal() const { return goal; }
    void setGoal(BHV_CATEGORY category) { goal = category; }
    irr::s32 getRejectedGoals() const { return rejectedGoals; }
    void setRejectedGoals(irr::s32 mask) { rejectedGoals = mask; }
    bool isGoalReached() const { return goalReached; }
    void setGoalReached(bool reached) { goalReached = reached; }
    PredictInfo& getPrediction() { return prediction; }
    bool getStopAtWaitingSuccessor() const { return stopAtWaitingSuccessor; }
    void setStopAtWaitingSuccessor(bool on) { stopAtWaitingSuccessor = on; }
    // The word the player's goal changes clear.
    irr::s32 getCleared() const { return cleared; }
    void setCleared(irr::s32 word) { cleared = word; }

private:
    // Refreshes the prediction through the behaviour's matching strategy.
    void updatePrediction(Behavior* behavior);
    // Cleans up the current behaviour first, then enters x.
    irr::f32 switchTo(Behavior* x, irr::f32 leftover);
    irr::f32 restart(irr::f32 leftover);

    Behavior* defaultBehavior;
    Behavior* current;
    BHV_CATEGORY goal = BHV_NONE;
    irr::s32 rejectedGoals = 0;
    bool goalReached = false;
    PredictInfo prediction;
    bool stopAtWaitingSuccessor = true;
    irr::s32 cleared = 0;
    bool warnedLongSolve = false;
};
