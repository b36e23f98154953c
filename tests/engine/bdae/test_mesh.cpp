/*
 * Exercises geometry on two levels: component arrays and buffer classes filled by hand, and
 * geometries written to a scene file and constructed through the database. For the second level
 * the fixture's build method carries a description through write, CColladaDatabase and
 * constructGeometry, and the test then inspects the buffers of the resulting mesh. Those buffers
 * point into the file image held by the database, so the fixture replaces mesh and database
 * together. The refusal tests start from a sound geometry, damage one thing, and expect a null
 * mesh or a node without children.
 */
#include "../../../engine/src/bdae/CColladaMesh.h"
#include "../../../engine/src/bdae/CColladaMeshBufferRef.h"
#include "../../../engine/src/bdae/CMeshBufferProxy.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "CColladaFactory.h"
#include "ComponentArrayBuffer.h"

#include <cstring>

using namespace irr;
using video::S3DVertexComponentArrays;

namespace
{

template <class T> std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The getters return 0 and fill the accessor when the stored component type fits the accessor's
// element type and there is data, and -1 otherwise.
TEST(ComponentArrays, PositionAndColourAccessors)
{
    S3DVertexComponentArrays floats;
    f32 points[6] = {1, 2, 3, 4, 5, 6};
    // Just the pointer is set. The default type and stride have to describe tightly packed floats,
    // or get(1) below would not read 4, 5, 6.
    floats.Position.Data = points;
    S3DVertexComponentArrays::SAccessorEx<core::vector3d, s16> shorts;
    S3DVertexComponentArrays::SAccessorEx<core::vector3d, f32> plain;
    EXPECT_EQ(floats.getPositionScale(), nullptr);
    EXPECT_EQ(floats.getPositionOffset(), nullptr);
    EXPECT_EQ(floats.getPositionAccessor(shorts), -1);
    ASSERT_EQ(floats.getPositionAccessor(plain), 0);
    EXPECT_EQ(plain.get(1), core::vector3df(4, 5, 6));
    // The accessor holds the neutral scale 1 and offset 0 here, although the arrays themselves
    // returned null for both above.
    EXPECT_EQ(plain.Scale[0], 1.0f);
    EXPECT_EQ(plain.Offset[2], 0.0f);

    S3DVertexComponentArrays quantised;
    s16 stored[3] = {100, -100, 0};
    // The stride of 6 bytes is three shorts.
    quantised.Position = {video::EVCT_SHORT, stored, 6};
    for (int i = 0; i < 3; ++i)
        quantised.PositionScale[i] = 0.01f;
    quantised.PositionOffset[0] = 1;
    quantised.PositionOffset[1] = 2;
    quantised.PositionOffset[2] = 3;
    ASSERT_EQ(quantised.getPositionAccessor(shorts), 0);
    EXPECT_EQ(quantised.getPositionAccessor(plain), -1);
    // Each axis is stored value times scale plus offset: X is 100 * 0.01 + 1 = 2, Y is -100 * 0.01
    // + 2 = 1, and Z is 0 + 3 = 3.
    const core::vector3df p = shorts.getDequantized(0);
    EXPECT_FLOAT_EQ(p.X, 2);
    EXPECT_FLOAT_EQ(p.Y, 1);
    EXPECT_FLOAT_EQ(p.Z, 3);

    // A fitting type is not enough: while the data pointer is null, both the short and the float
    // getter refuse.
    S3DVertexComponentArrays empty;
    empty.Position.Type = video::EVCT_SHORT;
    EXPECT_EQ(empty.getPositionAccessor(shorts), -1);
    empty.Position.Type = video::EVCT_PLAIN_FLOAT;
    EXPECT_EQ(empty.getPositionAccessor(plain), -1);

    S3DVertexComponentArrays::SAccessor<video::SColor> colours;
    u8 rgba[4] = {1, 2, 3, 4};
    // The colour getter checks the type as well: the same four bytes are refused as
    // EVCT_UNSIGNED_BYTE and accepted as EVCT_BYTE.
    empty.Color = {video::EVCT_UNSIGNED_BYTE, rgba, 4};
    EXPECT_EQ(empty.getColor0Accessor(colours), -1);
    empty.Color.Type = video::EVCT_BYTE;
    ASSERT_EQ(empty.getColor0Accessor(colours), 0);
    EXPECT_EQ(colours.Data, static_cast<void*>(rgba));
}

// The buffer counts changes of vertices and of indices separately. setDirty raises the counters
// its argument names and leaves the other alone, so the expected numbers below depend on the order
// of the calls.
TEST(ComponentArrays, ReferenceBufferCountersAndHints)
{
    video::SMaterial material;
    S3DVertexComponentArrays arrays;
    u16 indices[6] = {0, 1, 2, 2, 1, 3};
    core::aabbox3df box(0, 0, 0, 1, 1, 1);
    scene::CColladaMeshBufferRef buffer(&material, &arrays, 4, indices, 6, &box);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 1u);
    buffer.setDirty(scene::EBT_NONE);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer.getChangedID_Index(), 1u);
    buffer.setDirty(scene::EBT_VERTEX_AND_INDEX);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 2u);
    EXPECT_EQ(buffer.getChangedID_Index(), 2u);
    buffer.setDirty(scene::EBT_INDEX);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 2u);
    EXPECT_EQ(buffer.getChangedID_Index(), 3u);
    // The hint is kept per kind too: setting it for the vertices leaves the indices at EHM_NEVER.
    buffer.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX);
    EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), scene::EHM_STATIC);
    EXPECT_EQ(buffer.getHardwareMappingHint_Index(), scene::EHM_NEVER);

    core::aabbox3df other(2, 2, 2, 3, 3, 3);
    // New references count as a change of both kinds even though the array and index pointers are
    // the same as before: the vertex counter goes from 2 to 3 and the index counter from 3 to 4.
    buffer.setReferences(&material, &arrays, 3, indices, 3, &other);
    EXPECT_EQ(buffer.getVertexCount(), 3u);
    EXPECT_EQ(buffer.getIndexCount(), 3u);
    EXPECT_EQ(buffer.getBoundingBox(), other);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 3u);
    EXPECT_EQ(buffer.getChangedID_Index(), 4u);
    EXPECT_EQ(buffer.getVertexType(), video::EVT_COMPONENT_ARRAYS);
}

// The proxy answers for counts, box and material from the shown buffer, but takes its vertices
// from the replacement arrays.
TEST(ComponentArrays, ProxyShowsItsBufferWithOtherPositions)
{
    scenetest::ComponentArrayBuffer shown({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    // The positions above span 0 to 1, so a box of -5 to 5 can only be the stored one, not one
    // computed from the vertices.
    shown.Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
    S3DVertexComponentArrays replacement;
    f32 moved[9] = {7, 8, 9, 10, 11, 12, 13, 14, 15};
    replacement.Position.Data = moved;
    collada::CMeshBufferProxy proxy(&shown, &replacement);
    EXPECT_EQ(proxy.getIndexCount(), 3u);
    EXPECT_EQ(proxy.getVertexCount(), 3u);
    EXPECT_EQ(proxy.getBoundingBox(), shown.Box);
    EXPECT_EQ(proxy.getVertices(), &replacement);
    // Vertex 2 starts at moved[6], which is 13. The shown buffer's own vertex 2 would give (0, 1,
    // 0).
    EXPECT_EQ(proxy.getPosition(2), core::vector3df(13, 14, 15));
    EXPECT_EQ(&proxy.getMaterial(), &shown.Material);
}

// Holds one database and the one mesh built from it. A test may build repeatedly, but just the
// newest mesh stays alive.
class Geometries : public bdaetest::DeviceTest
{
protected:
    void TearDown() override
    {
        // The fixture owns a reference to the mesh and gives it back before the base class tears
        // down. Mesh is null if the last geometry was refused.
        if (Mesh)
            Mesh->drop();
        Mesh = nullptr;
        DeviceTest::TearDown();
    }

    // Puts the geometry into an otherwise empty scene, writes it and constructs it by its id.
    // Returns null when the geometry is refused. The reference stays with the fixture, so the
    // caller must not drop the mesh or use it after the next build.
    scene::IColladaMesh* build(const writers::BdaeGeometry& geometry)
    {
        // Both let the previous file go, so that the cache loads the new one.
        if (Mesh)
            Mesh->drop();
        Mesh = nullptr;
        Database = collada::CColladaDatabase();
        writers::BdaeScene scene = bdaetest::sceneOf({});
        scene.geometries.push_back(geometry);
        Database = collada::CColladaDatabase(write(scene).c_str());
        // The file itself must load even for a damaged geometry, so that a null mesh comes from
        // the refusal and not from a missing file.
        EXPECT_NE(Database.getResFile(), nullptr);
        Mesh = Database.constructGeometry(geometry.id.c_str(), nullptr);
        return Mesh;
    }

    collada::CColladaDatabase Database;
    scene::IColladaMesh* Mesh = nullptr;
};

// Three buffers over three float sources of 12 vertices each: positions counting up from 0, and
// two sets of texture coordinates filled with 0.5 and 0.25. The differing values show which source
// and vertex a result was read from; vertex 2, for example, is at (6, 7, 8).
writers::BdaeGeometry separateGeometry()
{
    writers::BdaeGeometry geometry;
    geometry.id = "g";
    std::vector<float> positions(36);
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<float>(i);
    geometry.sources.push_back(writers::floatSource(positions));
    geometry.sources.push_back(writers::floatSource(std::vector<float>(24, 0.5f)));
    geometry.sources.push_back(writers::floatSource(std::vector<float>(24, 0.25f)));
    for (int b = 0; b < 3; ++b)
    {
        writers::BdaeMeshBuffer buffer;
        // The five slots are position, normal, first and second texture coordinates and colour,
        // with -1 for an absent one. Buffers 0 and 1 use the coordinates of source 1, buffer 2
        // those of source 2.
        buffer.sources = {0, -1, static_cast<std::int8_t>(b == 2 ? 2 : 1), -1, -1};
        // Buffer b gets 3 * (b + 1) indices, so 3, 6 and 9, all with the value b. This makes the
        // index counts of the three buffers differ.
        buffer.indices.assign(static_cast<std::size_t>(3 * (b + 1)), static_cast<u16>(b));
        buffer.box = {float(b), 0, 0, float(b) + 1, 1, 1};
        geometry.buffers.push_back(buffer);
    }
    // Larger than the union of the buffer boxes, which spans 0 to 3 in x, so a test can tell that
    // the mesh reports the stored box.
    geometry.box = {-9, -9, -9, 9, 9, 9};
    return geometry;
}

// Position and index pointers have to lead into the loaded file rather than into copies, which
// means that they depend on that image staying in memory.
TEST_F(Geometries, SeparateLayoutPointsIntoTheImage)
{
    scene::IColladaMesh* mesh = build(separateGeometry());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), scene::IColladaMesh::EK_STATIC);
    ASSERT_EQ(mesh->getMeshBufferCount(), 3u);
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(-9, -9, -9, 9, 9, 9));
    const u8* image = Database.getResFile()->getData().getImage();
    const u32 size = Database.getResFile()->getData().getSize();
    for (u32 b = 0; b < 3; ++b)
    {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        EXPECT_EQ(buffer->getVertexCount(), 12u);
        EXPECT_EQ(buffer->getIndexCount(), 3 * (b + 1));
        EXPECT_EQ(buffer->getBoundingBox().MinEdge.X, static_cast<f32>(b));
        const auto* arrays = static_cast<const S3DVertexComponentArrays*>(buffer->getVertices());
        const u8* positions = static_cast<const u8*>(arrays->Position.Data);
        EXPECT_TRUE(positions >= image && positions < image + size) << "not a copy";
        EXPECT_GE(reinterpret_cast<const u8*>(buffer->getIndices()), image);
        // Separate sources are tightly packed: three floats make 12 bytes and two floats make 8.
        EXPECT_EQ(arrays->Position.Stride, 12u);
        EXPECT_EQ(arrays->TexCoord0.Stride, 8u);
        EXPECT_EQ(arrays->Normal.Data, nullptr);
    }
    EXPECT_EQ(mesh->getMeshBuffer(1)->getPosition(2), core::vector3df(6, 7, 8));
    EXPECT_EQ(mesh->getMeshBuffer(2)->getTCoords(0, 5), core::vector2df(0.25f, 0.25f));
    EXPECT_EQ(mesh->getMeshBuffer(2)->getTCoords(0, 1), core::vector2df(0, 0)) << "no set 1";
}

// In the packed layout all components of a vertex lie together, here in 20 bytes with positions at
// 0, texture coordinates at 8 and colour at 16.
TEST_F(Geometries, PackedLayoutWithQuantisation)
{
    writers::BdaeGeometry geometry;
    geometry.id = "packed";
    geometry.packed = true;
    geometry.vertexSize = 20;
    geometry.vertexCount = 3;
    // A component is given by its offset in the vertex, its type, whether it is quantised, and
    // then three scales followed by three offsets. The checks at the end read single entries of
    // both groups, which would show a mix-up of their order.
    geometry.components.push_back({0, 2, true, {0.5f, 0.25f, 2, 1, 2, 3}});
    geometry.components.push_back({8, 2, true, {0.01f, 0.02f, 0, 0.1f, 0.2f, 0}});
    geometry.components.push_back({16, 1, false, {}});
    // Three vertices of 20 bytes.
    geometry.vertexData.assign(60, 0);
    writers::BdaeMeshBuffer buffer;
    // In a packed geometry the slots index the component list instead of the sources, so colour
    // uses component 2.
    buffer.sources = {0, -1, 1, -1, 2};
    buffer.indices = {0, 1, 2};
    geometry.buffers.push_back(buffer);
    scene::IColladaMesh* mesh = build(geometry);
    ASSERT_NE(mesh, nullptr);
    const auto* arrays =
        static_cast<const S3DVertexComponentArrays*>(mesh->getMeshBuffer(0)->getVertices());
    const u8* data = static_cast<const u8*>(arrays->Position.Data);
    EXPECT_EQ(static_cast<const u8*>(arrays->TexCoord0.Data), data + 8);
    EXPECT_EQ(static_cast<const u8*>(arrays->Color.Data), data + 16);
    // The stride is the vertex size for all five components, including the normals and second
    // texture coordinates that this buffer does not have.
    for (const auto* c : {&arrays->Position, &arrays->Normal, &arrays->TexCoord0,
                          &arrays->TexCoord1, &arrays->Color})
        EXPECT_EQ(c->Stride, 20u);
    EXPECT_EQ(arrays->Position.Type, 2u);
    EXPECT_EQ(arrays->Color.Type, 1u);
    EXPECT_FLOAT_EQ(arrays->getPositionScale()[1], 0.25f);
    EXPECT_FLOAT_EQ(arrays->getPositionOffset()[2], 3.0f);
    EXPECT_FLOAT_EQ(arrays->getTexCoord0Scale()[1], 0.02f);
    EXPECT_FLOAT_EQ(arrays->getTexCoord0Offset()[0], 0.1f);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 3u);
}

// Each case damages a fresh copy of the separate geometry in one place, and the log must give the
// matching reason along with the refusal.
TEST_F(Geometries, DamagedGeometriesAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(writers::BdaeGeometry&);
        const char* reason;
    };
    // Two cases rest on the sizes in separateGeometry. Source 1 holds 24 floats, which as normals
    // is enough for 8 vertices and not for 12. Index 12 is the first one past the vertices 0 to
    // 11.
    const Case cases[] = {
        {"no positions", [](writers::BdaeGeometry& g) { g.buffers[0].sources[0] = -1; },
         "without positions"},
        {"quantised separate source", [](writers::BdaeGeometry& g) { g.sources[0].type = 2; },
         "default type"},
        {"source index beyond the table",
         [](writers::BdaeGeometry& g) { g.buffers[0].sources[1] = 100; }, "beyond the"},
        {"short normals", [](writers::BdaeGeometry& g) { g.buffers[0].sources[1] = 1; }, "shorter"},
        {"index past the vertices", [](writers::BdaeGeometry& g) { g.buffers[1].indices[0] = 12; },
         "index beyond"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writers::BdaeGeometry geometry = separateGeometry();
        c.damage(geometry);
        // Without this, a line logged for an earlier case could satisfy the checks of this one.
        Log.clear();
        EXPECT_EQ(build(geometry), nullptr);
        EXPECT_TRUE(Log.contains("Geometry refused"));
        EXPECT_TRUE(Log.contains(c.reason));
    }
}

TEST_F(Geometries, DamagedPackedLayoutsAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(writers::BdaeGeometry&);
    };
    // The sound vertex has three floats at 0 and two at 12, which fill its 20 bytes exactly.
    // Moving the second component to 16 makes it end at 24, and moving the first to 2 puts its
    // floats off a four-byte boundary. The vertex count of 1000000 would need 20000000 bytes where
    // 40 are stored.
    const Case cases[] = {
        {"component past the vertex",
         [](writers::BdaeGeometry& g) { g.components[1].offset = 16; }},
        {"vertex data past the file", [](writers::BdaeGeometry& g) { g.vertexCount = 1000000; }},
        {"unknown type", [](writers::BdaeGeometry& g) { g.components[0].type = 9; }},
        {"misaligned floats", [](writers::BdaeGeometry& g) { g.components[0].offset = 2; }},
        {"missing quantisation",
         [](writers::BdaeGeometry& g)
         {
             g.components[0].type = 2;
             g.components[0].quantised = false;
         }},
    };
    // The geometry is built once whole and once damaged, so the null of the second build is due to
    // the damage alone.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writers::BdaeGeometry geometry;
        geometry.id = "p";
        geometry.packed = true;
        geometry.vertexSize = 20;
        geometry.vertexCount = 2;
        geometry.components.push_back({0, 6, false, {}});
        geometry.components.push_back({12, 6, false, {}});
        geometry.vertexData.assign(40, 0);
        writers::BdaeMeshBuffer buffer;
        buffer.sources = {0, -1, 1, -1, -1};
        buffer.indices = {0, 1, 1};
        geometry.buffers.push_back(buffer);
        EXPECT_NE(build(geometry), nullptr) << "the undamaged layout builds";
        c.damage(geometry);
        EXPECT_EQ(build(geometry), nullptr);
    }
}

// A refusal costs the instance and not the scene: the root and the node n are still made, and n
// just stays without the child that would have drawn the geometry.
TEST_F(Geometries, ARefusedGeometryPlacesNoNode)
{
    writers::BdaeGeometry geometry = separateGeometry();
    // Far beyond the 12 vertices of the geometry.
    geometry.buffers[0].indices[0] = 500;
    writers::BdaeScene scene = bdaetest::sceneOf(
        {bdaetest::nodeOf("n", {bdaetest::instanceOf(writers::BdaeInstanceKind::Geometry, "#g")})});
    scene.geometries.push_back(geometry);
    collada::CRootSceneNode* root =
        collada::CColladaDatabase::constructScene(write(scene).c_str(), false);
    ASSERT_NE(root, nullptr);
    scene::ISceneNode* node = root->getSceneNodeFromUID("n");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_TRUE(Log.contains("Geometry refused"));
    // constructScene hands its reference to the caller, and the root was not added to a scene that
    // would hold it.
    root->drop();
}

} // namespace
