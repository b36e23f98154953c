/*
 * Checks how triangle selectors turn the mesh buffers of a node into a flat array of triangles. At
 * each request a selector runs the corners through the node's absolute matrix and then through the
 * caller's, and writes no more triangles than the caller has room for. The combining selector
 * fills the array from its members in list order and holds one reference for each entry.
 */
#include "../../../engine/src/scene/CMetaTriangleSelector.h"
#include "../../../engine/src/scene/CTriangleSelector.h"
#include "CMeshBuffer.h"
#include "ComponentArrayBuffer.h"
#include "DrawingDriver.h"
#include "SMesh.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// A mesh of one buffer whose vertex i lies at (i, i * i, -i).
SMesh* newMesh(u32 vertexCount, std::vector<u16> indices)
{
    SMesh* mesh = new SMesh();
    SMeshBuffer* buffer = new SMeshBuffer();
    // Three different vertices never lie on one line, because x runs evenly while y grows as a
    // square, so triangles of distinct vertices have a real normal. Vertex 2, for example, is at
    // (2, 4, -2).
    for (u32 i = 0; i < vertexCount; ++i)
        buffer->Vertices.push_back(video::S3DVertex(static_cast<f32>(i), static_cast<f32>(i * i),
                                                    -static_cast<f32>(i), 0, 1, 0, 0, 0, 0));
    for (u16 index : indices)
        buffer->Indices.push_back(index);
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    return mesh;
}

// Has to follow the same formula as newMesh, or the expected corners no longer match the mesh.
core::vector3df vertexPosition(u32 i)
{
    return core::vector3df(static_cast<f32>(i), static_cast<f32>(i * i), -static_cast<f32>(i));
}

std::vector<core::triangle3df> deliver(const ITriangleSelector& selector, s32 room,
                                       const core::matrix4* transform = nullptr)
{
    // One element more than the room keeps data() a usable pointer when room is 0. The count
    // starts at -1 to expose a selector that does not write it.
    std::vector<core::triangle3df> out(static_cast<size_t>(room > 0 ? room : 0) + 1);
    s32 count = -1;
    selector.getTriangles(out.data(), room, count, transform);
    EXPECT_GE(count, 0);
    out.resize(static_cast<size_t>(count));
    return out;
}

// The node starts untransformed, so corners come out in mesh coordinates unless a test moves it.
// Selectors on a test's stack are gone before the destructor drops the node.
class SelectorTest : public ::testing::Test
{
protected:
    SelectorTest() : Node(new scenetest::BoxNode()) {}
    ~SelectorTest() override { Node->drop(); }

    scenetest::BoxNode* Node;
};

TEST_F(SelectorTest, TrianglesComeInReverseIndexOrder)
{
    SMesh* mesh = newMesh(4, {0, 1, 2, 1, 3, 2});
    CTriangleSelector selector(mesh, Node);
    mesh->drop();
    ASSERT_EQ(selector.getTriangleCount(), 2);
    const std::vector<core::triangle3df> triangles = deliver(selector, 2);
    ASSERT_EQ(triangles.size(), 2u);
    // Indices 0, 1, 2 arrive as corners 2, 1, 0, and 1, 3, 2 as 2, 3, 1. The reversal turns the
    // winding round, so the normal points the other way.
    EXPECT_EQ(triangles[0],
              core::triangle3df(vertexPosition(2), vertexPosition(1), vertexPosition(0)));
    EXPECT_EQ(triangles[1],
              core::triangle3df(vertexPosition(2), vertexPosition(3), vertexPosition(1)));
    const core::triangle3df indexOrder(vertexPosition(0), vertexPosition(1), vertexPosition(2));
    EXPECT_EQ(triangles[0].getNormal(), -indexOrder.getNormal());
}

TEST_F(SelectorTest, NodeTransformationIsAppliedFirst)
{
    SMesh* mesh = newMesh(3, {0, 1, 2});
    CTriangleSelector selector(mesh, Node);
    mesh->drop();
    Node->setPosition({10, 0, 0});
    Node->setScale({2, 2, 2});
    // The selector was built before the move, so it must read the node's matrix when asked for
    // triangles; that matrix is brought up to date here.
    Node->updateAbsolutePosition();
    core::matrix4 lift;
    lift.setTranslation({0, 100, 0});
    const std::vector<core::triangle3df> triangles = deliver(selector, 1, &lift);
    ASSERT_EQ(triangles.size(), 1u);
    // Vertex 2 at (2, 4, -2): scaled, moved by the node, then lifted.
    EXPECT_EQ(triangles[0].pointA, core::vector3df(14, 108, -4));
    EXPECT_EQ(triangles[0].pointC, core::vector3df(10, 100, 0));

    CTriangleSelector detached(static_cast<const ISceneNode*>(nullptr));
    EXPECT_EQ(detached.getTriangleCount(), 0);
}

TEST_F(SelectorTest, BoxAndLineFormsDeliverEverything)
{
    SMesh* mesh = newMesh(4, {0, 1, 2, 1, 3, 2});
    CTriangleSelector selector(mesh, Node);
    mesh->drop();
    core::triangle3df out[2];
    s32 count = 0;
    // The box lies far from the vertices, whose coordinates stay between -3 and 9, and so does the
    // line below. Both triangles arrive all the same: these forms do not filter, so callers must
    // test each triangle themselves.
    selector.getTriangles(out, 2, count, core::aabbox3df(100, 100, 100, 101, 101, 101));
    EXPECT_EQ(count, 2);
    selector.getTriangles(out, 2, count, core::line3df(50, 50, 50, 60, 60, 60));
    EXPECT_EQ(count, 2);
}

TEST_F(SelectorTest, RoomLimitsWhatEachSelectorDelivers)
{
    SMesh* three = newMesh(5, {0, 1, 2, 1, 2, 3, 2, 3, 4});
    SMesh* two = newMesh(4, {0, 1, 2, 1, 2, 3});
    CTriangleSelector* first = new CTriangleSelector(three, Node);
    CTriangleSelector* second = new CTriangleSelector(two, Node);
    three->drop();
    two->drop();
    EXPECT_EQ(deliver(*first, 2).size(), 2u);

    CMetaTriangleSelector meta;
    meta.addTriangleSelector(first);
    meta.addTriangleSelector(second);
    EXPECT_EQ(meta.getTriangleCount(), 5);
    struct Case
    {
        s32 room;
        size_t delivered;
    };
    // The first selector has 3 triangles and the second 2. With room for 4, the first uses 3 and
    // leaves 1 for the second; with room for 3, the second gets none.
    for (const Case& c : {Case{10, 5}, Case{5, 5}, Case{4, 4}, Case{3, 3}, Case{1, 1}, Case{0, 0}})
        EXPECT_EQ(deliver(meta, c.room).size(), c.delivered) << c.room;

    const std::vector<core::triangle3df> all = deliver(meta, 5);
    EXPECT_EQ(all[3], deliver(*second, 1)[0]) << "later selectors follow in list order";
    first->drop();
    second->drop();
}

TEST_F(SelectorTest, ComponentArraysAreReadDirectly)
{
    SMesh mesh;
    // Shorts are scaled, then shifted: (100, -100, 0) times 0.01 is (1, -1, 0), and adding (1, 2,
    // 3) gives (2, 1, 3). Being index 0, it ends up in pointC.
    auto* shorts = new scenetest::ComponentArrayBuffer({100, -100, 0, 0, 0, 0, 0, 100, 0},
                                                       {0, 1, 2}, {0.01f, 0.01f, 0.01f}, {1, 2, 3});
    auto* floats =
        new scenetest::ComponentArrayBuffer(std::vector<f32>{1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 1, 0});
    // It has three indices but no positions. Placed between the others it must leave no gap, so
    // the floats buffer supplies triangle 1.
    auto* empty = new scenetest::ComponentArrayBuffer(std::vector<u16>{0, 0, 0});
    for (scenetest::ComponentArrayBuffer* buffer : {shorts, empty, floats})
    {
        mesh.addMeshBuffer(buffer);
        buffer->drop();
    }
    CTriangleSelector selector(&mesh, Node);
    ASSERT_EQ(selector.getTriangleCount(), 2) << "a buffer without positions adds nothing";
    const std::vector<core::triangle3df> triangles = deliver(selector, 2);
    EXPECT_TRUE(triangles[0].pointC.equals({2, 1, 3}));
    EXPECT_TRUE(triangles[0].pointB.equals({1, 2, 3}));
    EXPECT_TRUE(triangles[0].pointA.equals({1, 3, 3}));
    EXPECT_EQ(triangles[1].pointA, core::vector3df(1, 2, 3));
    EXPECT_EQ(triangles[1].pointC, core::vector3df(7, 8, 9));
}

TEST_F(SelectorTest, PartialTrailingTriangleIsIgnored)
{
    // Five indices make 5 / 3 = 1 whole triangle, and the last two are left over.
    SMesh* mesh = newMesh(3, {0, 1, 2, 0, 1});
    CTriangleSelector selector(mesh, Node);
    mesh->drop();
    EXPECT_EQ(selector.getTriangleCount(), 1);
}

TEST_F(SelectorTest, MetaSelectorReferences)
{
    SMesh* mesh = newMesh(3, {0, 1, 2});
    CTriangleSelector* selector = new CTriangleSelector(mesh, Node);
    mesh->drop();
    CMetaTriangleSelector* meta = new CMetaTriangleSelector();
    meta->addTriangleSelector(nullptr);
    EXPECT_EQ(meta->getTriangleCount(), 0);
    meta->addTriangleSelector(selector);
    meta->addTriangleSelector(selector);
    // The test holds one reference and each entry another, so adding twice gives 3 and the
    // triangles count twice. Removal takes out one entry at a time.
    EXPECT_EQ(selector->getReferenceCount(), 3);
    EXPECT_EQ(meta->getTriangleCount(), 2);
    EXPECT_TRUE(meta->removeTriangleSelector(selector));
    EXPECT_EQ(selector->getReferenceCount(), 2);
    EXPECT_EQ(meta->getTriangleCount(), 1);
    EXPECT_FALSE(meta->removeTriangleSelector(nullptr));
    meta->addTriangleSelector(selector);
    meta->removeAllTriangleSelectors();
    EXPECT_EQ(selector->getReferenceCount(), 1);
    meta->addTriangleSelector(selector);
    meta->drop();
    EXPECT_EQ(selector->getReferenceCount(), 1);
    selector->drop();
}

TEST(SelectorCreation, SceneManagerNeedsMeshAndNode)
{
    scenetest::DrawingScene scene;
    SMesh* mesh = newMesh(3, {0, 1, 2});
    ISceneNode* node = scene.Manager->addEmptySceneNode();
    EXPECT_EQ(scene.Manager->createTriangleSelector(mesh, nullptr), nullptr);
    EXPECT_EQ(scene.Manager->createTriangleSelector(nullptr, node), nullptr);
    ITriangleSelector* selector = scene.Manager->createTriangleSelector(mesh, node);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getTriangleCount(), 1);
    IMetaTriangleSelector* meta = scene.Manager->createMetaTriangleSelector();
    meta->addTriangleSelector(selector);
    // From here on the meta selector alone keeps the selector alive.
    selector->drop();
    EXPECT_EQ(meta->getTriangleCount(), 1);
    meta->drop();
    mesh->drop();
}

} // namespace
