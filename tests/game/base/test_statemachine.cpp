/*
 * Runs a StateMachine with scripted screens that write each callback and their own deletion into a
 * log, then compares that log with the expected order. A screen's update hook can push a successor
 * or raise the exit flag while the machine is inside update. The exit takes the screen out of the
 * queue in that same update, but the focus changes hands only in the next one, so the switch tests
 * call update twice. The log is declared before the machine because screens write to it even while
 * they are being destroyed.
 */
#include "base/State.h"
#include "base/StateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

class ScriptedState : public State
{
public:
    ScriptedState(const char* name, Log& log) : State(name), m_log(log) {}
    // The name lives in the State base, which is destroyed after this body, so it can still be
    // logged here.
    ~ScriptedState() override { note("deleted"); }

    void update(float) override
    {
        // Logged before the hook runs, so the entry stands ahead of whatever the hook causes.
        note("update");
        if (onUpdate)
            onUpdate();
    }
    void lose_focus() override { note("lose_focus"); }
    void focus() override { note("focus"); }
    bool cond_exit() const override { return exitRaised; }

    // Runs inside the machine's update, which lets a test push screens or raise the exit in the
    // middle of a frame.
    std::function<void()> onUpdate;
    bool exitRaised = false;

private:
    void note(const char* what) { m_log.push_back(std::string(m_name) + "." + what); }

    // Held by reference and written from the destructor, so the log must outlive every screen that
    // uses it.
    Log& m_log;
};

struct SwitchCase
{
    const char* name;
    bool pushSuccessor;
    bool raiseExit;
    // Whether the outgoing screen still wants to exit when it is replaced.
    bool exitAtSwitch;
    // Somebody else holds a reference on the outgoing screen.
    bool heldElsewhere;
    // What the second update returns: false once no screen is left to run.
    bool secondUpdateResult;
    Log secondUpdate;
};

class StateMachineSwitch : public testing::TestWithParam<SwitchCase>
{
};

TEST_P(StateMachineSwitch, FollowsTheFocusExitAndReleaseRules)
{
    const SwitchCase& rule = GetParam();
    Log log;
    StateMachine machine;
    auto* first = new ScriptedState("A", log);
    auto* second = new ScriptedState("B", log);
    // Tells the clean-up who owns the second screen. In the cases without a successor the machine
    // never receives it, and the test deletes it itself.
    bool secondPushed = false;
    first->onUpdate = [&]
    {
        if (rule.pushSuccessor && !secondPushed)
        {
            machine.push(second, false);
            secondPushed = true;
        }
        first->exitRaised = rule.raiseExit;
    };
    // Taken before the push, so that one reference remains after the machine has given up its own.
    if (rule.heldElsewhere)
        first->grab();
    machine.push(first, false);
    EXPECT_EQ(first->getOwner(), &machine);
    EXPECT_TRUE(log.empty()) << "pushing gives no focus";

    EXPECT_TRUE(machine.update(0.016f));
    EXPECT_EQ(log, (Log{"A.focus", "A.update"}));
    EXPECT_EQ(machine.getCurrentState(), first);

    log.clear();
    // Without its hook the second update only logs. The exit flag is set anew and differs from the
    // first update in one case, exit_withdrawn_before_switch.
    first->onUpdate = nullptr;
    first->exitRaised = rule.exitAtSwitch;
    EXPECT_EQ(machine.update(0.016f), rule.secondUpdateResult);
    EXPECT_EQ(log, rule.secondUpdate);

    log.clear();
    if (rule.heldElsewhere)
    {
        // The machine took over the reference that came with the push and has released it, so the
        // one left is the test's own, and dropping it deletes the screen.
        EXPECT_EQ(first->getReferenceCount(), 1);
        first->drop();
    }
    if (!secondPushed)
        delete second;
    machine.destroy();
}

// The flags follow the field order of SwitchCase. In exit_withdrawn_before_switch the exit raised
// in the first update has already taken A out of the queue, so B replaces it although the flag is
// down again. A is then deleted without lose_focus, which is called only if the screen still wants
// to exit at the switch.
INSTANTIATE_TEST_SUITE_P(
    Rules, StateMachineSwitch,
    testing::Values(
        SwitchCase{"successor_and_exit",
                   true,
                   true,
                   true,
                   false,
                   true,
                   {"A.lose_focus", "A.deleted", "B.focus", "B.update"}},
        SwitchCase{"successor_without_exit", true, false, false, false, true, {"A.update"}},
        SwitchCase{"exit_without_successor",
                   false,
                   true,
                   true,
                   false,
                   false,
                   {"A.lose_focus", "A.deleted"}},
        SwitchCase{"exit_withdrawn_before_switch",
                   true,
                   true,
                   false,
                   false,
                   true,
                   {"A.deleted", "B.focus", "B.update"}},
        SwitchCase{"held_screen_is_only_dropped",
                   true,
                   true,
                   true,
                   true,
                   true,
                   {"A.lose_focus", "B.focus", "B.update"}},
        SwitchCase{
            "held_last_screen_is_only_dropped", false, true, true, true, false, {"A.lose_focus"}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(StateMachine, EmptyMachineRunsNothing)
{
    StateMachine machine;
    EXPECT_TRUE(machine.isIdle());
    EXPECT_FALSE(machine.update(0.016f));
}

TEST(StateMachine, DestroyReleasesQueuedAndCurrentScreens)
{
    Log log;
    StateMachine machine;
    auto* leaving = new ScriptedState("A", log);
    auto* waiting = new ScriptedState("B", log);
    leaving->onUpdate = [&]
    {
        machine.push(waiting, false);
        leaving->exitRaised = true;
    };
    machine.push(leaving, false);
    machine.update(0.016f);
    // A has left the queue but still has the focus.
    EXPECT_EQ(machine.size(), 1u);
    // B is next in line but has not been given the focus yet.
    EXPECT_EQ(machine.front(), waiting);

    log.clear();
    machine.destroy();
    // The queue is released before the current screen, and B gets lose_focus although it never had
    // the focus.
    EXPECT_EQ(log, (Log{"B.lose_focus", "B.deleted", "A.lose_focus", "A.deleted"}));
    EXPECT_TRUE(machine.isIdle());
}

// Here the same screen is both the front of the queue and the current one. Releasing it once for
// each role would log it twice and touch a deleted object.
TEST(StateMachine, DestroyReleasesTheFocusedFrontScreenOnce)
{
    Log log;
    StateMachine machine;
    machine.push(new ScriptedState("A", log), false);
    machine.update(0.016f);
    log.clear();
    machine.destroy();
    EXPECT_EQ(log, (Log{"A.lose_focus", "A.deleted"}));
}

TEST(StateMachine, ScreenPushedAtTheFrontDoesNotPopTheWrongScreen)
{
    Log log;
    StateMachine machine;
    auto* running = new ScriptedState("A", log);
    auto* overlay = new ScriptedState("B", log);
    running->onUpdate = [&]
    {
        // B goes in ahead of A while A is running, so removing the front entry when A exits would
        // take out B. The queue must end up holding B alone.
        machine.push(overlay, true);
        running->exitRaised = true;
    };
    machine.push(running, false);
    machine.update(0.016f);
    EXPECT_EQ(machine.size(), 1u);
    EXPECT_EQ(machine.front(), overlay);
    machine.destroy();
}

} // namespace
