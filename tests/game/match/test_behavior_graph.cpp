// The behaviour framework: a behaviour's clock, blends, key frames, and the
// graph's solver with its tie-breaks, on small behaviours that write down
// what happens to them.
#include "PlayerFixtures.h"

#include "match/BehaviorGraph.h"
#include "match/BlendableBehavior.h"
#include "match/Environment.h"
#include "match/KeyedBehavior.h"
#include "match/Player.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// Writes down entries, exits and steps; answers as it is told.
template <class Base> class Probe : public Base
{
public:
    // The log is taken by reference, so the probes of one test write into a single list and their
    // entries keep the order in which the solver made the calls.
    Probe(Player* owner, const char* name, BHV_CATEGORY category, float maxTime, Log& log)
        : Base(owner, name, category, maxTime), log(log)
    {
    }
    // The counter goes up before anything is decided, so asked tells how often the solver tried
    // this behaviour, whatever the answer was.
    bool acceptTransition(Behavior* from) override
    {
        ++asked;
        // The base is asked first, so its side effects, such as arming a blend, happen even when
        // accepts is false. Swapping the operands would lose them.
        return Base::acceptTransition(from) && accepts;
    }
    bool acceptWait(Behavior*) override { return waits; }
    bool acceptSelf() override { return restarts; }
    // The line is written before the base runs. A blend that the solver entered while this
    // behaviour was being accepted therefore stands earlier in the log than this one's own entry.
    void preCondition(Behavior* from) override
    {
        log.push_back(std::string(this->name) + ".pre(" + from->getName() + ")");
        Base::preCondition(from);
    }
    void postCondition() override
    {
        log.push_back(std::string(this->name) + ".post");
        Base::postCondition();
    }
    // The step is cut to a whole number to keep the expected logs short: 33.3 is written as 33.
    // The base is not called.
    void config(Player*, float step) override
    {
        log.push_back(std::string(this->name) + ".config(" + std::to_string(int(step)) + ")");
    }
    void doPause(float step) override
    {
        ++pauses;
        Base::doPause(step);
    }

    bool accepts = true;
    bool waits = false;
    bool restarts = true;
    int asked = 0;
    int pauses = 0;
    Log& log;
};

using Plain = Probe<Behavior>;
using Blendable = Probe<BlendableBehavior>;

class Keyed : public Probe<KeyedBehavior>
{
public:
    using Probe<KeyedBehavior>::Probe;
    // Keeps the step as it was handed over, so a test can tell the raw step from one scaled by the
    // speed.
    void keyFrameAction(float dt) override
    {
        ++keys;
        keyStep = dt;
    }
    int keys = 0;
    float keyStep = 0.0f;
};

// A player with a graph whose default behaviour is Still. Tests add more behaviours, wire them up
// and drive the graph by hand with solve.
class Solver : public ::testing::Test
{
protected:
    // Still has to exist before the graph, which takes it as its default behaviour. Its length of
    // 1000 keeps it from ending within the steps these tests use.
    Solver()
    {
        still = add<Plain>("Still", BHV_STILL, 1000.0f);
        graph = new BehaviorGraph(&player, "ActionSetBehaviorGraph", BHV_NONE, 0.0f, still);
        player.addBehavior(graph);
        player.setGraph(graph);
    }
    // Each behaviour is registered with the player and shares the fixture's log. The typed pointer
    // comes back so that a test can set the probe's answers.
    template <class T> T* add(const char* name, BHV_CATEGORY category, float maxTime)
    {
        T* b = new T(&player, name, category, maxTime, log);
        player.addBehavior(b);
        return b;
    }

    Player player{0, {0.0f, -10.0f, 0.0f}};
    Log log;
    Plain* still;
    BehaviorGraph* graph;
};

// The clock starts at 10 and not at 0, so that a reset would show as well as an advance.
TEST_F(Solver, AZeroStepChangesNothing)
{
    still->setTime(10.0f);
    graph->solve(0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(still->getTime(), 10.0f);
    EXPECT_EQ(still->process(0.0f), 0.0f);
    EXPECT_EQ(still->getTime(), 10.0f);
}

// Run stands at 90 of 100 and gets 30, which is 20 too much, so Still starts its clock at 20
// within the same solve. Putting Run in place with setCurrent writes no entry, which is why the
// log opens with its config.
TEST_F(Solver, TheStepPastTheEndIsHandedToTheSuccessor)
{
    auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
    run->addSuccessor(still);
    graph->setCurrent(run);
    run->setTime(90.0f);
    player.setGoal(BHV_STILL);
    graph->solve(30.0f);
    EXPECT_EQ(graph->getCurrent(), still);
    EXPECT_EQ(still->getTime(), 20.0f);
    // The new one is entered before the old one is left.
    EXPECT_EQ(log, (Log{"Run.config(30)", "Still.pre(Run)", "Run.post", "Still.config(20)"}));
    EXPECT_EQ(run->getTime(), 0.0f);
    graph->solve(1.0f);
    EXPECT_TRUE(graph->isGoalReached());
}

// At speed 2 the step of 30 moves the clock from 90 to 150. The 50 past the end come back as they
// are and are not divided by the speed into 25. Leaving the behaviour sets the speed back to 1.
TEST_F(Solver, SpeedScalesTheClockButNotTheLeftover)
{
    auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
    run->setSpeed(2.0f);
    run->setTime(90.0f);
    EXPECT_EQ(run->process(30.0f), 50.0f);
    EXPECT_TRUE(run->shouldTransit());
    // An ended behaviour takes no more time.
    EXPECT_EQ(run->process(30.0f), 30.0f);
    run->postCondition();
    EXPECT_EQ(run->getSpeed(), 1.0f);
    EXPECT_FALSE(run->shouldTransit());
}

// The clock goes from -50 to -30 to -10 and then to 10. The first two steps count as pauses; the
// third crosses zero and counts as a normal step, which keeps the 10 left over.
TEST_F(Solver, ANegativeTimeIsAPauseUntilItReachesZero)
{
    still->setTime(-50.0f);
    graph->solve(20.0f);
    graph->solve(20.0f);
    graph->solve(20.0f);
    EXPECT_EQ(still->pauses, 2);
    EXPECT_EQ(still->getTime(), 10.0f);
}

TEST_F(Solver, AStrokeNeedsAMarginAboveItsAcceptionTimeAndTheBlendsLength)
{
    auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
    auto* blend = add<Plain>("Blend", BHV_TRANSITION, 100.0f);
    auto* stroke = add<Keyed>("Stroke", BHV_STROKE, 500.0f);
    stroke->setAcceptionTime(300.0f);
    struct Case
    {
        bool withBlend;
        float margin;
        bool accepted;
    };
    const Case cases[] = {
        {false, 300.0f, false}, {false, 300.5f, true}, {true, 400.0f, false}, {true, 400.5f, true}};
    // Acceptance is called here without a solve, so the graph whose prediction it reads is set by
    // hand. The pointer is static and would outlive this test's graph, hence the reset at the end.
    BehaviorGraph::curContext = graph;
    for (const Case& c : cases)
    {
        stroke->setBlend(run, c.withBlend ? blend : nullptr);
        graph->getPrediction().timeMargin = c.margin;
        EXPECT_EQ(stroke->acceptTransition(run), c.accepted) << c.margin;
        EXPECT_EQ(stroke->getOfferedTime(), c.withBlend ? c.margin - 100.0f : c.margin);
        // The keyed test arms the blend without entering it.
        EXPECT_EQ(stroke->getActiveBlend(), c.withBlend ? blend : nullptr);
    }
    EXPECT_TRUE(log.empty());
    BehaviorGraph::curContext = nullptr;
}

// At speed 2 the first step brings the clock to 40, short of the key at 50. The second would bring
// it to 440, past both the key and the end at 100, and must still fire the key once.
TEST_F(Solver, TheKeyActionRunsOnceEvenWhenAStepJumpsPastTheEnd)
{
    auto* stroke = add<Keyed>("Stroke", BHV_STROKE, 100.0f);
    stroke->setKeytime(50.0f);
    stroke->setSpeed(2.0f);
    stroke->process(20.0f);
    EXPECT_EQ(stroke->keys, 0);
    stroke->process(200.0f);
    EXPECT_EQ(stroke->keys, 1);
    EXPECT_EQ(stroke->keyStep, 200.0f) << "the unscaled step";
    stroke->process(200.0f);
    EXPECT_EQ(stroke->keys, 1);
    EXPECT_TRUE(stroke->isKeyDone());
    // Entered again, the key fires again once the clock passes it.
    stroke->postCondition();
    // Two short steps reach the key without ending the stroke. If leaving did not clear the mark
    // that the key is done, the count would stay at 1.
    stroke->process(10.0f);
    stroke->process(40.0f);
    EXPECT_EQ(stroke->keys, 2);
}

// Serve ends at 95 + 10, so 5 are left over for whichever behaviour comes next. The three choices
// are tried in rank: a restart if it is allowed, then its own fallback, then the graph's default.
TEST_F(Solver, AtTheGoalAnEndedBehaviourRestartsFallsBackOrReturnsToTheDefault)
{
    auto* serve = add<Plain>("Serve", BHV_STROKE, 100.0f);
    auto* ready = add<Plain>("Ready", BHV_STILL, 1000.0f);
    player.setGoal(BHV_STROKE);
    struct Case
    {
        bool restarts;
        Behavior* fallback;
        Behavior* next;
    };
    const Case cases[] = {{true, nullptr, serve}, {false, ready, ready}, {false, nullptr, still}};
    for (const Case& c : cases)
    {
        serve->restarts = c.restarts;
        serve->setDefBehavior(c.fallback);
        graph->setCurrent(serve);
        serve->setTime(95.0f);
        graph->solve(10.0f);
        EXPECT_EQ(graph->getCurrent(), c.next) << c.restarts;
        EXPECT_EQ(c.next->getTime(), 5.0f) << c.restarts;
        c.next->postCondition();
    }
}

// Neither successor has the goal's category, so only their order and their answers count. Run's
// clock goes to 10, 20 and 30; the step of 100 then takes it past its end, and the restart puts
// the index back to 0.
TEST_F(Solver, SuccessorsAreAskedInOrderAndARefusalHoldsUntilReentry)
{
    auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
    auto* first = add<Plain>("First", BHV_STROKE, 100.0f);
    auto* second = add<Plain>("Second", BHV_TRANSITION, 100.0f);
    run->setInterruptable(true);
    run->addSuccessor(first);
    run->addSuccessor(second);
    graph->setCurrent(run);
    player.setGoal(BHV_STILL);
    first->accepts = false;
    second->accepts = false;
    graph->solve(10.0f);
    graph->solve(10.0f);
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(second->asked, 1);
    // An index equal to the number of successors means that the list is used up for this run of
    // the behaviour.
    EXPECT_EQ(run->getNextIndex(), 2u);
    // The first now accepts, yet is not asked again while Run goes on.
    first->accepts = true;
    graph->solve(10.0f);
    EXPECT_EQ(graph->getCurrent(), run);
    // Past its end Run restarts, which asks the list from the top again.
    graph->solve(100.0f);
    EXPECT_EQ(graph->getCurrent(), run);
    EXPECT_EQ(run->getNextIndex(), 0u);
    graph->solve(10.0f);
    EXPECT_EQ(graph->getCurrent(), first);
}

// Stroke accepts but asks to wait. Without the stop flag the solver passes on to Slow; with it,
// Run stays current and Stroke is asked again in the next step.
TEST_F(Solver, AWaitingSuccessorBlocksLaterOnesForComputerPlayersOnly)
{
    for (const bool stop : {false, true})
    {
        // The second pass adds new behaviours under the same names, and the checks read the log
        // from its first entry, so the first pass must leave nothing in it.
        log.clear();
        auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
        auto* blend = add<Plain>("Blend", BHV_TRANSITION, 50.0f);
        auto* stroke = add<Blendable>("Stroke", BHV_STROKE, 100.0f);
        auto* slow = add<Plain>("Slow", BHV_TRANSITION, 100.0f);
        run->setInterruptable(true);
        run->addSuccessor(stroke);
        run->addSuccessor(slow);
        stroke->waits = true;
        stroke->setBlend(run, blend);
        graph->setCurrent(run);
        graph->setStopAtWaitingSuccessor(stop);
        player.setGoal(BHV_STILL);
        graph->solve(10.0f);
        EXPECT_EQ(graph->getCurrent(), stop ? static_cast<Behavior*>(run) : slow) << stop;
        // Left (which resets it), or still on the stroke.
        EXPECT_EQ(run->getNextIndex(), 0u);
        // Accepting already armed the blend and entered it.
        EXPECT_EQ(stroke->getActiveBlend(), blend);
        EXPECT_EQ(log.front(), "Run.config(10)");
        EXPECT_EQ(log[1], "Blend.pre(Run)");
        if (stop)
        {
            graph->solve(10.0f);
            EXPECT_EQ(stroke->asked, 2) << "asked again in the next step";
        }
    }
}

// With steps of 30, the first interrupts Run and enters Next, the second takes the blend to 30,
// the third ends it at 50 and drops the 10 beyond, and the fourth moves Next's own clock to 30.
// Next is entered twice, from Run and again from its blend, and gets no config while the blend
// plays.
TEST_F(Solver, ABlendPlaysBeforeTheBehavioursOwnClock)
{
    auto* run = add<Plain>("Run", BHV_MOVE, 100.0f);
    auto* blend = add<Plain>("Blend", BHV_TRANSITION, 50.0f);
    auto* next = add<Blendable>("Next", BHV_STILL, 500.0f);
    run->setInterruptable(true);
    run->addSuccessor(next);
    next->setBlend(run, blend);
    graph->setCurrent(run);
    player.setGoal(BHV_STILL);
    graph->solve(30.0f);
    EXPECT_EQ(graph->getCurrent(), next);
    EXPECT_FALSE(next->isInterruptable()) << "while the blend plays";
    // Run was interrupted, so nothing is left over for the blend yet.
    EXPECT_EQ(blend->getTime(), 0.0f);
    graph->solve(30.0f);
    EXPECT_EQ(blend->getTime(), 30.0f);
    EXPECT_EQ(next->getTime(), 0.0f);
    // The blend ends inside this step; the time past its end is dropped.
    graph->solve(30.0f);
    EXPECT_EQ(next->getActiveBlend(), nullptr);
    EXPECT_EQ(next->getTime(), 0.0f);
    graph->solve(30.0f);
    EXPECT_EQ(next->getTime(), 30.0f);
    EXPECT_EQ(log, (Log{"Run.config(30)", "Blend.pre(Run)", "Next.pre(Run)", "Run.post",
                        "Blend.config(30)", "Blend.config(30)", "Blend.post", "Next.pre(Blend)",
                        "Next.config(30)"}));
}

// Both behaviours have length 0 and follow each other, so the leftover time never shrinks and the
// hand-over could go round without end. The solver has to break off by itself and log it once,
// although two solves run into it.
TEST_F(Solver, BehavioursThatEndWithoutTimeCannotHoldTheFrame)
{
    auto* a = add<Plain>("A", BHV_MOVE, 0.0f);
    auto* b = add<Plain>("B", BHV_TRANSITION, 0.0f);
    a->addSuccessor(b);
    b->addSuccessor(a);
    graph->setCurrent(a);
    player.setGoal(BHV_STILL);
    LogCapture capture;
    graph->solve(33.3f);
    graph->solve(33.3f);
    int lines = 0;
    for (const LogCapture::Line& line : capture.lines)
        lines += line.text.find("stopped solving early") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(Solver, ActionTriggerTurnsWithTheCourtSide)
{
    Player far(1, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    Behavior stroke(&far, "Stroke", BHV_STROKE, 100.0f);
    ActionTrigger trigger = ActionTrigger::DEF;
    trigger.x = 0.8f;
    trigger.y = 0.5f;
    trigger.slideDistance = 3.0f;
    stroke.setActionTrigger(trigger);
    EXPECT_FLOAT_EQ(stroke.getActionTrigger()->x, -0.8f);
    EXPECT_FLOAT_EQ(stroke.getActionTrigger()->y, -0.5f);
    EXPECT_FLOAT_EQ(stroke.getActionTrigger()->slideDistance, 1.5f) << "left as it was";
}

} // namespace
