#include "ComputerRally.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Player.h"

#include <gtest/gtest.h>

#include <cstdlib>

using behaviortest::Rally;

namespace
{

// The service box the server of `slot` must hit at the first point.
Environment::Area serviceBox(int slot)
{
    // The first point is served from the right into the box across.
    const int zone = slot == 1 ? 1 : 0;
    return *Environment::getFirstBallAreaFor(0, slot, zone);
}

class RallyTest : public ::testing::TestWithParam<int>
{
};

TEST_P(RallyTest, TheComputerServesAfterFourSecondsIntoTheServiceBoxAndRallies)
{
    const int server = GetParam();
    std::srand(2024);
    Rally rally(server, 1);
    rally.run(60.0f);

    ASSERT_FALSE(rally.strikes.empty());
    const Rally::Strike& serve = rally.strikes.front();
    EXPECT_EQ(serve.slot, server);
    // Four seconds of waiting, then the serve swing to its key frame.
    EXPECT_GT(serve.time, 4.0f);
    EXPECT_LT(serve.time, 6.0f);

    ASSERT_FALSE(rally.serveBounces.empty());
    const Environment::Area box = serviceBox(server);
    int inBox = 0;
    for (const auto& bounce : rally.serveBounces)
        inBox += box.isPointInside({bounce.X, bounce.Y}) ? 1 : 0;
    EXPECT_GE(inBox * 2, static_cast<int>(rally.serveBounces.size()))
        << "first serve bounced at " << rally.serveBounces.front().X << ", "
        << rally.serveBounces.front().Y;
    EXPECT_TRUE(box.isPointInside({rally.serveBounces.front().X, rally.serveBounces.front().Y}));

    // Rallies of several strokes, both players striking.
    EXPECT_GE(rally.longestPoint, 3);
    bool both[2] = {false, false};
    for (const auto& s : rally.strikes)
        if (s.slot == 0 || s.slot == 1)
            both[s.slot] = true;
    EXPECT_TRUE(both[0] && both[1]);
}

INSTANTIATE_TEST_SUITE_P(ServerSlot, RallyTest, ::testing::Values(1, 0));

TEST(RallySeed, AFixedSeedPlaysTheSameStrikes)
{
    std::vector<Rally::Strike> first;
    for (int run = 0; run < 2; ++run)
    {
        std::srand(77);
        Rally rally(1, 2);
        rally.run(30.0f);
        ASSERT_GT(rally.strikes.size(), 2u);
        if (run == 0)
        {
            first = rally.strikes;
            continue;
        }
        ASSERT_EQ(rally.strikes.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(rally.strikes[i].slot, first[i].slot) << i;
            EXPECT_EQ(rally.strikes[i].position, first[i].position) << i;
        }
    }
}

} // namespace
