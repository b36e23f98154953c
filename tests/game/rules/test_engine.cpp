// The match's frame driver with a recording rule set: the order in which a
// frame advances the match time, the players, the rules and the cameras,
// and the driver's hold on its rule set.
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Input.h"
#include "match/Player.h"
#include "rules/Engine.h"
#include "rules/RuleSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class FixedInput : public Input
{
public:
    explicit FixedInput(int sector) { m_directionSector = sector; }
    // The empty override leaves m_directionSector as the test set it, so a player's direction can
    // be predicted for each frame.
    void _m_interpret(float) override {}
};

// Writes down, when the rules run, what the frame had done before them.
class RecordingRules : public RuleSet
{
public:
    explicit RecordingRules(std::vector<std::string>& log) : log(log) {}
    // Writes to the caller's log, so that log has to outlive the engine holding this rule set.
    ~RecordingRules() override { log.push_back("deleted"); }

    void applyWith(irr::f32 dt) override
    {
        std::string line = "rules dt=" + std::to_string(dt) +
                           " time=" + std::to_string(Environment::ExecutionTime);
        for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
            if (const Player* player = Environment::getPlayer(slot))
                line += " p" + std::to_string(slot) + "=" + std::to_string(player->strokeDirection);
        // Shows the blend time left by the frames before, because the cameras move after the rules
        // have run.
        line += " camera=" + std::to_string(CameraManager::getInstance().getBlendElapsed());
        log.push_back(line);
    }

    std::vector<std::string>& log;
};

class EngineFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        Environment::inititalize();
        for (int slot : {0, 1})
        {
            auto* player = new Player(slot);
            Environment::setPlayer(slot, player, &inputs[slot]);
            // The environment keeps the player alive after this drop.
            player->drop();
        }
        // A blend of ten seconds is longer than the frames of these tests add up to, so its
        // elapsed time can serve as the camera's clock.
        CameraManager::getInstance().setActiveCamera(CameraManager::CAM_MAIN, 10.0f);
    }
    void TearDown() override
    {
        Environment::destroy();
        CameraManager::getInstance().deinitialize();
    }

    FixedInput inputs[2] = {FixedInput(2), FixedInput(7)};
    std::vector<std::string> log;
};

TEST_F(EngineFrame, PlayersReactBeforeTheRulesAndTheCamerasMoveAfter)
{
    Engine engine;
    engine.setRuleSet(new RecordingRules(log));
    engine.update(0.25f);
    // Must reach player 0 within the next frame: p0=5 in the second line proves that players are
    // updated before the rules.
    inputs[0].m_directionSector = 5;
    engine.update(0.25f);
    ASSERT_EQ(log.size(), 2u);
    // The match time already includes this frame's 0.25 while the camera still stands at 0; one
    // frame later they read 0.5 and 0.25. Quarters are exact in binary, so the printed decimals
    // can be compared as text.
    EXPECT_EQ(log[0], "rules dt=0.250000 time=0.250000 p0=2 p1=7 camera=0.000000");
    EXPECT_EQ(log[1], "rules dt=0.250000 time=0.500000 p0=5 p1=7 camera=0.250000");
    EXPECT_FLOAT_EQ(CameraManager::getInstance().getBlendElapsed(), 0.5f);
}

TEST_F(EngineFrame, EmptySlotsAreSkipped)
{
    // Removes the two players from SetUp, which leaves slot 3 as the one occupied slot and p3 as
    // the one player in the line.
    Environment::destroy();
    auto* player = new Player(3);
    Environment::setPlayer(3, player, &inputs[1]);
    player->drop();
    Engine engine;
    engine.setRuleSet(new RecordingRules(log));
    engine.update(0.5f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "rules dt=0.500000 time=0.500000 p3=7 camera=0.000000");
}

TEST_F(EngineFrame, RuleSetIsDroppedWhenReplacedAndWithTheEngine)
{
    // Declared outside the block because the second rule set still writes "deleted" here while the
    // engine is being destroyed.
    std::vector<std::string> second;
    {
        Engine engine;
        engine.setRuleSet(new RecordingRules(log));
        // The engine takes over the reference from new: the test drops nothing itself, yet the
        // first rule set is deleted by this replacement.
        engine.setRuleSet(new RecordingRules(second));
        EXPECT_EQ(log, std::vector<std::string>{"deleted"});
        EXPECT_TRUE(second.empty());
        engine.update(0.1f);
        EXPECT_EQ(log.size(), 1u) << "the old rule set no longer runs";
    }
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second.back(), "deleted");
}

} // namespace
