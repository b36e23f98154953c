// The match's common load steps and the ball's step on the built bundle:
// the scene groups, every court with its grounds, flashes, seat, featured
// cameras and collision world, the refusals of a bad court, and the ball
// with its marks and the tutorial's markers.
#include "BundleDevice.h"

#include "TestSupport.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/Physics.h"
#include "match/ShakeAnimator.h"
#include "rules/Tutorial.h"
#include "screens/Loader.h"
#include "shell/BallLoadStep.h"
#include "shell/CourtLoadSteps.h"
#include "shell/SceneLoadSteps.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "CColladaDatabase.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "IMetaTriangleSelector.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"
#include "SMaterial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace irr;

namespace
{

// Node types are four-character codes; this is the one of the mesh nodes that come from the scene
// files. The casts to IMeshSceneNode in this file rely on it.
constexpr auto kMesh =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));

// Packs a court number into the void pointer that load steps take. Going through intptr_t keeps
// negative numbers whole, which the test of refused courts needs for -1.
void* courtArgument(int court)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(court));
}

// Every node of the tree whose culling is not frustum-box, or one of whose
// materials is lit: the first such node's name, or empty.
std::string firstUnpreparedNode(scene::ISceneNode* node)
{
    // Searches depth first and checks a node before its children, so the name returned is the
    // highest fault on its branch. One lit material is enough, whichever place it has. A node that
    // is both lit and wrongly culled is reported as lit.
    bool lit = false;
    for (u32 k = 0; k < node->getMaterialCount(); ++k)
        lit = lit || node->getMaterial(k).Lighting;
    if (node->getAutomaticCulling() != scene::EAC_FRUSTUM_BOX || lit)
        return std::string(node->getName()) + (lit ? " (lit)" : " (culling)");
    // An empty name means that the child's whole branch is in order, and the search goes on with
    // the next child.
    for (scene::ISceneNode* child : node->getChildren())
        if (std::string name = firstUnpreparedNode(child); !name.empty())
            return name;
    return {};
}

// Counts the triangles of the mesh nodes found from the given node. Three indices make one
// triangle, so a buffer of 36 indices adds 12; this holds for plain triangle lists. A node without
// a mesh adds nothing.
u32 meshTriangles(scene::ISceneNode* start)
{
    core::array<scene::ISceneNode*> meshes;
    start->getSceneNodesFromType(kMesh, meshes);
    u32 triangles = 0;
    for (u32 k = 0; k < meshes.size(); ++k)
    {
        scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(meshes[k])->getMesh();
        for (u32 b = 0; mesh != nullptr && b < mesh->getMeshBufferCount(); ++b)
            triangles += mesh->getMeshBuffer(b)->getIndexCount() / 3;
    }
    return triangles;
}

// Opens the bundle without asking for a GL context and builds the empty scene groups. The fixture
// serves both parameterised and plain tests, and only the parameterised ones may call GetParam,
// since the others have no value to return.
class CourtSteps : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bundle.open(false));
        Manager = Bundle.device->getSceneManager();
        ASSERT_TRUE(initializeSceneManager(nullptr));
    }

    loadtest::BundleDevice Bundle;
    scene::ISceneManager* Manager = nullptr;
};

// SetUp has already built the groups once, so the call in this test is a second one. It must
// remove a node added in between and leave exactly three groups, in the order static, dynamic,
// debug.
TEST_F(CourtSteps, SceneGroupsComeInOrderAndReplaceTheOldTree)
{
    Manager->addEmptySceneNode()->setName("left over");
    ASSERT_TRUE(initializeSceneManager(nullptr));
    const auto& children = Manager->getRootSceneNode()->getChildren();
    ASSERT_EQ(children.size(), 3u);
    std::vector<scene::ISceneNode*> order;
    for (scene::ISceneNode* child : children)
        order.push_back(child);
    EXPECT_EQ(order, (std::vector<scene::ISceneNode*>{Environment::static_scene_node,
                                                      Environment::dynamic_scene_node,
                                                      Environment::debug_scene_node}));
    EXPECT_EQ(Manager->getSceneNodeFromName("left over"), nullptr);
}

// The shadow atlases are the driver's native textures: only the GL driver
// reads them.
TEST(ShadowSteps, LoadTheFilesNumberedFromZero)
{
    // This test has a bundle of its own because it needs the GL driver, which the CourtSteps
    // fixture does not ask for.
    loadtest::BundleDevice bundle;
    if (!bundle.open(true))
        GTEST_SKIP() << "no headless OpenGL ES";
    bool (*const steps[])(void*) = {LoadShadow1, LoadShadow2, LoadShadow3, LoadShadow4,
                                    LoadShadow5};
    video::IVideoDriver* driver = bundle.device->getVideoDriver();
    for (int k = 0; k < 5; ++k)
    {
        // Steps count from 1 and files from 0: LoadShadow1 brings in Shadow0.png and LoadShadow5
        // brings in Shadow4.png. Looking for the texture before the step shows that this step
        // loads it and not an earlier one.
        const std::string name = "Shadow" + std::to_string(k) + ".png";
        EXPECT_EQ(driver->findTexture(name.c_str()), nullptr) << name;
        EXPECT_TRUE(steps[k](nullptr));
        EXPECT_NE(driver->findTexture(name.c_str()), nullptr) << name;
    }
}

// Checks the whole result of one court's load step, going from the grounds to the flashes, the
// seat, the cameras and the collision world. Null checks are assertions, because the lines after
// them use the pointers.
TEST_P(CourtSteps, CourtIsBuiltAsTheMatchShowsIt)
{
    const int court = GetParam();
    ASSERT_TRUE(LoadCourt(courtArgument(court)));
    EXPECT_FALSE(matchLoadFailed());

    scene::ISceneNode* inner = Environment::innerGround;
    scene::ISceneNode* outer = Environment::outterGround;
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(inner->getParent(), Environment::static_scene_node);
    EXPECT_EQ(outer->getParent(), Environment::static_scene_node);
    EXPECT_EQ(firstUnpreparedNode(inner), "");
    // Court 2 still gets an outer ground node, so code that hides or shows it needs no special
    // case; the node simply has no children.
    if (court == 2)
        EXPECT_TRUE(outer->getChildren().empty()) << "court 2 has no outer scene";
    else
        EXPECT_EQ(firstUnpreparedNode(outer), "");

    // One flash billboard per child of the court's "flash" nodes, all under "FlashCamera".
    scene::ISceneNode* flashCamera = Manager->getSceneNodeFromName("FlashCamera");
    ASSERT_NE(flashCamera, nullptr);
    // Counts the flash points as they are met. The list of flash lights must have the same length
    // in the end, so a light missing, doubled or left from another court shows up.
    u32 points = 0;
    for (scene::ISceneNode* flash : flashCamera->getChildren())
    {
        EXPECT_STREQ(flash->getName(), "flash");
        for (scene::ISceneNode* point : flash->getChildren())
        {
            ++points;
            // An assertion and not an expectation, since the next line takes the first child and
            // there must be one.
            ASSERT_EQ(point->getChildren().size(), 1u);
            scene::ISceneNode* board = *point->getChildren().begin();
            EXPECT_EQ(board->getType(), scene::ESNT_BILLBOARD);
            EXPECT_EQ(board->getMaterial(0).Type, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
            EXPECT_NE(board->getMaterial(0).getTexture(0), nullptr);
        }
    }
    EXPECT_GT(points, 0u);
    EXPECT_EQ(flashlight::getFlashLights().size(), points);

    ASSERT_NE(Environment::playerSeat, nullptr);
    EXPECT_NE(std::string(Environment::playerSeat->getName()).find("sit"), std::string::npos);
    // The featured cameras and the bench camera are kept apart by name: a name containing "sit"
    // belongs to the seat and must not turn up among the featured ones.
    EXPECT_GT(Environment::featuredCameraNodes.size(), 0u);
    for (u32 k = 0; k < Environment::featuredCameraNodes.size(); ++k)
    {
        const std::string name = Environment::featuredCameraNodes[k]->getName();
        EXPECT_NE(name.find("Camera"), std::string::npos);
        EXPECT_EQ(name.find("sit"), std::string::npos);
    }

    // The collision world: hidden, and every one of its meshes in the physics.
    scene::ISceneNode* world = nullptr;
    // No global points to the collision world, so it is found by elimination as the child of the
    // static group that is none of the three known ones. Another node added to that group by the
    // load step would have to be excluded here too, or it could be taken for the world.
    for (scene::ISceneNode* child : Environment::static_scene_node->getChildren())
        if (child != inner && child != outer && child != flashCamera)
            world = child;
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->isVisible());
    scene::IMetaTriangleSelector* selector = Physics::getInstance().getMetaSelector();
    ASSERT_NE(selector, nullptr);
    // The count is signed, so it is checked to be positive before the cast to unsigned. The
    // equality then shows that no mesh of the world was left out of the selector and none was
    // added twice.
    EXPECT_GT(selector->getTriangleCount(), 0);
    EXPECT_EQ(static_cast<u32>(selector->getTriangleCount()), meshTriangles(world));
}

INSTANTIATE_TEST_SUITE_P(EveryCourt, CourtSteps, testing::Range(0, 7));

// Looks through all nodes of the static group, except billboards, for materials with alpha
// transparency and expects 0.1 as their reference value. The final count keeps the test from
// passing when no such material is found at all.
TEST_F(CourtSteps, TransparentMaterialsGetTheirAlphaReference)
{
    ASSERT_TRUE(LoadCourt(courtArgument(0)));
    int transparent = 0;
    core::array<scene::ISceneNode*> nodes;
    Environment::static_scene_node->getSceneNodesFromType(scene::ESNT_ANY, nodes);
    for (u32 k = 0; k < nodes.size(); ++k)
        for (u32 m = 0; m < nodes[k]->getMaterialCount(); ++m)
            if (nodes[k]->getMaterial(m).Type == video::EMT_TRANSPARENT_ALPHA_CHANNEL &&
                nodes[k]->getType() != scene::ESNT_BILLBOARD)
            {
                ++transparent;
                EXPECT_FLOAT_EQ(nodes[k]->getMaterial(m).Param1, 0.1f) << nodes[k]->getName();
            }
    EXPECT_GT(transparent, 0);
}

// Tries the values just outside both ends of the range 0 to 6, and two further out. Each must be
// refused by the return value, the failure flag and an error in the log.
TEST_F(CourtSteps, CourtIndexOutsideThePlayableCourtsIsRefused)
{
    for (int court : {-1, 7, 8, 255})
    {
        // The flag and the log are emptied in each round; otherwise the first refusal would
        // satisfy the checks of the later ones.
        clearMatchLoadFailure();
        Bundle.log.clear();
        EXPECT_FALSE(LoadCourt(courtArgument(court))) << court;
        EXPECT_TRUE(matchLoadFailed()) << court;
        EXPECT_TRUE(Bundle.log.contains("No such court", ELL_ERROR)) << court;
        EXPECT_EQ(Environment::innerGround, nullptr);
    }
}

// With this bundle the court's scene cannot be built, although court 4 is a valid number. The step
// must report it through both its result and the failure flag, and leave innerGround null instead
// of pointing to part of a court.
TEST(CourtStepFailures, CourtSceneThatCannotBeBuiltFailsTheLoad)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false, {"texture.pak"}));
    ASSERT_TRUE(initializeSceneManager(nullptr));
    EXPECT_FALSE(LoadCourt(courtArgument(4)));
    EXPECT_TRUE(matchLoadFailed());
    EXPECT_TRUE(bundle.log.contains("red_inner.bdae", ELL_ERROR));
    EXPECT_EQ(Environment::innerGround, nullptr);
}

TEST(CourtStepFailures, CommonStepsTakeTheCourtChosenWhenAppended)
{
    Loader loader;
    Environment::Court = 5;
    addCommonLoaderSteps(loader);
    Environment::Court = 1;
    // The whole list is compared, so the order counts as well as the names. InitializeScene has to
    // stand before LoadCourt, which hangs its nodes under the static group.
    const std::vector<std::string> expected = {
        "UnloadSpritesInMenu", "LoadSpritesInGame", "LoadShadow 1", "LoadShadow 2",
        "LoadShadow 3",        "LoadShadow 4",      "LoadShadow 5", "InitializeScene",
        "VisualKeyboard",      "LoadCourt",         "LoadAnimClips"};
    EXPECT_EQ(loader.stepNames(), expected);
    // The court is a global, so it is put back for the tests that follow.
    Environment::Court = 0;
}

// Adds nothing to CourtSteps; it gives the ball's tests a suite name of their own with the same
// setup.
class BallStep : public CourtSteps
{
};

// Follows what one call of LoadBall leaves in the scene: the ball with its shadow and marks, the
// hidden markers, and the stroke areas. The court is not loaded first, so the step must get by
// with the empty scene groups.
TEST_F(BallStep, BallComesWithItsMarksAndTheTutorialMarkers)
{
    ASSERT_TRUE(LoadBall(nullptr));
    Ball* ball = Environment::getBall();
    ASSERT_NE(ball, nullptr);
    scene::ISceneNode* ballNode = ball->getSceneNode();
    ASSERT_NE(ballNode, nullptr);
    ASSERT_EQ(ballNode->getChildren().size(), 1u);
    scene::ISceneNode* sphere = *ballNode->getChildren().begin();
    // The visible sphere hangs a little above the ball's own node. Without turn or scale, a ball
    // node at height 1 shows its sphere at 1.08.
    EXPECT_EQ(sphere->getPosition(), core::vector3df(0, 0, 0.08f));
    EXPECT_FALSE(sphere->getMaterial(0).Lighting);
    scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(sphere)->getMesh();
    ASSERT_GT(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount() > 0, true);
    EXPECT_NE(ball->getShadow(), nullptr) << "the ball found \"BallShadow\"";
    EXPECT_EQ(ball->getShadow()->getParent(), Environment::dynamic_scene_node);
    for (s32 k = 0; k < Ball::BallMarkCount; ++k)
    {
        ASSERT_NE(ball->getMark(k), nullptr) << k;
        EXPECT_FALSE(ball->getMark(k)->isVisible()) << k;
    }
    // The physics object is a shared instance that may hold actors from before, so the test looks
    // at the last entry instead of expecting a list of one.
    const auto& actors = Physics::getInstance().getActors();
    ASSERT_FALSE(actors.empty());
    EXPECT_EQ(actors.back(), ball);

    // The markers exist from the start but stay hidden, so code that looks them up by name finds
    // them without creating anything.
    for (const char* name : {"move_point", "tut_move_point", "tut_arrow"})
    {
        scene::ISceneNode* node = Manager->getSceneNodeFromName(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getParent(), Environment::dynamic_scene_node) << name;
        EXPECT_FALSE(node->isVisible()) << name;
    }
    scene::ISceneNode* arrow = Manager->getSceneNodeFromName("tut_arrow");
    ASSERT_EQ(arrow->getChildren().size(), 1u);
    // The animator belongs to the arrow's child, not to the node that carries the name.
    const auto& animators = (*arrow->getChildren().begin())->getAnimators();
    ASSERT_EQ(animators.size(), 1u);
    EXPECT_NE(dynamic_cast<ShakeAnimator*>(*animators.begin()), nullptr);

    scene::ISceneNode* areas = Manager->getSceneNodeFromName("tutStrokeAreaRoot");
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(areas->getParent(), Environment::static_scene_node);
    core::array<scene::ISceneNode*> meshes;
    areas->getSceneNodesFromType(kMesh, meshes);
    ASSERT_GT(meshes.size(), 0u);
    // One list entry is expected for each mesh below the root. The equal sizes also show that a
    // repeated load has not left older entries behind.
    ASSERT_EQ(tut::tutStrokeAreas.size(), meshes.size());
    // Remembers the first area's animator and compares the pointers of the others with it. Being
    // the same object, it is shared, so a change to it reaches all the areas.
    scene::ISceneNodeAnimator* shared = nullptr;
    for (u32 k = 0; k < tut::tutStrokeAreas.size(); ++k)
    {
        EXPECT_FALSE(tut::tutStrokeAreas[k]->isVisible());
        ASSERT_EQ(tut::tutStrokeAreas[k]->getAnimators().size(), 1u);
        scene::ISceneNodeAnimator* blink = *tut::tutStrokeAreas[k]->getAnimators().begin();
        if (shared == nullptr)
            shared = blink;
        EXPECT_EQ(blink, shared) << "one blink for every area";
    }
}

// Unlike a court that cannot be built, missing stroke areas do not fail the step: it logs the
// error, returns true and still delivers the ball.
TEST(BallStepFailures, MissingStrokeAreasLeaveAnEmptyRoot)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false, {"texture.pak"}));
    ASSERT_TRUE(initializeSceneManager(nullptr));
    // Puts a stale entry into the global list before the load. The step must empty the list even
    // when it has no new areas to add, or the tutorial would go on using nodes of an older scene.
    tut::tutStrokeAreas.push_back(Environment::debug_scene_node);
    EXPECT_TRUE(LoadBall(nullptr));
    EXPECT_TRUE(bundle.log.contains("area.bdae", ELL_ERROR));
    scene::ISceneNode* areas =
        bundle.device->getSceneManager()->getSceneNodeFromName("tutStrokeAreaRoot");
    ASSERT_NE(areas, nullptr);
    EXPECT_TRUE(areas->getChildren().empty());
    EXPECT_EQ(tut::tutStrokeAreas.size(), 0u);
    EXPECT_NE(Environment::getBall(), nullptr);
}

} // namespace
