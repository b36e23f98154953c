/*
 * Advances one player's running behaviour through a time step and moves on to another when it ends
 * or may be interrupted. solve repeats singleStepSolve until no time is left. Each single step
 * refreshes the prediction, runs the current behaviour, then either handles the goal or offers the
 * place to the successors in order. When none takes over, a due behaviour goes to its alternative,
 * to itself or to its fallback, and the unused milliseconds pass into whichever behaviour is
 * entered.
 */
#include "BehaviorGraph.h"

#include "Ball.h"
#include "Environment.h"

#include "os.h"

BehaviorGraph::BehaviorGraph(Player* graphOwner, const char* graphName, BHV_CATEGORY graphCategory,
                             irr::f32 initialMaxTime, Behavior* fallback)
    : Behavior(graphOwner, graphName, graphCategory, initialMaxTime), defaultBehavior(fallback),
      current(fallback)
{
    actionTrigger = ActionTrigger::DEF;
    prediction.player = graphOwner;
    prediction.ball = Environment::getBall();
}

BehaviorGraph::~BehaviorGraph()
{
    if (curContext == this)
        curContext = nullptr;
}

irr::f32 BehaviorGraph::process(irr::f32 dt)
{
    solve(dt);
    return 0.0f;
}

void BehaviorGraph::postCondition()
{
    if (current != nullptr)
        current->postCondition();
    // The default becomes current without its preCondition being called.
    current = defaultBehavior;
}

void BehaviorGraph::solve(irr::f32 dt)
{
    for (int steps = 0; dt != 0.0f; ++steps)
    {
        if (steps == MaxStepsPerSolve)
        {
            // Behaviours that end without using time would otherwise hand
            // the step on to each other for ever and hold the frame.
            if (!warnedLongSolve)
                irr::os::Printer::log("Behaviour graph stopped solving early",
                                      current != nullptr ? current->getName() : "",
                                      irr::ELL_WARNING);
            warnedLongSolve = true;
            return;
        }
        dt = singleStepSolve(dt);
    }
}

void BehaviorGraph::updatePrediction(Behavior* behavior)
{
    Ball* ball = static_cast<Ball*>(prediction.ball);
    if (prediction.player == nullptr || ball == nullptr)
        return;
    PerfectMatchingStrategy* strategy = behavior->getMatchingStrategy();
    if (strategy != nullptr)
        strategy->computeMatch(prediction.player, ball, &ball->getTrajectory(), prediction,
                               behavior->getMatchingParam());
}

irr::f32 BehaviorGraph::restart(irr::f32 leftover)
{
    current->postCondition();
    current->preCondition(current);
    return current->process(leftover);
}

irr::f32 BehaviorGraph::switchTo(Behavior* x, irr::f32 leftover)
{
    Behavior* old = current;
    // Leaving comes before entering here, so x meets old after its cleanup; the successor path in
    // singleStepSolve does the reverse.
    old->postCondition();
    x->preCondition(old);
    current = x;
    return x->process(leftover);
}

irr::f32 BehaviorGraph::singleStepSolve(irr::f32 dt)
{
    curContext = this;
    updatePrediction(current);
    const irr::f32 leftover = current->process(dt);
    const bool due = current->shouldTransit();

    // At the goal no successor is tried: the behaviour runs until it is due, then restarts or
    // falls back.
    if (current->getCategory() == goal)
    {
        goalReached = true;
        if (!due)
            return leftover;
        if (current->acceptSelf())
            return restart(leftover);
        if (Behavior* fallback = current->getDefBehavior())
            return switchTo(fallback, leftover);
        return switchTo(defaultBehavior, leftover);
    }

    // Answering 0 ends solve, so the leftover is dropped here instead of being spent in another
    // pass.
    if (!due && !current->isInterruptable())
        return 0.0f;

    for (;;)
    {
        Behavior* next = current->getNext();
        const ActionTrigger* trigger =
            next != nullptr ? next->getActionTrigger() : current->getActionTrigger();
        // Only the position is taken over; the other trigger fields keep their values. It follows
        // the candidate being tried, even one that then refuses or waits.
        actionTrigger.x = trigger->x;
        actionTrigger.y = trigger->y;
        actionTrigger.z = trigger->z;
        if (next == nullptr)
            break;
        updatePrediction(next);
        if (!next->acceptTransition(current))
        {
            current->setNextIndex(current->getNextIndex() + 1);
            continue;
        }
        if (!next->acceptWait(current))
        {
            Behavior* old = current;
            // next is entered while old still holds its clock and state, which the following
            // postCondition resets.
            next->preCondition(old);
            old->postCondition();
            current = next;
            return next->process(leftover);
        }
        // Breaking leaves nextIndex on the waiting successor, so a later step can ask it again;
        // otherwise the search moves past it to the ones behind.
        if (stopAtWaitingSuccessor)
            break;
        current->setNextIndex(current->getNextIndex() + 1);
    }

    if (!due)
        return 0.0f;
    if (Behavior* alternative = current->getAlternativeTransitionTarget())
        return switchTo(alternative, leftover);
    if (current->acceptSelf())
        return restart(leftover);
    if (Behavior* fallback = current->getDefBehavior())
        return switchTo(fallback, leftover);
    return 0.0f;
}
