/*
 * Runs a scene manager against a recording driver instead of a real one and checks node ownership,
 * searches, culling, pass order, mesh loading and scene loading. Each test starts with a fresh
 * manager, builds a small tree and usually calls update and then drawAll. Rendered nodes append
 * their names to one shared log, while the driver notes the calls it receives and the manager
 * leaves its counters in its parameters. The checks read these three records, so a test that draws
 * more than once, or wants only the calls of drawAll, clears them first.
 */
#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/scene/CUnsupportedMeshLoader.h"
#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "IBinarySceneDatabase.h"
#include "ICameraSceneNode.h"
#include "IDummyTransformationSceneNode.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "ISceneNodeFactory.h"
#include "SceneRecorders.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;
using namespace irr::scene;
using scenetest::PassNode;
using scenetest::RecordingDriver;

namespace
{

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Driver = new RecordingDriver();
        FileSystem = io::createFileSystem();
        Manager = new CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The database pointer is set through a free function and outlives the manager. A test may
        // have pointed it at a local object, which is already destroyed when TearDown runs, so it
        // is cleared before anything else.
        collada::setBinarySceneDatabase(nullptr);
        // The manager goes before the file system and the driver it was given, the reverse of the
        // order in SetUp.
        Manager->drop();
        FileSystem->drop();
        Driver->drop();
    }

    // The returned pointer is borrowed: addChild takes a reference and the creator's is dropped,
    // so the node lives only as long as the tree holds it. A test that needs it after removal must
    // grab it first.
    PassNode* addPassNode(const c8* name, E_SCENE_NODE_RENDER_PASS pass,
                          const core::vector3df& position = core::vector3df(0, 0, 0))
    {
        PassNode* node = new PassNode(name, pass, &Log, position);
        Manager->getRootSceneNode()->addChild(node);
        node->drop();
        return node;
    }

    // A camera at the origin looking down +Z.
    ICameraSceneNode* addCamera()
    {
        return Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                           core::vector3df(0, 0, 100));
    }

    // Reads the integer counters of a frame, such as "drawn", "calls" and "culled".
    s32 parameter(const c8* name) { return Manager->getParameters()->getAttributeAsInt(name); }

    RecordingDriver* Driver = nullptr;
    io::IFileSystem* FileSystem = nullptr;
    CSceneManager* Manager = nullptr;
    std::vector<std::string> Log;
};

// A binary scene database that hands out a fresh empty node per call.
class FakeDatabase : public collada::IBinarySceneDatabase
{
public:
    ISceneNode* constructScene(io::IReadFile* file, bool withAnimator) override
    {
        ++Calls;
        LastWithAnimator = withAnimator;
        // Copied into a string, so the name can still be checked after the file is dropped.
        LastName = file->getFileName();
        if (!Builds)
            return nullptr;
        // The reference from new goes to the caller with the node; nothing is kept here.
        ISceneNode* root = new scenetest::BoxNode("bdae root");
        return root;
    }
    int Calls = 0;
    bool Builds = true;
    bool LastWithAnimator = false;
    std::string LastName;
};

// The least a loader can hand back: a mesh with no buffers and one frame, which returns itself for
// whatever frame is asked.
class CountingMesh : public IAnimatedMesh
{
public:
    u32 getMeshBufferCount() const override { return 0; }
    IMeshBuffer* getMeshBuffer(u32) const override { return nullptr; }
    IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
    u32 getFrameCount() const override { return 1; }
    IMesh* getMesh(s32, s32, s32, s32) override { return this; }

private:
    core::aabbox3df Box;
};

class FakeLoader : public IMeshLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) const override
    {
        LastAsked = fileName;
        // strstr is case-sensitive, so "Court.FAKE" is accepted only if the manager lowers the
        // name before asking.
        return std::strstr(fileName, ".fake") != nullptr;
    }
    IAnimatedMesh* createMesh(io::IReadFile*) override
    {
        // Counts real loads, which tells a cache hit from a second load.
        ++Created;
        return new CountingMesh();
    }
    mutable std::string LastAsked;
    int Created = 0;
};

io::IReadFile* memoryFile(io::IFileSystem* fileSystem, const c8* name)
{
    // Static, so the bytes outlive every file made over them; the false below keeps the file from
    // freeing memory that did not come from the heap.
    static const char bytes[4] = {1, 2, 3, 4};
    return fileSystem->createMemoryReadFile(bytes, 4, name, false);
}

} // namespace

TEST_F(SceneManagerTest, FreshManagerState)
{
    EXPECT_EQ(Manager->getActiveCamera(), nullptr);
    const video::SColorf& ambient = Manager->getAmbientLight();
    EXPECT_EQ(ambient.r + ambient.g + ambient.b + ambient.a, 0.0f);
    EXPECT_EQ(Manager->getShadowColor().color, 0x96000000u);
    EXPECT_EQ(Manager->getSceneNodeRenderPass(), ESNRP_NONE);
    EXPECT_EQ(Manager->getParameters()->getAttributeCount(), 0u);
    // The list is empty at this point, so this also shows that a missing attribute reads as false.
    EXPECT_FALSE(Manager->getParameters()->getAttributeAsBool(ALLOW_ZWRITE_ON_TRANSPARENT));
    EXPECT_EQ(Manager->getRegisteredSceneNodeFactoryCount(), 1u);
    EXPECT_EQ(Manager->getRegisteredSceneNodeAnimatorFactoryCount(), 1u);
    // With one factory registered, index 1 is the first past the end and must give null.
    EXPECT_EQ(Manager->getSceneNodeFactory(1), nullptr);
    EXPECT_EQ(Manager->addSceneNode("no such type"), nullptr);
    EXPECT_EQ(Manager->getType(), 0x72676D73u);
    EXPECT_EQ(Manager->createMeshWriter(static_cast<EMESH_WRITER_TYPE>(1)), nullptr);
    // The setter returns the pass it replaces, so a caller can restore it later.
    EXPECT_EQ(Manager->setSceneNodeRenderPass(ESNRP_SOLID), ESNRP_NONE);
    EXPECT_EQ(Manager->getSceneNodeRenderPass(), ESNRP_SOLID);
}

TEST_F(SceneManagerTest, SeventeenLoadersWithTheBinarySceneLoaderEleventh)
{
    ASSERT_EQ(Manager->getMeshLoaderCount(), 17u);
    // Indices start at 0, so the eleventh loader is i == 10; the other sixteen must refuse the
    // extension.
    for (u32 i = 0; i < 17; ++i)
        EXPECT_EQ(Manager->getMeshLoader(i)->isALoadableFileExtension("court.bdae"), i == 10) << i;
    // The cast is unchecked: it holds only while the loaders at both ends of the list are of this
    // class. Reordering the list means changing these lines too.
    EXPECT_STREQ(static_cast<CUnsupportedMeshLoader*>(Manager->getMeshLoader(0))->getLoaderName(),
                 "CIrrMeshFileLoader");
    EXPECT_STREQ(static_cast<CUnsupportedMeshLoader*>(Manager->getMeshLoader(16))->getLoaderName(),
                 "CSTLMeshFileLoader");
}

TEST_F(SceneManagerTest, CreatedNodesAreHeldByTheirParentOnly)
{
    ISceneNode* empty = Manager->addEmptySceneNode();
    EXPECT_EQ(empty->getParent(), Manager->getRootSceneNode());
    // The single reference is the parent's, so removing the node from the tree destroys it.
    EXPECT_EQ(empty->getReferenceCount(), 1);
    EXPECT_EQ(empty->getAutomaticCulling(), EAC_BOX);
    ISceneNode* dummy = Manager->addDummyTransformationSceneNode(empty, 3);
    EXPECT_EQ(dummy->getParent(), empty);
    EXPECT_EQ(dummy->getAutomaticCulling(), EAC_OFF);
    EXPECT_EQ(Manager->addSceneNode("empty", dummy)->getParent(), dummy);

    ICameraSceneNode* camera = Manager->addCameraSceneNode();
    EXPECT_EQ(Manager->getActiveCamera(), camera);
    // One reference belongs to the parent and one to the manager's active camera slot.
    EXPECT_EQ(camera->getReferenceCount(), 2);
    // Setting the camera that is already active must leave the count at 2; clearing the slot then
    // gives back only the manager's reference.
    Manager->setActiveCamera(camera);
    EXPECT_EQ(camera->getReferenceCount(), 2);
    Manager->setActiveCamera(nullptr);
    EXPECT_EQ(camera->getReferenceCount(), 1);
}

TEST_F(SceneManagerTest, SearchesWalkFromTheRootInPreOrder)
{
    ISceneNode* a = Manager->addEmptySceneNode(nullptr, 1);
    a->setName("Alpha");
    ISceneNode* b = Manager->addEmptySceneNode(a, 2);
    ISceneNode* c = Manager->addDummyTransformationSceneNode(nullptr, 2);
    EXPECT_EQ(Manager->getSceneNodeFromName("ALPHA"), a);
    // Both b and c carry id 2. Pre-order goes root, a, b, c, so b is met first, and c is found
    // only when the search starts at c itself.
    EXPECT_EQ(Manager->getSceneNodeFromId(2), b);
    EXPECT_EQ(Manager->getSceneNodeFromId(2, c), c);
    EXPECT_EQ(Manager->getSceneNodeFromType(ESNT_DUMMY_TRANSFORMATION), c);
    core::array<ISceneNode*> all;
    Manager->getSceneNodesFromType(ESNT_ANY, all);
    // The root counts as a match too: itself and the three added nodes make four.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], Manager->getRootSceneNode());
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], b);
    EXPECT_EQ(all[3], c);
    SEvent event{};
    EXPECT_FALSE(Manager->postEventFromUser(event));
}

TEST_F(SceneManagerTest, UpdateAccumulatesTimeAndTruncatesIt)
{
    scenetest::RecordingAnimator* animator = new scenetest::RecordingAnimator();
    Manager->getRootSceneNode()->addAnimator(animator);
    animator->drop();
    Manager->update(999.9f, false);
    // 999.9 is cut to 999 for the animators; rounding would give 1000.
    EXPECT_EQ(animator->LastTime, 999u);
    Manager->update(-123456.0f, false);
    // The clock is read back after the negative step rather than computed, so the next check
    // compares the same float addition on both sides. It also shows that the clock advances when
    // the flag is true.
    const f32 clock = Manager->getAccumulatedTime();
    Manager->update(16.0f, true);
    EXPECT_EQ(Manager->getAccumulatedTime(), clock + 16.0f);
}

TEST_F(SceneManagerTest, FrameDrawsPassesInOrder)
{
    Manager->getParameters()->setAttribute(ALLOW_ZWRITE_ON_TRANSPARENT, true);
    // At z 5 this node is farther from the camera than the automatic one at the origin, so it
    // comes first within the transparent pass.
    addPassNode("transparent", ESNRP_TRANSPARENT, core::vector3df(0, 0, 5));
    addPassNode("shadow", ESNRP_SHADOW);
    addPassNode("solid", ESNRP_SOLID);
    addPassNode("sky", ESNRP_SKY_BOX);
    addPassNode("light", ESNRP_LIGHT);
    PassNode* automatic = addPassNode("automatic", ESNRP_AUTOMATIC);
    // An automatic node is placed by its material, so it needs one, with a type the driver reports
    // as transparent.
    automatic->HasMaterial = true;
    automatic->Material.Type = RecordingDriver::TransparentTypes;
    addCamera();
    Manager->update(0, false);
    // Drops what was recorded during setup and update, leaving only the calls of drawAll.
    Driver->Calls.clear();
    Manager->drawAll();
    EXPECT_TRUE(Driver->AllowZWrite);
    EXPECT_EQ(automatic->RenderedInPass, ESNRP_TRANSPARENT);
    EXPECT_EQ(Log, (std::vector<std::string>{"light", "sky", "solid", "shadow", "transparent",
                                             "automatic"}));
    EXPECT_EQ(Driver->Calls, (std::vector<std::string>{"projection", "view", "deleteLights",
                                                       "ambient", "stencilShadow"}));
    EXPECT_EQ(Driver->ShadowColor.color, 0x96000000u);
    // Six nodes render but "drawn" is 1, so it is no total of rendered nodes; just one node here
    // is in the solid pass.
    EXPECT_EQ(parameter("drawn"), 1);
    // The six pass nodes register once each and the camera is met twice, 6 + 2 = 8; one of the
    // camera's two meetings is the one under "culled".
    EXPECT_EQ(parameter("calls"), 8);
    EXPECT_EQ(parameter("culled"), 1);
    EXPECT_EQ(Manager->getSceneNodeRenderPass(), ESNRP_NONE);

    Log.clear();
    Driver->Calls.clear();
    Manager->drawAll();
    // Six again and not twelve: the pass lists are emptied after each frame, otherwise nodes of
    // the first frame would be drawn again.
    EXPECT_EQ(Log.size(), 6u);
}

TEST_F(SceneManagerTest, TransparentPassSortsByLayerThenFarthestFirst)
{
    addCamera();
    struct Case
    {
        f32 nearDistance;
        f32 farDistance;
        s32 nearLayer;
        s32 farLayer;
        f32 nearOffset;
        const c8* first;
    };
    const Case cases[] = {
        {3, 5, 2, 1, 0, "near"},  // the higher layer first
        {3, 5, 1, 1, 0, "far"},   // distances 9 and 25: farthest first
        {3, 5, 1, 1, 20, "near"}, // offset 20 makes 9 into 29
    };
    for (const Case& c : cases)
    {
        // Clears the tree between cases, so the camera and both nodes are built anew and node
        // pointers from the previous case must not be used.
        Manager->removeAll();
        addCamera();
        Log.clear();
        PassNode* nearNode =
            addPassNode("near", ESNRP_TRANSPARENT, core::vector3df(0, 0, c.nearDistance));
        PassNode* farNode =
            addPassNode("far", ESNRP_TRANSPARENT, core::vector3df(0, 0, c.farDistance));
        nearNode->setRenderingLayer(c.nearLayer);
        farNode->setRenderingLayer(c.farLayer);
        nearNode->setCameraOffset(c.nearOffset);
        // Sorting uses world positions, so the transforms must be brought up to date before
        // drawing.
        Manager->update(0, false);
        Manager->drawAll();
        ASSERT_EQ(Log.size(), 2u);
        EXPECT_EQ(Log[0], c.first) << c.nearLayer << " " << c.nearOffset;
        EXPECT_EQ(nearNode->RenderedInPass, ESNRP_TRANSPARENT);
    }
}

TEST_F(SceneManagerTest, OnlyTheNearestLightsTheDriverAllows)
{
    Driver->MaxLights = 2;
    addPassNode("far", ESNRP_LIGHT, core::vector3df(0, 0, 50));
    PassNode* big = addPassNode("big", ESNRP_LIGHT, core::vector3df(0, 0, 3));
    // The size of the box counts as well as the distance: this centre lies at 3, beyond "near" at
    // 1, yet the node is expected first. "middle" and "far" fall outside the limit of two although
    // "far" was added first.
    big->Box = core::aabbox3df(-10, -10, -10, 10, 10, 10);
    addPassNode("middle", ESNRP_LIGHT, core::vector3df(0, 0, 20));
    addPassNode("near", ESNRP_LIGHT, core::vector3df(0, 0, 1));
    Manager->update(0, false);
    Manager->drawAll();
    EXPECT_EQ(Log, (std::vector<std::string>{"big", "near"}));
}

TEST_F(SceneManagerTest, CullingByBoxAndByFrustumPlanes)
{
    PassNode* behind = addPassNode("behind", ESNRP_SOLID, core::vector3df(0, 0, -50));
    PassNode* ahead = addPassNode("ahead", ESNRP_SOLID, core::vector3df(0, 0, 50));
    // At x 200 and z 50 the node is four times as far sideways as ahead, about 76 degrees off the
    // view axis, so the frustum planes reject it.
    PassNode* beside = addPassNode("beside", ESNRP_SOLID, core::vector3df(200, 0, 50));
    beside->setAutomaticCulling(EAC_FRUSTUM_BOX);
    PassNode* sphere = addPassNode("sphere", ESNRP_SOLID, core::vector3df(0, 0, -50));
    // Stands at the same place as "behind" but is still registered: the sphere mode does not cull
    // it.
    sphere->setAutomaticCulling(EAC_FRUSTUM_SPHERE);
    addCamera();
    Manager->update(0, false);
    Manager->drawAll();
    EXPECT_EQ(behind->Registered, 0u);
    EXPECT_EQ(ahead->Registered, 1u);
    EXPECT_EQ(beside->Registered, 0u);
    EXPECT_EQ(sphere->Registered, 1u);
    EXPECT_EQ(parameter("culled"), 3); // two culled nodes and the camera met twice

    Manager->DisableCull();
    Manager->drawAll();
    EXPECT_EQ(behind->Registered, 1u);
    // DisableCull affects registration only; asked directly, isCulled still reports the box as
    // outside.
    EXPECT_TRUE(Manager->isCulled(behind->getTransformedBoundingBox(), EAC_BOX));
}

TEST_F(SceneManagerTest, RegistrationOutsideThePassesAndWithoutADriver)
{
    PassNode* node = addPassNode("n", ESNRP_NONE);
    EXPECT_EQ(Manager->registerNodeForRendering(node, ESNRP_NONE), 0u);
    CSceneManager* bare = new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Without a driver drawAll returns before writing its counters, so "drawn" does not even
    // exist.
    bare->drawAll();
    EXPECT_FALSE(bare->getParameters()->existsAttribute("drawn"));
    bare->drop();
    Manager->drawAll();
    // Two refused registrations: the direct call above and the node's own during drawAll. The
    // count therefore carries over calls made before the frame begins.
    EXPECT_EQ(parameter("culled"), 2);
}

TEST_F(SceneManagerTest, QueuedNodeIsDrawnThenRemovedAtTheEndOfTheFrame)
{
    PassNode* node = addPassNode("doomed", ESNRP_SOLID);
    // Keeps the node alive past its removal, so the checks below can still read it.
    node->grab();
    Manager->addToDeletionQueue(node);
    // A null entry must be ignored, not queued.
    Manager->addToDeletionQueue(nullptr);
    Manager->update(16, false);
    Manager->drawAll();
    EXPECT_EQ(Log, (std::vector<std::string>{"doomed"}));
    EXPECT_EQ(node->getParent(), nullptr);
    // Only the test's own reference is left, so both the tree and the queue have let go of theirs.
    EXPECT_EQ(node->getReferenceCount(), 1);
    node->drop();
}

TEST_F(SceneManagerTest, MeshesAreLoadedOnceAndCachedUnderTheGivenName)
{
    FakeLoader* loader = new FakeLoader();
    Manager->addExternalMeshLoader(loader);
    // The manager holds its own reference, which keeps the pointer usable for the checks below.
    loader->drop();
    io::IReadFile* file = memoryFile(FileSystem, "Court.FAKE");
    IAnimatedMesh* mesh = Manager->getMesh(file);
    ASSERT_NE(mesh, nullptr);
    // Loaders are asked with the lowered name, while the cache keeps the name as given, capitals
    // included.
    EXPECT_EQ(loader->LastAsked, "court.fake");
    EXPECT_EQ(Manager->getMesh(file), mesh);
    EXPECT_EQ(loader->Created, 1);
    EXPECT_EQ(Manager->getMeshCache()->getMeshByFilename("Court.FAKE"), mesh);
    io::IReadFile* other = memoryFile(FileSystem, "plain.obj");
    EXPECT_EQ(Manager->getMesh(other), nullptr);
    // The fake loader would accept this name, but there is no such file to open, so the result is
    // null.
    EXPECT_EQ(Manager->getMesh("missing.fake"), nullptr);
    other->drop();
    file->drop();
}

TEST_F(SceneManagerTest, BinaryScenesGoThroughTheDatabase)
{
    io::IReadFile* file = memoryFile(FileSystem, "Scene.BDAE");
    EXPECT_EQ(Manager->loadColladaScene(file), nullptr); // no database registered

    FakeDatabase database;
    collada::setBinarySceneDatabase(&database);
    ISceneNode* root = Manager->loadColladaScene(file);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(database.LastWithAnimator);
    // A directly loaded scene comes back outside the tree with one reference, and the caller has
    // to attach or drop it.
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getReferenceCount(), 1);
    root->drop();
    EXPECT_FALSE(Manager->getParameters()->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES));

    io::IReadFile* dae = memoryFile(FileSystem, "scene.DAE");
    EXPECT_EQ(Manager->loadColladaScene(dae), nullptr);
    // The text format is refused before the database is asked, so the count stays at 1.
    EXPECT_EQ(database.Calls, 1);

    // Through the loader list the scene is left in the tree and no mesh comes back.
    EXPECT_EQ(Manager->getMesh(file), nullptr);
    // Scenes are not cached like meshes: loading the same file again builds a second tree.
    EXPECT_EQ(database.Calls, 2);
    EXPECT_NE(Manager->getSceneNodeFromName("bdae root"), nullptr);
    dae->drop();
    file->drop();
}

TEST_F(SceneManagerTest, AttributesResetTheRoot)
{
    io::CAttributes attributes;
    attributes.addString("Name", "scene");
    attributes.addInt("Id", 9);
    attributes.addColorf("AmbientLight", video::SColorf(0.5f, 0.25f, 0.125f, 1.0f));
    attributes.addVector3d("Position", core::vector3df(5, 5, 5));
    // Three different positions tell the outcomes apart: 3 would mean it was left alone, 5 that it
    // was read from the attributes, and the expected 0 that the root was reset.
    Manager->setPosition(core::vector3df(3, 3, 3));
    Manager->deserializeAttributes(&attributes);
    EXPECT_STREQ(Manager->getName(), "scene");
    EXPECT_EQ(Manager->getID(), 9);
    // Each channel has its own value, so a swapped channel would show, and 0.25 is exact in
    // binary, which allows a plain comparison.
    EXPECT_EQ(Manager->getAmbientLight().g, 0.25f);
    EXPECT_EQ(Manager->getPosition(), core::vector3df(0, 0, 0));
}
