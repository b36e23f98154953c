#include "rules/MPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Writes its calls into a shared journal: "a step", "a completed", ...
class Probe : public MPIProcessing
{
public:
    Probe(std::string& journal, char name) : journal(journal), name(name) {}
    void completionStepped() override { write("stepped"); }
    void completed() override { write("completed"); }
    void process(float ms) override
    {
        write("step " + std::to_string(static_cast<int>(ms)));
        if (onStep)
            onStep();
    }
    std::function<void()> onStep;

private:
    void write(const std::string& what)
    {
        journal += std::string(journal.empty() ? "" : ", ") + name + " " + what;
    }
    std::string& journal;
    char name;
};

class Registry : public testing::Test
{
protected:
    std::string journal;
    Probe a{journal, 'a'};
    Probe b{journal, 'b'};
    Probe c{journal, 'c'};
};

TEST_F(Registry, FreshIsIdle)
{
    MPI registry(false);
    EXPECT_TRUE(registry.isAllCompleted());
    EXPECT_EQ(registry.getProcessingCount(), 0);
    registry.process(33.3f);
    EXPECT_EQ(journal, "");
}

TEST_F(Registry, AppendRemoveAndEndAnswerWhetherTheProcessRan)
{
    MPI registry(false);
    EXPECT_TRUE(registry.appendProcessing(&a));
    EXPECT_FALSE(registry.appendProcessing(&a)) << "already running";
    EXPECT_EQ(registry.getProcessingCount(), 1);
    EXPECT_TRUE(registry.appendProcessing(&b));
    EXPECT_FALSE(registry.endProcessing(&c));
    EXPECT_EQ(journal, "") << "ending what does not run tells nobody";
    EXPECT_TRUE(registry.removeProcessing(&b));
    EXPECT_FALSE(registry.removeProcessing(&b));
    EXPECT_EQ(journal, "") << "removal tells nobody";
    registry.appendProcessing(&c);
    registry.appendProcessing(&b);
    EXPECT_TRUE(registry.endProcessing(&a));
    EXPECT_EQ(journal, "c stepped, b stepped") << "told in the order they registered";
    EXPECT_EQ(registry.getProcessingCount(), 2);
}

// Where the processes happen to lie in memory must not change a match: every
// pass and every ending goes by the order of registration.
TEST_F(Registry, RegistrationOrderRulesEveryPass)
{
    struct Case
    {
        const char* order;
        const char* steps;
        const char* endings;
    };
    const Case cases[] = {
        {"abc", "a step 5, b step 5, c step 5", "a completed, b completed, c completed"},
        {"cba", "c step 5, b step 5, a step 5", "c completed, b completed, a completed"},
        {"bca", "b step 5, c step 5, a step 5", "b completed, c completed, a completed"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.order);
        MPI registry(false);
        for (const char* name = test.order; *name != '\0'; ++name)
            registry.appendProcessing(*name == 'a' ? &a : *name == 'b' ? &b : &c);
        journal.clear();
        registry.process(5.0f);
        EXPECT_EQ(journal, test.steps);
        journal.clear();
        registry.endAll();
        EXPECT_EQ(journal, test.endings);
    }
}

TEST_F(Registry, AnEndingKeepsTheOthersInTheirOrder)
{
    MPI registry(false);
    registry.appendProcessing(&c);
    registry.appendProcessing(&a);
    registry.appendProcessing(&b);
    registry.endProcessing(&a);
    registry.appendProcessing(&a);
    journal.clear();
    registry.process(1.0f);
    EXPECT_EQ(journal, "c step 1, b step 1, a step 1") << "a registered again comes last";
}

TEST_F(Registry, StepsOverACopyOfTheRunningSet)
{
    MPI registry(false);
    registry.appendProcessing(&a);
    registry.appendProcessing(&b);
    // Each ends itself and starts c: c joins in the next pass only; a and b
    // were both in the pass when it began.
    a.onStep = [&]
    {
        registry.endProcessing(&a);
        registry.appendProcessing(&c);
    };
    b.onStep = [&] { registry.endProcessing(&b); };
    registry.process(33.3f);
    EXPECT_EQ(journal.find("c step 33"), std::string::npos);
    EXPECT_NE(journal.find("a step 33"), std::string::npos);
    EXPECT_NE(journal.find("b step 33"), std::string::npos);
    journal.clear();
    registry.process(10.0f);
    EXPECT_EQ(journal, "c step 10");
}

TEST_F(Registry, AProcessEndedByAnotherIsStillSteppedInThatPass)
{
    MPI registry(false);
    registry.appendProcessing(&b);
    registry.appendProcessing(&a);
    b.onStep = [&] { registry.endProcessing(&a); };
    registry.process(1.0f);
    EXPECT_EQ(journal, "b step 1, b stepped, a step 1");
    EXPECT_EQ(registry.getProcessingCount(), 1);
}

TEST_F(Registry, SessionEndsTellEveryEnding)
{
    struct Case
    {
        const char* why;
        std::function<void(MPI&)> session;
        const char* journal;
    };
    const Case cases[] = {
        {"idle registry: endAll still tells those that ended",
         [&](MPI& r)
         {
             r.appendProcessing(&a);
             r.endProcessing(&a);
             r.endAll();
         },
         "a completed"},
        {"running ones are ended and told",
         [&](MPI& r)
         {
             r.appendProcessing(&a);
             r.startNewSession();
         },
         "a completed"},
        {"once per ending in the session",
         [&](MPI& r)
         {
             r.appendProcessing(&a);
             r.endProcessing(&a);
             r.appendProcessing(&a);
             r.startNewSession();
         },
         "a completed, a completed"},
        {"a new session forgets the last one's endings",
         [&](MPI& r)
         {
             r.appendProcessing(&a);
             r.startNewSession();
             r.startNewSession();
         },
         "a completed"},
        {"an idle session end tells nobody",
         [&](MPI& r)
         {
             r.appendProcessing(&a);
             r.endProcessing(&a);
             r.startNewSession();
         },
         ""},
    };
    for (const Case& test : cases)
    {
        MPI registry(false);
        journal.clear();
        test.session(registry);
        EXPECT_EQ(journal, test.journal) << test.why;
        EXPECT_TRUE(registry.isAllCompleted()) << test.why;
    }
}

TEST(GlobalRegistry, RegistrationLastsAsLongAsTheRegistry)
{
    EXPECT_EQ(MPI::getInst(), nullptr);
    {
        MPI unregistered(false);
        EXPECT_EQ(MPI::getInst(), nullptr);
        MPI registry(true);
        EXPECT_EQ(MPI::getInst(), &registry);
    }
    EXPECT_EQ(MPI::getInst(), nullptr) << "a destroyed registry is not handed out";
    MPI kept(true);
    {
        MPI other(false);
    }
    EXPECT_EQ(MPI::getInst(), &kept);
}

} // namespace
