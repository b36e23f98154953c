// The players' load step on the built bundle: each slot's position,
// facing, side, kind, reach and input, in singles, in doubles and on both
// devices of a network match; the player's scene with its trail, shadow
// and featured camera points; and a player scene that cannot be built.
#include "BundleDevice.h"

#include "FakeGameLink.h"
#include "match/BladeNode.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "match/ShadowNode.h"
#include "net/MPwrapper.h"
#include "shell/CharacterLoadSteps.h"
#include "shell/SceneLoadSteps.h"
#include "ui/VisualKeyboard.h"

#include "ISceneManager.h"
#include "SMaterial.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace irr;
using core::vector3df;

namespace
{

// Packs both numbers into the one pointer-sized argument of a load step: the model in the low
// eight bits and the slot above them. Model 3 in slot 1 gives 0x103.
void* playerArgument(int model, int slot)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(model | slot << 8));
}

// Searches the node and its whole subtree, and stops at the first material with lighting on.
bool anyLit(scene::ISceneNode* node)
{
    for (u32 k = 0; k < node->getMaterialCount(); ++k)
        if (node->getMaterial(k).Lighting)
            return true;
    for (scene::ISceneNode* child : node->getChildren())
        if (anyLit(child))
            return true;
    return false;
}

// The object a slot's input is expected to come from.
enum class Feed
{
    Controls,
    Network,
    Computer
};

struct SlotCase
{
    const char* name;
    int gameMode;
    // Whether this device is the host of the network match; it is handed to the fake link.
    bool master;
    int slot;
    int model;
    vector3df position;
    vector3df facing;
    int side;
    int kind;
    f32 reach;
    Feed feed;
};

// Even slots stand at negative Y, face up the axis and belong to side 0; odd slots mirror them on
// side 1. In a network match the host plays slot 0 and the joiner slot 1, so the same slot is
// local on one device and a network player on the other. Computer players reach 40, the others 2.
const SlotCase kSlotCases[] = {
    {"SinglesLocal",
     0,
     true,
     0,
     7,
     {1.25f, -12.0f, 0},
     {0, 1, 0},
     0,
     Player::PT_LOCAL,
     2.0f,
     Feed::Controls},
    {"SinglesComputer",
     0,
     true,
     1,
     3,
     {-1.8f, 12.0f, 0},
     {0, -1, 0},
     1,
     Player::PT_COMPUTER,
     40.0f,
     Feed::Computer},
    {"DoublesPartner",
     0,
     true,
     2,
     9,
     {2.0f, -5.5f, 0},
     {0, 1, 0},
     0,
     Player::PT_COMPUTER,
     40.0f,
     Feed::Computer},
    {"DoublesFarPartner",
     0,
     true,
     3,
     0,
     {-2.0f, 5.5f, 0},
     {0, -1, 0},
     1,
     Player::PT_COMPUTER,
     40.0f,
     Feed::Computer},
    {"HostLocal",
     1,
     true,
     0,
     1,
     {1.25f, -12.0f, 0},
     {0, 1, 0},
     0,
     Player::PT_LOCAL,
     2.0f,
     Feed::Controls},
    {"HostsPeer",
     1,
     true,
     1,
     5,
     {-1.8f, 12.0f, 0},
     {0, -1, 0},
     1,
     Player::PT_NETWORK,
     2.0f,
     Feed::Network},
    {"JoinerLocal",
     1,
     false,
     1,
     6,
     {-1.8f, 12.0f, 0},
     {0, -1, 0},
     1,
     Player::PT_LOCAL,
     2.0f,
     Feed::Controls},
    {"JoinersPeer",
     1,
     false,
     0,
     2,
     {1.25f, -12.0f, 0},
     {0, 1, 0},
     0,
     Player::PT_NETWORK,
     2.0f,
     Feed::Network},
};

class PlayerStep : public testing::TestWithParam<SlotCase>
{
protected:
    void SetUp() override
    {
        // The bundle must be open and the scene manager ready before a character can load. A
        // failed assertion here keeps the test body from running.
        ASSERT_TRUE(Bundle.open(false));
        ASSERT_TRUE(initializeSceneManager(nullptr));
    }
    // The facade is a member of the fixture, so the global must let go of it before the fixture is
    // destroyed.
    void TearDown() override
    {
        // The match world owns the network input it was given.
        MPwrapper::g_MPwrapper = nullptr;
    }

    loadtest::BundleDevice Bundle;
    testsupport::FakeLinkState Link;
    // Declared after Link because its game link is made from that state, which must exist first
    // and be destroyed last.
    MPwrapper Facade{MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(Link)};
};

TEST_P(PlayerStep, SlotGetsItsPlaceKindReachAndInput)
{
    const SlotCase& c = GetParam();
    // The mode, the host flag and the facade have to be in place before the load, as they decide
    // whether the slot becomes local, network or computer.
    Environment::GameMode = c.gameMode;
    Link.master = c.master;
    MPwrapper::g_MPwrapper = c.gameMode == 1 ? &Facade : nullptr;
    ASSERT_TRUE(LoadCharacter(playerArgument(c.model, c.slot)));
    EXPECT_FALSE(matchLoadFailed());

    Player* player = Environment::getPlayer(c.slot);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getIndex(), c.slot);
    EXPECT_EQ(player->getType(), c.kind);
    EXPECT_EQ(player->getSide(), c.side);
    EXPECT_TRUE(player->getPosition().equals(c.position)) << player->getPosition().X;
    EXPECT_TRUE(player->getOrient().equals(c.facing));
    EXPECT_FLOAT_EQ(player->getReachDistance(), c.reach);
    EXPECT_FLOAT_EQ(player->getReachDistanceSq(), c.reach * c.reach);
    // Model ids start at 95, so model 7 becomes 102.
    EXPECT_EQ(player->getModelId(), 95 + c.model);
    Input* input = Environment::getInput(c.slot);
    switch (c.feed)
    {
    case Feed::Controls:
        // The cast to the common base lets two pointers of different types be compared as the same
        // Input.
        EXPECT_EQ(input, static_cast<Input*>(&VisualKeyboard::getInstance()));
        break;
    case Feed::Network:
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input, static_cast<Input*>(Facade.m_remoteInput));
        EXPECT_EQ(Facade.m_remoteInput->getSlot(), c.slot);
        break;
    case Feed::Computer:
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input, static_cast<Input*>(Brain::getInstance().getInputForPlayer(c.slot)));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, PlayerStep, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& info)
                         { return info.param.name; });

// Runs once, outside the slot table, so it must not call GetParam().
TEST_F(PlayerStep, PlayerSceneHasItsTrailShadowAndCloseUpPoints)
{
    ASSERT_TRUE(LoadCharacter(playerArgument(7, 0)));
    Player* player = Environment::getPlayer(0);
    ASSERT_NE(player, nullptr);
    scene::ISceneNode* node = player->getSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), Environment::dynamic_scene_node);
    EXPECT_STREQ(node->getName(), "PLAYER_1P");
    EXPECT_FALSE(anyLit(node));
    EXPECT_FALSE(node->getAnimators().empty()) << "the character animator";

    scene::ISceneManager* manager = Bundle.device->getSceneManager();
    // The search starts at the player's own node, so a racket elsewhere in the scene cannot
    // satisfy it.
    scene::ISceneNode* racket = manager->getSceneNodeFromName("racket_center", node);
    ASSERT_NE(racket, nullptr);
    ASSERT_NE(player->getBladeNode(), nullptr);
    // As a child of the racket's centre, the blade node moves with the swing.
    EXPECT_EQ(static_cast<scene::ISceneNode*>(player->getBladeNode())->getParent(), racket);

    // Counts direct children only, and wants exactly one, so a shadow added twice would show.
    int shadows = 0;
    for (scene::ISceneNode* child : node->getChildren())
        shadows += dynamic_cast<ShadowNode*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(shadows, 1);

    // The three points must be found below FEATURED itself, and their positions are relative to
    // it.
    scene::ISceneNode* featured = manager->getSceneNodeFromName("FEATURED", node);
    ASSERT_NE(featured, nullptr);
    EXPECT_EQ(featured->getParent(), node);
    const struct
    {
        const char* name;
        vector3df position;
    } points[] = {{"F1", {0, 5.0f, 2.5f}}, {"F2", {-5.0f, 1.0f, 2.5f}}, {"F3", {5.0f, 1.0f, 2.5f}}};
    for (const auto& point : points)
    {
        scene::ISceneNode* found = manager->getSceneNodeFromName(point.name, featured);
        ASSERT_NE(found, nullptr) << point.name;
        EXPECT_EQ(found->getPosition(), point.position) << point.name;
    }
}

TEST_F(PlayerStep, PlayerSceneThatCannotBeBuiltFailsTheLoad)
{
    // The fixture has already set up a match world on its own device, so that is cleared before a
    // second device takes over.
    loadtest::resetMatchWorld();
    loadtest::BundleDevice bare;
    ASSERT_TRUE(bare.open(false, {"texture.pak"}));
    ASSERT_TRUE(initializeSceneManager(nullptr));
    EXPECT_FALSE(LoadCharacter(playerArgument(7, 1)));
    EXPECT_TRUE(matchLoadFailed());
    // The error names the file that failed, and the slot stays empty instead of holding a
    // half-built player.
    EXPECT_TRUE(bare.log.contains("player_f1.bdae", ELL_ERROR));
    EXPECT_EQ(Environment::getPlayer(1), nullptr);
}

TEST_F(PlayerStep, SlotOrModelOutsideTheTablesIsRefused)
{
    // The tables hold models 0 to 9 and slots 0 to 3, so 10 and 4 are the first values outside.
    EXPECT_FALSE(LoadCharacter(playerArgument(10, 0)));
    EXPECT_TRUE(matchLoadFailed());
    // The failure flag stays set until cleared; without this the last check would pass on the
    // first failure.
    clearMatchLoadFailure();
    EXPECT_FALSE(LoadCharacter(playerArgument(0, 4)));
    EXPECT_TRUE(matchLoadFailed());
}

} // namespace
