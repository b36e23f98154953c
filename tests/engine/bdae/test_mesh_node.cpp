/*
 * Checks how a mesh scene node sorts the buffers of its mesh into the solid and the transparent
 * pass, and when it passes hooks on to the mesh. The fixture loads a file with one solid and one
 * transparent material, and makeNode binds them to a hand-made mesh of two buffers that the nodes
 * of a test share. frame then draws the scene and returns the buffers in the order the driver
 * received them, while the mesh lists its hooks. The node keeps its sorting between frames, so a
 * changed material has to be announced with notifyMaterialChanged.
 */
#include "../../../engine/src/bdae/CColladaMeshSceneNode.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "CMaterial.h"
#include "ComponentArrayBuffer.h"
#include "DrawingDriver.h"
#include "ICameraSceneNode.h"

using namespace irr;

namespace
{

// A mesh of two buffers that records the hooks the node gives it.
class HookMesh : public scene::IColladaMesh
{
public:
    // The name given to the base class is the one the node later returns from getUID.
    explicit HookMesh(const collada::CColladaDatabase& database)
        : IColladaMesh(database, "hooks"), First({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}),
          Second({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2})
    {
        // One binding for each buffer. They must exist before makeNode fills them by number.
        setMaterialBindingCount(2);
    }
    u32 getMeshBufferCount() const override { return 2; }
    // The base class asks for a mutable buffer from a const method, hence the casts. A number
    // other than 0 gives the second buffer.
    scene::IMeshBuffer* getMeshBuffer(u32 nr) const override
    {
        return nr == 0 ? const_cast<scenetest::ComponentArrayBuffer*>(&First)
                       : const_cast<scenetest::ComponentArrayBuffer*>(&Second);
    }
    using IColladaMesh::getMeshBuffer;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    s32 getType() const override { return EK_STATIC; }
    void OnAnimate(u32) override { Steps.push_back("animate"); }
    void onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step) override
    {
        Steps.push_back(step == EPBS_REGISTERED ? "registered" : "render");
    }

    // Public, so that tests can compare addresses with what was drawn and change the buffers' own
    // materials.
    scenetest::ComponentArrayBuffer First;
    scenetest::ComponentArrayBuffer Second;
    core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
    std::vector<std::string> Steps;
};

// Owns one reference each to the root, the mesh and the nodes made during a test.
class MeshNode : public bdaetest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        writers::BdaeScene file = bdaetest::sceneOf({});
        file.effects.emplace_back().id = "fx";
        writers::BdaeMaterial solid;
        solid.id = "solid";
        writers::BdaeMaterial alpha;
        alpha.id = "alpha";
        alpha.transparent = 1;
        file.materials = {solid, alpha};
        Root = collada::CColladaDatabase::constructScene(write(file).c_str(), false);
        ASSERT_NE(Root, nullptr);
        Lists = collada::listsOf(Root);
        // The mesh gets the database of the loaded scene, the same one in which makeNode looks up
        // the material records.
        Mesh = new HookMesh(Lists->getDatabase());
    }
    // Releases users before what they use: the nodes first, then the mesh they share, then the
    // root whose lists they were given. The checks for null cover a SetUp that stopped early.
    void TearDown() override
    {
        for (scene::ISceneNode* node : Nodes)
            node->drop();
        if (Mesh)
            Mesh->drop();
        if (Root)
            Root->drop();
        DeviceTest::TearDown();
    }

    // Binds the named materials to the shared mesh and makes a node from it. prepareMaterial has
    // to follow the bindings, as the node takes its materials from them. A later call rebinds the
    // mesh, yet nodes made earlier keep what they took. A name without a record leaves its buffer
    // without a material.
    scene::CColladaMeshSceneNode* makeNode(const char* first, const char* second)
    {
        const collada::SCollada records = Lists->getDatabase().getRoot();
        Mesh->setMaterialBinding(0, records.findId<collada::SMaterial>(first),
                                 Lists->getDatabase());
        Mesh->setMaterialBinding(1, records.findId<collada::SMaterial>(second),
                                 Lists->getDatabase());
        auto* node = new scene::CColladaMeshSceneNode(
            Mesh, Lists, collada::SNode(), -1, core::vector3df(0, 0, 0),
            core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
        node->prepareMaterial();
        Scene.Manager->getRootSceneNode()->addChild(node);
        // The scene tree holds its own reference; the one from new is kept here until TearDown.
        Nodes.push_back(node);
        return node;
    }

    // The buffers drawn in one frame, in order.
    std::vector<const scene::IMeshBuffer*> frame()
    {
        // Both records are emptied first, so the result and the steps belong to this frame alone.
        Scene.Driver->MeshBuffers.clear();
        Mesh->Steps.clear();
        Scene.Manager->drawAll();
        return Scene.Driver->MeshBuffers;
    }

    scenetest::DrawingScene Scene;
    collada::CRootSceneNode* Root = nullptr;
    collada::IRootSceneNode* Lists = nullptr;
    HookMesh* Mesh = nullptr;
    std::vector<scene::ISceneNode*> Nodes;
};

TEST_F(MeshNode, SolidAndTransparentBuffersDrawInTheirOwnPasses)
{
    scene::CColladaMeshSceneNode* node = makeNode("solid", "alpha");
    EXPECT_EQ(node->getType(), scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));
    EXPECT_STREQ(node->getUID(), "hooks");
    EXPECT_EQ(frame(), (std::vector<const scene::IMeshBuffer*>{&Mesh->First, &Mesh->Second}));
    EXPECT_EQ(node->getSolidCount(), 1u);
    EXPECT_EQ(node->getTransparentCount(), 1u);
    // The mesh is told once that it was registered, and once per pass that it is about to be
    // rendered, here for the solid and the transparent one.
    EXPECT_EQ(Mesh->Steps, (std::vector<std::string>{"registered", "render", "render"}));
    EXPECT_EQ(Scene.Driver->Materials.back().Type, 14u);
}

TEST_F(MeshNode, NodesOfOneSceneShareTheirMaterials)
{
    scene::CColladaMeshSceneNode* a = makeNode("solid", "solid");
    scene::CColladaMeshSceneNode* b = makeNode("solid", "alpha");
    EXPECT_EQ(&a->getMaterial(0), &b->getMaterial(0));
    EXPECT_EQ(&a->getMaterial(1), &b->getMaterial(0));
    // Four material slots in two nodes, but just two distinct materials behind them.
    EXPECT_EQ(Lists->Materials.getSize(), 2u);
    collada::CMaterial* shared = Lists->findMaterial("solid");
    ASSERT_NE(shared, nullptr);
    // The list's own, two in the first node and one in the second.
    EXPECT_EQ(shared->getReferenceCount(), 4);
}

TEST_F(MeshNode, AMaterialTurnedTransparentMovesAfterNotification)
{
    scene::CColladaMeshSceneNode* node = makeNode("solid", "solid");
    // The first frame sorts both buffers as solid, and that result is what the next frame still
    // uses.
    frame();
    EXPECT_EQ(node->getTransparentCount(), 0u);
    node->getMaterial(1).Type = video::EMT_TRANSPARENT_ADD_COLOR;
    frame();
    EXPECT_EQ(node->getTransparentCount(), 0u) << "not sorted again before the notification";
    node->notifyMaterialChanged();
    // Both buffers share the one material: both move to the transparent pass.
    EXPECT_EQ(frame(), (std::vector<const scene::IMeshBuffer*>{&Mesh->First, &Mesh->Second}));
    EXPECT_EQ(node->getTransparentCount(), 2u);
    EXPECT_EQ(node->getSolidCount(), 0u);
    EXPECT_EQ(Scene.Driver->Materials.back().Type, video::EMT_TRANSPARENT_ADD_COLOR);
}

TEST_F(MeshNode, InvisibleOrCulledNodesGiveTheMeshNoHook)
{
    scene::CColladaMeshSceneNode* node = makeNode("solid", "alpha");
    node->setVisible(false);
    EXPECT_TRUE(frame().empty());
    // An animation step sent straight to an invisible node must not reach the mesh either.
    node->OnAnimate(10);
    EXPECT_TRUE(Mesh->Steps.empty());

    node->setVisible(true);
    node->setAutomaticCulling(scene::EAC_BOX);
    // The camera sits at the origin and looks along positive z, so the mesh's box of -1 to 1
    // around z = -1000 lies behind it.
    node->setPosition(core::vector3df(0, 0, -1000));
    scene::ICameraSceneNode* camera = Scene.Manager->addCameraSceneNode(
        nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
    camera->setFarValue(100);
    // Brings the absolute positions up to date for the culling test. Hooks recorded by this call
    // do not count, because frame clears them before drawing.
    Scene.Manager->getRootSceneNode()->OnAnimate(0);
    EXPECT_TRUE(frame().empty());
    EXPECT_TRUE(Mesh->Steps.empty());
}

TEST_F(MeshNode, ABufferWithoutMaterialIsSkippedWithOneLine)
{
    // The second name has no record in the file, so the second buffer is left out while the first
    // is still drawn.
    makeNode("solid", "no such material");
    EXPECT_EQ(frame(), (std::vector<const scene::IMeshBuffer*>{&Mesh->First}));
    EXPECT_TRUE(Log.contains("Mesh buffer without a material not drawn"));
}

TEST_F(MeshNode, ReadOnlyMaterialsDrawTheBuffersOwn)
{
    scene::CColladaMeshSceneNode* node = makeNode("solid", "alpha");
    // The buffers' own materials are the reverse of the node's. The second buffer being drawn
    // first therefore proves that the sorting used the buffers' own.
    Mesh->Second.Material.Type = video::EMT_SOLID;
    Mesh->First.Material.Type = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    node->setReadOnlyMaterials(false);
    EXPECT_TRUE(node->isReadOnlyMaterials()) << "turning on is the only way";
    node->notifyMaterialChanged();
    EXPECT_EQ(frame(), (std::vector<const scene::IMeshBuffer*>{&Mesh->Second, &Mesh->First}));
}

} // namespace
