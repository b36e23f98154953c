/*
 * Replays short strings of calls on an InterruptionCount and compares which calls changed the
 * paused state, the final count and the final state.
 */
#include "shell/InterruptionCount.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// p: an interruption begins while the game exists, b: one begins before it
// exists, r: one ends.
struct Sequence
{
    const char* calls;
    const char* transitions; // P where a call pauses, R where it resumes, . otherwise
    irr::s32 count;
    bool paused;
};

class Interruptions : public testing::TestWithParam<Sequence>
{
};

TEST_P(Interruptions, PauseAtTheFirstResumeAtTheLast)
{
    const Sequence& sequence = GetParam();
    InterruptionCount interruptions;
    std::string transitions;
    for (const char* call = sequence.calls; *call != '\0'; ++call)
    {
        bool changed = false;
        // Only the argument separates p from b. In "bpr" the b is not counted, so p pauses at 1
        // and r resumes at 0.
        if (*call == 'p' || *call == 'b')
            changed = interruptions.pause(*call == 'p');
        else
            changed = interruptions.resume();
        transitions += changed ? (*call == 'r' ? 'R' : 'P') : '.';
    }
    EXPECT_EQ(transitions, sequence.transitions);
    EXPECT_EQ(interruptions.count(), sequence.count);
    EXPECT_EQ(interruptions.isPaused(), sequence.paused);
}

// An r at zero does not take the count below it: "rrp" still ends at 1 and paused. The call string
// becomes part of the test name, so it must be unique and made of letters.
INSTANTIATE_TEST_SUITE_P(
    Counting, Interruptions,
    testing::Values(Sequence{"p", "P", 1, true}, Sequence{"pr", "PR", 0, false},
                    Sequence{"ppr", "P..", 1, true}, Sequence{"pprr", "P..R", 0, false},
                    Sequence{"r", ".", 0, false}, Sequence{"rrp", "..P", 1, true},
                    Sequence{"prr", "PR.", 0, false}, Sequence{"bpr", ".PR", 0, false},
                    Sequence{"bbp", "..P", 1, true}),
    [](const auto& info) { return std::string("Calls_") + info.param.calls; });

} // namespace
