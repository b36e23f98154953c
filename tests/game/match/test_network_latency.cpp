// A network match with a peer 120 ms away, as the multiplayer facade
// measures it from its ping echoes: the stroke behaviour takes the latency
// off the time it has to meet the ball, and the serve holds its swing until
// the latency has run out after the power is fixed.
#include "BehaviorFixtures.h"
#include "FakeGameLink.h"
#include "FakeMatchWorld.h"
#include "MatchWorld.h"

#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "match/ServeBehavior.h"
#include "match/StrokeBehavior.h"
#include "net/MPwrapper.h"
#include "net/wire/VLApi.h"
#include "rules/ServeRule.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr int kNow = 500000;
constexpr float kStepMs = 33.3f;

int fixedTime()
{
    return kNow;
}

// The echo of a ping the facade sent `ms` before now.
std::vector<unsigned char> echoBody(int ms)
{
    std::vector<unsigned char> body{MPwrapper::MSG_PING_ECHO};
    const auto sent = static_cast<std::uint32_t>(kNow - ms);
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(static_cast<unsigned char>(sent >> shift));
    return body;
}

class NetworkLatency : public testing::Test
{
protected:
    void SetUp() override
    {
        Physics::getInstance().getPlayerGround().initializeWithField(matchtest::bundleField());
        for (Player* p : world.players)
            p->initializeBehavior();
        Environment::GameMode = 1;
        VL_API_SET_TIME_SOURCE(&fixedTime);
        facade = std::make_unique<MPwrapper>(MPwrapper::MULTI_TYPE_WIFI,
                                             testsupport::FakeGameLink::make(link),
                                             testsupport::FakeMatchWorld::make(peerWorld));
        MPwrapper::g_MPwrapper = facade.get();
        // Five round trips of 240 ms: a latency of 120 ms each way.
        for (int i = 0; i < MPwrapper::kLatencySamples; ++i)
        {
            link.queue(echoBody(240));
            facade->udpateGame(0.0f);
        }
        ASSERT_NEAR(facade->getLatency(), 0.12f, 1e-6f);
    }

    void TearDown() override
    {
        MPwrapper::g_MPwrapper = nullptr;
        facade.reset();
        VL_API_SET_TIME_SOURCE(nullptr);
        Environment::GameMode = 0;
        Environment::MatchState = 0;
        // The waits these behaviours leave for the ball and the next serve.
        freezeTime = 0.0f;
        delayTime = 0.0f;
        ServeBehavior::freezeTimeServe = 0.0f;
        g_clickForServe = 0;
    }

    template <class T> T& bhvOf(int slot, const char* name)
    {
        return *dynamic_cast<T*>(behaviortest::find(*world.players[slot], name));
    }

    behaviortest::BundleClips clips;
    matchtest::MatchWorld world;
    testsupport::FakeLinkState link;
    testsupport::FakeWorldState peerWorld;
    std::unique_ptr<MPwrapper> facade;
};

TEST_F(NetworkLatency, TheStrokeMeetsTheBallTheLatencyEarlier)
{
    // No ball on its way: the time to the ball is 0, what is left is the
    // key frame's time and the latency, both in milliseconds.
    for (const char* name : {"Forehand", "Backhand", "Forehand Volley"})
    {
        SCOPED_TRACE(name);
        StrokeBehavior& stroke = bhvOf<StrokeBehavior>(0, name);
        const float keytime = stroke.getKeytime();
        stroke.preCondition(nullptr);
        EXPECT_NEAR(stroke.netDelay, -keytime - 120.0f, 1e-3f);
        EXPECT_NEAR(delayTime, (keytime + 120.0f) / 1000.0f, 1e-6f);
        // The delay counts down by the steps of the behaviour.
        std::vector<float> recorded;
        for (int step = 0; step < 3; ++step)
        {
            stroke.process(kStepMs);
            recorded.push_back(stroke.netDelay);
        }
        for (int step = 0; step < 3; ++step)
            EXPECT_NEAR(recorded[step], -keytime - 120.0f - kStepMs * (step + 1), 1e-2f) << step;
        stroke.postCondition();
    }
}

TEST_F(NetworkLatency, TheServeWaitsForTheLatencyOnceThePowerIsFixed)
{
    ServeBehavior& serve = bhvOf<ServeBehavior>(0, "SERVE");
    ServeRule& rule = ServeRule::getInstance();
    serve.preCondition(nullptr);
    // The second press fixes the power in the first step.
    g_clickForServe = 3;
    struct Frame
    {
        float freeze;
        float clock;
    };
    std::vector<Frame> recorded;
    for (int step = 0; step < 6; ++step)
    {
        serve.process(kStepMs);
        recorded.push_back({ServeBehavior::freezeTimeServe, serve.getTime()});
    }
    EXPECT_TRUE(rule.isFrozen());
    // The swing's clock stands while the 120 ms run out, then runs.
    const Frame expected[] = {{0.12f, 0.0f},   {0.0867f, 0.0f},   {0.0534f, 0.0f},
                              {0.0201f, 0.0f}, {-0.0132f, 33.3f}, {-0.0465f, 66.6f}};
    ASSERT_EQ(recorded.size(), std::size(expected));
    for (std::size_t step = 0; step < recorded.size(); ++step)
    {
        EXPECT_NEAR(recorded[step].freeze, expected[step].freeze, 1e-4f) << step;
        EXPECT_NEAR(recorded[step].clock, expected[step].clock, 1e-3f) << step;
    }
    serve.postCondition();
    g_clickForServe = 0;
}

} // namespace
