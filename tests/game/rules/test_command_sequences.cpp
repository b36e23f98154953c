/*
 * Drives a SeqMPIProcessing by hand and checks, from a journal of begin, step and end calls, when
 * each queued command is called and released. A test queues Step commands, advances the registry
 * one process call at a time and empties the journal with take, so an expectation covers what
 * happened since the last look. The fixture owns the registry, the processor and the journal that
 * the commands write to. The tests at the end use the global registry and the assertion on a null
 * command instead.
 */
#include "rules/SeqMPIProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Journal = std::vector<std::string>;

// Finishes in its n-th step call; writes every call into the journal.
class Step : public Command
{
public:
    Step(Journal& journal, char name, int steps = 1, bool* deleted = nullptr)
        : journal(journal), name(name), steps(steps), deleted(deleted)
    {
    }
    ~Step() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }
    void call(void* data) override
    {
        auto* context = static_cast<SeqMPIContext*>(data);
        const std::string who(1, name);
        if (context->begin)
            journal.push_back(who + " begin");
        else if (context->end)
            journal.push_back(who + " end");
        else
        {
            journal.push_back(who + " step");
            // Counts down before comparing, so steps = 3 gives 2, 1, 0 and sets done in the third
            // step call; begin and end calls use up nothing.
            context->done = --steps <= 0;
        }
    }

private:
    Journal& journal;
    char name;
    int steps;
    bool* deleted;
};

class Sequences : public testing::Test
{
protected:
    // The producers' pattern: make, append, drop, start.
    void queue(char name, int steps = 1, bool* deleted = nullptr)
    {
        Command* cmd = new Step(journal, name, steps, deleted);
        processor.appendProcessUnit(cmd);
        // The processor holds its own reference after the append, so the producer gives up the one
        // it got from new.
        cmd->drop();
        processor.startProcess();
    }
    Journal take()
    {
        Journal taken;
        // Swapping with an empty journal hands the calls over and clears the member in one go, so
        // the next take starts from nothing.
        taken.swap(journal);
        return taken;
    }

    Journal journal;
    MPI registry{false};
    // Declared after registry because it is built with its address; members die in reverse order,
    // so the registry still exists when the processor is destroyed.
    SeqMPIProcessing processor{&registry};
};

TEST_F(Sequences, ThreeOneStepCommandsTakeThreeSteps)
{
    queue('a');
    queue('b');
    queue('c');
    EXPECT_EQ(take(), Journal{"a begin"}) << "the first begins inside its producer's call";
    // One registry step runs a command's step, its end and the begin of its successor. The empty
    // last entry is the idle step in which the processor leaves the registry.
    const Journal steps[] = {
        {"a step", "a end", "b begin"},
        {"b step", "b end", "c begin"},
        {"c step", "c end"},
        {},
    };
    for (int step = 0; step < 4; ++step)
    {
        EXPECT_FALSE(registry.isAllCompleted()) << "before step " << step + 1;
        registry.process(33.3f);
        EXPECT_EQ(take(), steps[step]) << "step " << step + 1;
    }
    EXPECT_TRUE(registry.isAllCompleted()) << "idle in the fourth step";
    EXPECT_FALSE(processor.isStarted());
}

TEST_F(Sequences, AStartedEmptyQueueEndsAtTheNextStep)
{
    processor.startProcess();
    EXPECT_FALSE(registry.isAllCompleted());
    registry.process(33.3f);
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_TRUE(journal.empty());
}

TEST_F(Sequences, ACommandRunsUntilItSaysItIsDone)
{
    queue('a', 3);
    queue('b');
    take();
    registry.process(33.3f);
    registry.process(33.3f);
    EXPECT_EQ(take(), (Journal{"a step", "a step"})) << "b waits behind a";
    registry.process(33.3f);
    EXPECT_EQ(take(), (Journal{"a step", "a end", "b begin"}));
}

TEST_F(Sequences, ACommandAppendedAfterTheQueueEmptiedBeginsFirst)
{
    queue('a');
    registry.process(33.3f);
    take();
    ASSERT_TRUE(processor.isStarted()) << "still registered for one more step";
    queue('b');
    registry.process(33.3f);
    registry.process(33.3f);
    // The journal is read after both steps, so this fixes the order of b's calls, not whether
    // begin came from startProcess or from the first step.
    EXPECT_EQ(take(), (Journal{"b begin", "b step", "b end"}));
    registry.process(33.3f);
    EXPECT_TRUE(registry.isAllCompleted());
}

TEST_F(Sequences, ACommandAppendedWithoutStartWaitsForTheNextStart)
{
    Command* cmd = new Step(journal, 'a');
    processor.appendProcessUnit(cmd);
    cmd->drop();
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_TRUE(journal.empty());
    processor.startProcess();
    processor.startProcess();
    EXPECT_EQ(take(), Journal{"a begin"}) << "one begin call";
}

TEST_F(Sequences, TheSessionEndCutsEveryQueuedCommandShort)
{
    bool deleted[3] = {};
    queue('a', 5, &deleted[0]);
    queue('b', 1, &deleted[1]);
    queue('c', 1, &deleted[2]);
    registry.process(33.3f);
    take();
    // By now a has used one of its five steps, and b and c have not begun; each still gets one end
    // call before it is deleted.
    registry.startNewSession();
    EXPECT_EQ(take(), (Journal{"a end", "b end", "c end"}));
    EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_FALSE(processor.isStarted());
    EXPECT_EQ(processor.getQueuedCount(), 0u);

    queue('d');
    EXPECT_EQ(take(), Journal{"d begin"}) << "idle again: the next command begins at once";
}

TEST_F(Sequences, DestroyingAProcessorReleasesItsCommandsUncalled)
{
    bool deleted = false;
    {
        MPI own(false);
        // Destroyed before own, since locals die in reverse order. The queue is then the command's
        // last owner, so the command dies without a begin or end call.
        SeqMPIProcessing doomed(&own);
        Command* cmd = new Step(journal, 'a', 1, &deleted);
        doomed.appendProcessUnit(cmd);
        cmd->drop();
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Sequences, ACommandEndingTheSessionInItsStepIsNotCalledAgain)
{
    class Quitter : public Command
    {
    public:
        Quitter(Journal& journal, MPI& registry) : journal(journal), registry(registry) {}
        void call(void* data) override
        {
            auto* context = static_cast<SeqMPIContext*>(data);
            journal.push_back(context->begin ? "begin" : context->end ? "end" : "step");
            if (!context->begin && !context->end)
            {
                context->done = true;
                // The session ends while this step call is still running and done is already set,
                // so two paths could lead to an end call; the journal must show one.
                registry.startNewSession();
            }
        }
        Journal& journal;
        MPI& registry;
    };
    Command* cmd = new Quitter(journal, registry);
    processor.appendProcessUnit(cmd);
    cmd->drop();
    processor.startProcess();
    registry.process(33.3f);
    EXPECT_EQ(take(), (Journal{"begin", "step", "end"}));
    EXPECT_TRUE(registry.isAllCompleted());
}

TEST(GlobalSequences, BoundToTheGlobalRegistry)
{
    MPI registry(true);
    SeqMPIProcessing* made = SeqMPIProcessing::getInst();
    EXPECT_EQ(SeqMPIProcessing::getInst(), made);
    made->startProcess();
    // A count of 1 shows that the processor from getInst registered itself here, although the test
    // did not hand it this registry.
    EXPECT_EQ(registry.getProcessingCount(), 1);
    registry.process(33.3f);
    EXPECT_TRUE(registry.isAllCompleted());
    SeqMPIProcessing::createNewSeqMPIProc();
    EXPECT_NE(SeqMPIProcessing::getInst(), nullptr);
    SeqMPIProcessing::deleteSeqMPIProc();
}

TEST(GlobalSequences, ANullCommandIsAProgrammingError)
{
    MPI registry(false);
    SeqMPIProcessing processor(&registry);
    // The call runs in a child process, and the pattern is matched against its error output, here
    // the text of the failed assertion.
    EXPECT_DEATH(processor.appendProcessUnit(nullptr), ": cmd");
}

} // namespace
