/*
 * Drives a Loader by hand, one call of update standing for one frame, and checks the order of its
 * queued steps and the moment it reports being done. Step functions write to the shared g_ran
 * list, which the fixture empties before each test so that no run leaks into the next. Pointer
 * arguments carry small integers, not addresses.
 */
#include "base/GameLink.h"
#include "screens/Loader.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_ran;

// The argument is only cast back to an integer and never dereferenced, so a null one is logged as
// "step 0".
bool noteStep(void* argument)
{
    g_ran.push_back("step " + std::to_string(reinterpret_cast<std::intptr_t>(argument)));
    return true;
}

bool failStep(void*)
{
    g_ran.push_back("failed");
    return false;
}

class LoadingScreen
{
public:
    bool loadCourt(void* argument)
    {
        courts.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(argument)));
        return true;
    }
    std::vector<int> courts;
};

class LoaderTest : public testing::Test
{
protected:
    void SetUp() override { g_ran.clear(); }
};

TEST_F(LoaderTest, OneStepPerUpdateAndAtLeastFiveSecondsAfterTheLastAppend)
{
    Loader loader;
    loader.initialize();
    for (int index = 1; index <= 3; ++index)
        loader.append("Step", noteStep, reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));

    std::vector<bool> results;
    // A quarter second is exact in binary: 20 updates reach 5.0 exactly.
    for (int update = 0; update < 21; ++update)
    {
        results.push_back(loader.update(0.25f));
        if (update < 3)
        {
            EXPECT_EQ(g_ran.size(), static_cast<std::size_t>(update + 1));
        }
    }
    EXPECT_EQ(g_ran, (std::vector<std::string>{"step 1", "step 2", "step 3"}));
    // Index 19 is the update that reaches 5.0 and must still answer false; index 20, at 5.25, is
    // the first true.
    for (int update = 0; update < 20; ++update)
        EXPECT_FALSE(results[update]) << "update " << update;
    EXPECT_TRUE(results[20]);
}

TEST_F(LoaderTest, InitializedLoaderWithoutStepsIsDoneAtOnce)
{
    Loader loader;
    loader.initialize();
    // No time passes here, so the answer cannot come from the wait running out.
    EXPECT_TRUE(loader.update(0.0f));
}

TEST_F(LoaderTest, UninitializedLoaderWaitsMoreThanFiveSeconds)
{
    Loader loader;
    for (int update = 0; update < 5; ++update)
        EXPECT_FALSE(loader.update(1.0f));
    EXPECT_FALSE(loader.hasHint());
    EXPECT_TRUE(loader.update(0.001f));
}

TEST_F(LoaderTest, FailedStepDoesNotStopTheNextOnes)
{
    Loader loader;
    loader.initialize();
    loader.append("Fails", failStep, nullptr);
    loader.append("Runs", noteStep, nullptr);
    loader.update(0.016f);
    // One update per step, the failed one included: it is neither retried nor left in the queue.
    loader.update(0.016f);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"failed", "step 0"}));
    EXPECT_EQ(loader.pendingSteps(), 0u);
}

TEST_F(LoaderTest, ScreenStepsRunOnTheScreenWithTheirArgument)
{
    LoadingScreen screen;
    Loader loader;
    loader.append("LoadCourt", &screen, &LoadingScreen::loadCourt, reinterpret_cast<void*>(5));
    loader.append("LoadCourt", &screen, &LoadingScreen::loadCourt, reinterpret_cast<void*>(2));
    loader.update(0.016f);
    loader.update(0.016f);
    EXPECT_EQ(screen.courts, (std::vector<int>{5, 2}));
}

TEST_F(LoaderTest, DestroyedLoaderDropsItsStepsUnrun)
{
    {
        Loader loader;
        loader.append("Never", noteStep, nullptr);
        loader.append("Never", noteStep, nullptr);
    }
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(LoaderTest, InitializeClearsTheFrameAndTheApplause)
{
    struct Drawn : Renderable
    {
        void render(irr::video::IVideoDriver*) override {}
    } drawn;
    std::vector<Renderable*> frame{&drawn, &drawn};
    setFrameRenderables(&frame);
    g_bIsStartPlayingApplaus = true;
    Loader loader;
    loader.initialize();
    EXPECT_TRUE(frame.empty());
    EXPECT_FALSE(g_bIsStartPlayingApplaus);
    // The global keeps a pointer to the local vector, so it is detached before the vector goes out
    // of scope.
    setFrameRenderables(nullptr);
    // Without sprites loaded the loading screen draws nothing, safely.
    loader.render(nullptr);
}

} // namespace
