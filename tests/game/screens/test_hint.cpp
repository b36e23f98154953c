/*
 * Checks how a loading hint is picked: the two low bits of a single rand() draw choose the text
 * and picture frame, Environment::HandType matters only when both bits are set, and the title is
 * 457 throughout. The tests steer the draw by seeding srand() with a searched seed, then call the
 * picker directly or through Loader::initialize(). The generator and HandType are global state, so
 * tests seed before a pick and put HandType back to 0.
 */
#include "match/Environment.h"
#include "screens/Loader.h"
#include "screens/hint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace
{

// The seed whose first rand() has the given two low bits.
unsigned seedFor(int lowBits)
{
    // The search has no upper bound, so lowBits must be 0 to 3; a value such as 4 could never
    // match and the loop would not end.
    for (unsigned seed = 1;; ++seed)
    {
        std::srand(seed);
        // This test uses up the seed's first draw, so callers must pass the returned seed to
        // srand() again.
        if ((std::rand() & 3) == lowBits)
            return seed;
    }
}

struct Pick
{
    int lowBits;
    int handType;
    int text;
    int frame;
};

class LoadingHint : public testing::TestWithParam<Pick>
{
protected:
    void TearDown() override { Environment::HandType = 0; }
};

TEST_P(LoadingHint, FollowsTheTwoLowBitsAndTheHandLayout)
{
    const Pick& pick = GetParam();
    Environment::HandType = pick.handType;
    std::srand(seedFor(pick.lowBits));
    int text = -1, title = -1, frame = -1;
    EXPECT_EQ(hint::getLoadingHint(text, title, frame), pick.lowBits);
    EXPECT_EQ(text, pick.text);
    EXPECT_EQ(title, 457);
    EXPECT_EQ(frame, pick.frame);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadingHint,
                         testing::Values(Pick{0, 0, 460, 84}, Pick{1, 0, 461, 83},
                                         Pick{2, 0, 463, 82}, Pick{3, 0, 465, 80},
                                         Pick{0, 1, 460, 84}, Pick{1, 1, 461, 83},
                                         Pick{2, 1, 463, 82}, Pick{3, 1, 466, 81}),
                         [](const auto& info)
                         {
                             return "Bits" + std::to_string(info.param.lowBits) + "Hand" +
                                    std::to_string(info.param.handType);
                         });

TEST(LoadingHints, TheTwoUnusedHintTextsAreNeverChosen)
{
    std::set<int> texts;
    std::srand(7);
    for (int pick = 0; pick < 400; ++pick)
    {
        Environment::HandType = pick % 2;
        int text = 0, title = 0, frame = 0;
        hint::getLoadingHint(text, title, frame);
        texts.insert(text);
    }
    Environment::HandType = 0;
    // Comparing the whole set proves both that 462 and 464 stay out and that all five others turn
    // up.
    EXPECT_EQ(texts, (std::set<int>{460, 461, 463, 465, 466}));
}

TEST(LoadingHints, TheLoaderPicksOnceWhenItIsInitialised)
{
    std::srand(seedFor(2));
    Loader loader;
    EXPECT_FALSE(loader.hasHint());
    loader.initialize();
    ASSERT_TRUE(loader.hasHint());
    EXPECT_EQ(loader.getHintText(), 463);
    EXPECT_EQ(loader.getHintPictureFrame(), 82);
    // Running, drawing and waiting draw no new hint.
    for (int step = 0; step < 8; ++step)
    {
        // Moves the generator on, so a second pick would start from a different state.
        std::rand();
        loader.update(1.0f);
        loader.render(nullptr);
    }
    EXPECT_EQ(loader.getHintText(), 463);
    EXPECT_EQ(loader.getHintTitle(), 457);
    EXPECT_EQ(loader.getHintPictureFrame(), 82);

    std::srand(seedFor(1));
    loader.initialize();
    EXPECT_EQ(loader.getHintText(), 461);
}

} // namespace
