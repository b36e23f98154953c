/*
 * Checks how the skins of several modules become one mesh, with their indices shifted, their
 * texture coordinates in one merged block, and their positions skinned into one slice per module.
 * modularScene describes a figure whose modules count their x positions on from one another, so a
 * value read back names its vertex. build loads such a scene, hangs it into a drawing scene and
 * returns the mesh that the figure's node holds. Joints take effect after OnAnimate, which has to
 * run before the skinning or the box is looked at.
 */
#include "../../../engine/src/bdae/CColladaModularSkinnedMesh.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "DrawingDriver.h"
#include "IMeshBuffer.h"
#include "IMeshSceneNode.h"

#include <cstring>

using namespace irr;

namespace
{

// A module: a skin of n vertices at (x, 0, 0), x from `first`, with first
// texture coordinates (x, 1), one joint that every vertex follows wholly.
void addModule(writers::BdaeScene& scene, const std::string& id, std::size_t n, float first)
{
    // The geometry and the controller need different ids; the skin's source below joins the two by
    // this name.
    writers::BdaeGeometry geometry;
    geometry.id = id + " mesh";
    std::vector<float> positions, coords;
    for (std::size_t v = 0; v < n; ++v)
    {
        positions.insert(positions.end(), {first + float(v), 0, 0});
        coords.insert(coords.end(), {first + float(v), 1});
    }
    geometry.sources = {writers::floatSource(positions), writers::floatSource(coords)};
    writers::BdaeMeshBuffer buffer;
    buffer.sources = {0, -1, 1, -1, -1};
    // The same triangle in both windings, which uses the first three vertices. The remaining ones
    // matter for the vertex counts and the skinning.
    buffer.indices = {0, 1, 2, 2, 1, 0};
    geometry.buffers.push_back(buffer);
    scene.geometries.push_back(geometry);

    writers::BdaeController controller;
    controller.kind = 0;
    controller.id = id;
    controller.skin.source = "#" + id + " mesh";
    controller.skin.joints = {"j"};
    // An identity matrix, so a vertex moves exactly as its joint does.
    controller.skin.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    controller.skin.weights = {1.0f};
    controller.skin.influenceCounts.assign(n, 1);
    // One pair of indices for each vertex, pointing to joint 0 and to weight 0 in the list above,
    // which is 1.
    controller.skin.influences.assign(n, {0, 0});
    scene.controllers.push_back(controller);
}

// Makes a scene with one joint and a figure that has a module for each entry of sizes. With sizes
// 100 and 50 the modules cover x = 0 to 99 and 100 to 149. A size of 0 gives a module whose
// instance refers to nothing.
writers::BdaeScene modularScene(std::vector<std::size_t> sizes)
{
    writers::BdaeNode joint = bdaetest::nodeOf("joint");
    // The name by which the skins list their joint.
    joint.scopeId = "j";
    writers::BdaeInstance instance =
        bdaetest::instanceOf(writers::BdaeInstanceKind::Controller, "#figure");
    writers::BdaeScene scene = bdaetest::sceneOf({joint, bdaetest::nodeOf("figure", {instance})});
    scene.effects.emplace_back().id = "fx";
    scene.materials.emplace_back().id = "m";
    writers::BdaeController figure;
    figure.kind = 2;
    figure.id = "figure";
    float first = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        const std::string id = "module" + std::to_string(i);
        addModule(scene, id, sizes[i], first);
        first += float(sizes[i]);
        writers::BdaeInstance module =
            bdaetest::instanceOf(writers::BdaeInstanceKind::Controller, sizes[i] ? "#" + id : "");
        module.bindings.push_back({"", "#m", 0});
        figure.modules.push_back(module);
    }
    scene.controllers.push_back(figure);
    return scene;
}

class ModularSkins : public bdaetest::DeviceTest
{
protected:
    // Takes the loaded scene out of the tree first, then ends the drawing scene, and leaves the
    // device to the base class. Root is null when the load failed.
    void TearDown() override
    {
        if (Root)
            collada::sceneNodeOf(Root)->remove();
        Root = nullptr;
        Scene.reset();
        DeviceTest::TearDown();
    }

    // Returns null if the scene did not load or if the figure's node has no child, which is the
    // case after a refusal. The mesh belongs to its node, so the caller must neither drop it nor
    // use it after TearDown.
    scene::CColladaModularSkinnedMesh* build(const writers::BdaeScene& scene)
    {
        Root = collada::CColladaDatabase::constructScene(write(scene).c_str(), false);
        EXPECT_NE(Root, nullptr);
        if (!Root)
            return nullptr;
        Scene = std::make_unique<scenetest::DrawingScene>();
        Scene->Manager->getRootSceneNode()->addChild(collada::sceneNodeOf(Root));
        // The tree holds the scene from here on, so the reference from constructScene is given up.
        // Root stays usable until TearDown removes it.
        collada::sceneNodeOf(Root)->drop();
        scene::ISceneNode* figure = Root->getSceneNodeFromUID("figure");
        if (!figure || figure->getChildren().empty())
            return nullptr;
        // The casts rely on the figure's first child being the node of a modular skin, as these
        // scenes are built.
        auto* node = static_cast<scene::IMeshSceneNode*>(*figure->getChildren().begin());
        return static_cast<scene::CColladaModularSkinnedMesh*>(node->getMesh());
    }

    collada::CRootSceneNode* Root = nullptr;
    std::unique_ptr<scenetest::DrawingScene> Scene;
};

TEST_F(ModularSkins, ModulesMergeIntoOneBuffer)
{
    scene::CColladaModularSkinnedMesh* mesh = build(modularScene({100, 50}));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), scene::IColladaMesh::EK_MODULAR_SKIN);
    // The merged vertices hold the two texture coordinate floats and no positions, hence 8 bytes
    // each. The indices follow the vertices at 150 * 8 = 1200.
    EXPECT_EQ(mesh->getStride(), 8u);
    EXPECT_EQ(mesh->getIndexOffset(), 1200u);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    EXPECT_EQ(buffer->getVertexCount(), 150u);
    ASSERT_EQ(buffer->getIndexCount(), 12u);
    EXPECT_EQ(buffer->getIndices()[0], 0u);
    // The second module's indices are raised by the 100 vertices before it: its first index 0
    // becomes 100 and its third index 2 becomes 102.
    EXPECT_EQ(buffer->getIndices()[6], 100u);
    EXPECT_EQ(buffer->getIndices()[8], 102u);
    EXPECT_EQ(reinterpret_cast<const u8*>(buffer->getIndices()), mesh->getMergedBuffer() + 1200);
    // Texture coordinates of the second module's first vertex.
    f32 coords[2];
    std::memcpy(coords, mesh->getMergedBuffer() + 100 * 8, 8);
    EXPECT_EQ(coords[0], 100.0f);
    EXPECT_EQ(coords[1], 1.0f);
    Scene->Manager->getRootSceneNode()->OnAnimate(0);
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0))
        << "one joint at the origin: both modules' boxes are that joint's";
}

TEST_F(ModularSkins, EachModuleSkinsIntoItsSlice)
{
    scene::CColladaModularSkinnedMesh* mesh = build(modularScene({100, 50}));
    ASSERT_NE(mesh, nullptr);
    // The joint is raised by 3, so the skinned vertices should keep their x and get y = 3.
    Root->getSceneNodeFromUID("joint")->setPosition(core::vector3df(0, 3, 0));
    Scene->Manager->getRootSceneNode()->OnAnimate(0);

    // Skins directly into a block of our own, as the node does with its lent one.
    std::vector<f32> block(150 * 3);
    auto& render = mesh->getRenderArrays();
    render.Position = {video::EVCT_PLAIN_FLOAT, block.data(), 12};
    mesh->skin();
    // The block is local to this test, so the mesh must not keep pointing to it when the scene is
    // drawn below.
    render.Position.Data = nullptr;
    // Vertex 120 is number 20 of the second module and vertex 99 the last of the first, so both
    // sides of the border between the slices are checked.
    EXPECT_EQ(block[3 * 120 + 0], 120.0f);
    EXPECT_EQ(block[3 * 120 + 1], 3.0f);
    EXPECT_EQ(block[3 * 99 + 0], 99.0f);

    Scene->Manager->drawAll();
    EXPECT_EQ(Scene->Driver->MeshBuffers.size(), 1u);
}

TEST_F(ModularSkins, AFixedCapacityTooSmallIsLoggedWithBothNumbers)
{
    scene::CColladaModularSkinnedMesh* mesh = build(modularScene({100, 50}));
    ASSERT_NE(mesh, nullptr);
    const collada::CColladaDatabase& database = collada::listsOf(Root)->getDatabase();
    const collada::SController figure = database.getRoot().findId<collada::SController>("figure");
    Log.clear();
    // The merged data needs 150 * 8 bytes for vertices and 12 * 2 for indices, 1224 in all, which
    // is more than the fixed 1000. The object can still be used afterwards but has no buffers.
    scene::CColladaModularSkinnedMesh fixed(database, figure, collada::listsOf(Root), 1000, true);
    EXPECT_TRUE(Log.contains("CColladaModularSkinnedMesh: failed to allocate buffer of size 1224 "
                             "(max set to 1000)",
                             ELL_ERROR));
    EXPECT_EQ(fixed.getMeshBufferCount(), 0u);
    EXPECT_EQ(fixed.updateBuffer(true), 2);
}

// Both modules refer to nothing. The figure still gets its mesh, with no buffers, and drawing the
// scene must cope with that.
TEST_F(ModularSkins, WithoutModulesNothingIsDrawn)
{
    scene::CColladaModularSkinnedMesh* mesh = build(modularScene({0, 0}));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    Scene->Manager->drawAll();
    EXPECT_TRUE(Scene->Driver->MeshBuffers.empty());
}

// Together the modules have 70000 vertices, while a 16-bit index reaches 65536. Each would fit
// alone, so it is the merged count that leads to the refusal, and the figure's node then has no
// child.
TEST_F(ModularSkins, MoreVerticesThanIndicesReachAreRefused)
{
    EXPECT_EQ(build(modularScene({40000, 30000})), nullptr);
    EXPECT_TRUE(Log.contains("Modular skin refused"));
}

} // namespace
