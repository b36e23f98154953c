/*
 * Runs the mesh manipulator over small meshes built by hand and compares vertices, indices and
 * boxes with worked values. A test puts a mesh on the stack, adds buffers to it and often fills
 * them with the same unit quad, then edits the mesh in place or has a new one built. Meshes that
 * come back from the create methods belong to the test and are dropped there. Component array
 * buffers are included to show which operations pass over them.
 */
#include "../../../engine/src/scene/CGeometryCreator.h"
#include "../../../engine/src/scene/CMeshManipulator.h"
#include "CMeshBuffer.h"
#include "ComponentArrayBuffer.h"
#include "DrawingDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// One object of static storage serves the tests, so none of them may drop it, and being const it
// gives access to const methods only.
const CMeshManipulator manipulator;

// The buffer starts with one reference and the mesh adds its own, so the drop leaves the mesh as
// sole owner. The returned pointer is borrowed and good for as long as the mesh keeps the buffer.
template <class Buffer> Buffer* addBuffer(SMesh& mesh)
{
    Buffer* buffer = new Buffer();
    mesh.addMeshBuffer(buffer);
    buffer->drop();
    return buffer;
}

// Two triangles sharing an edge in the plane z = 0.
void fillQuad(SMeshBuffer& buffer)
{
    // The normals are zero, so any other normal seen later was calculated. The texture coordinates
    // equal x and y, which the tangent and mapping tests build on.
    const video::S3DVertex vertices[] = {
        video::S3DVertex(0, 0, 0, 0, 0, 0, 0xFF000000, 0, 0),
        video::S3DVertex(1, 0, 0, 0, 0, 0, 0xFF000000, 1, 0),
        video::S3DVertex(1, 1, 0, 0, 0, 0, 0xFF000000, 1, 1),
        video::S3DVertex(0, 1, 0, 0, 0, 0, 0xFF000000, 0, 1),
    };
    const u16 indices[] = {0, 1, 2, 0, 2, 3};
    // append widens the buffer's starting box of -1 to 1 instead of fitting it, so after this call
    // the box is still larger than the quad.
    buffer.append(vertices, 4, indices, 6);
}

TEST(MeshManipulator, SceneManagerHandsOutTheDriversWithoutAReference)
{
    scenetest::DrawingScene scene;
    IMeshManipulator* driverManipulator = scene.Driver->getMeshManipulator();
    ASSERT_NE(driverManipulator, nullptr);
    EXPECT_EQ(scene.Manager->getMeshManipulator(), driverManipulator);
    // The count is still 1 after both calls, so a caller must not drop what it gets from either.
    EXPECT_EQ(driverManipulator->getReferenceCount(), 1);
}

// Goes through a null mesh, a mesh without buffers and a buffer without vertices, in that order.
TEST(MeshManipulator, VertexColorsOnNothingChangeNothing)
{
    manipulator.setVertexColors(nullptr, 0xFF00FF00);
    SMesh mesh;
    manipulator.setVertexColors(&mesh, 0xFF00FF00);
    SMeshBuffer* buffer = addBuffer<SMeshBuffer>(mesh);
    manipulator.setVertexColors(&mesh, 0xFF00FF00);
    EXPECT_EQ(buffer->getVertexCount(), 0u);
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
}

TEST(MeshManipulator, BallRecolourTouchesOnlyTheColours)
{
    IMesh* ball = CGeometryCreator::createSphereMesh(0.08f, 8, 8);
    auto* buffer = static_cast<SMeshBuffer*>(ball->getMeshBuffer(0));
    const std::vector<video::S3DVertex> before(buffer->Vertices.begin(), buffer->Vertices.end());
    const core::aabbox3df box = buffer->getBoundingBox();

    manipulator.setVertexColors(ball, 0xFFE8FF27);

    ASSERT_EQ(buffer->getVertexCount(), before.size());
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
    {
        const video::S3DVertex& vertex = buffer->Vertices[i];
        EXPECT_EQ(vertex.Color, video::SColor(0xFFE8FF27)) << i;
        // Six floats from Position on cover the normal as well, which relies on Normal following
        // Position directly in the vertex. Comparing bytes also catches a change from 0 to -0.
        EXPECT_EQ(0, std::memcmp(&vertex.Position, &before[i].Position, sizeof(f32) * 6)) << i;
        EXPECT_EQ(vertex.TexCoord, before[i].TexCoord) << i;
    }
    // Recolouring does not count the change id up; that is left to setDirty.
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer->getChangedID_Index(), 1u);
    EXPECT_EQ(buffer->getBoundingBox(), box);
    ball->drop();
}

TEST(MeshManipulator, VertexColorsReachEveryRecordTypeButNotComponentArrays)
{
    SMesh mesh;
    SMeshBuffer* standard = addBuffer<SMeshBuffer>(mesh);
    SMeshBufferLightMap* lightMap = addBuffer<SMeshBufferLightMap>(mesh);
    SMeshBufferTangents* tangents = addBuffer<SMeshBufferTangents>(mesh);
    auto* arrays = new scenetest::ComponentArrayBuffer({1, 2, 3}, {0, 0, 0});
    mesh.addMeshBuffer(arrays);
    arrays->drop();

    const video::S3DVertex plain(1, 2, 3, 0, 1, 0, 0x10203040, 0.5f, 0.5f);
    standard->Vertices.push_back(plain);
    lightMap->Vertices.push_back(video::S3DVertex2TCoords(plain, core::vector2df(7, 8)));
    tangents->Vertices.push_back(
        video::S3DVertexTangents(plain, core::vector3df(1, 0, 0), core::vector3df(0, 0, 1)));
    // This copies the record that describes the arrays, not the numbers in them, so Floats is
    // checked separately below.
    const video::S3DVertexComponentArrays arraysBefore = arrays->Arrays;

    manipulator.setVertexColors(&mesh, 0xFFE8FF27);
    EXPECT_EQ(standard->Vertices[0].Color, video::SColor(0xFFE8FF27));
    EXPECT_EQ(lightMap->Vertices[0].Color, video::SColor(0xFFE8FF27));
    EXPECT_EQ(lightMap->Vertices[0].TexCoord2, core::vector2df(7, 8));
    EXPECT_EQ(tangents->Vertices[0].Color, video::SColor(0xFFE8FF27));
    EXPECT_EQ(tangents->Vertices[0].Tangent, core::vector3df(1, 0, 0));
    EXPECT_EQ(tangents->Vertices[0].Binormal, core::vector3df(0, 0, 1));
    EXPECT_EQ(0, std::memcmp(&arrays->Arrays, &arraysBefore, sizeof(arraysBefore)));
    EXPECT_EQ(arrays->Floats, std::vector<f32>({1, 2, 3}));

    // 384 is 0x180, whose low 8 bits are 0x80. Red, green and blue must stay as the recolouring
    // left them.
    manipulator.setVertexColorAlpha(&mesh, 384);
    EXPECT_EQ(standard->Vertices[0].Color, video::SColor(0x80E8FF27))
        << "only the low 8 bits of the alpha count";
    EXPECT_EQ(tangents->Vertices[0].Color, video::SColor(0x80E8FF27));
}

TEST(MeshManipulator, ScaleAndTransformAgreeWithTheirMeshForms)
{
    SMesh source;
    fillQuad(*addBuffer<SMeshBuffer>(source));
    fillQuad(*addBuffer<SMeshBuffer>(source));
    // Moving one vertex gives the second buffer a box unlike the first, so the mesh box is right
    // only if it joins both.
    static_cast<SMeshBuffer*>(source.getMeshBuffer(1))->Vertices[2].Position.set(5, -3, 2);

    const core::vector3df factor(2, -1, 0.5f);
    core::matrix4 matrix;
    matrix.setRotationDegrees(core::vector3df(0, 90, 0));
    matrix.setTranslation(core::vector3df(1, 2, 3));

    // The operations work in place, so each form gets its own copy: a goes through scale and
    // transform, b through scaleMesh and transformMesh. Both scale first, as the other order would
    // also scale the translation.
    SMesh* a = manipulator.createMeshCopy(&source);
    SMesh* b = manipulator.createMeshCopy(&source);
    manipulator.scale(a, factor);
    manipulator.scaleMesh(b, factor);
    manipulator.transform(a, matrix);
    manipulator.transformMesh(b, matrix);
    for (u32 n = 0; n < 2; ++n)
    {
        const IMeshBuffer* left = a->getMeshBuffer(n);
        const IMeshBuffer* right = b->getMeshBuffer(n);
        for (u32 i = 0; i < left->getVertexCount(); ++i)
        {
            EXPECT_EQ(left->getPosition(i), right->getPosition(i));
            EXPECT_EQ(left->getNormal(i), right->getNormal(i));
        }
        EXPECT_EQ(left->getBoundingBox(), right->getBoundingBox());
    }
    EXPECT_EQ(a->getBoundingBox(), b->getBoundingBox());

    // Vertex 2 of buffer 1: (5, -3, 2) scaled to (10, 3, 1), turned about y
    // by 90 degrees to (1, 3, -10), moved to (2, 5, -7).
    EXPECT_TRUE(a->getMeshBuffer(1)->getPosition(2).equals(core::vector3df(2, 5, -7), 1e-5f));
    // Both edges come from buffer 1. Its vertex (0, 1, 0) is scaled to y = -1 and moved to 1, and
    // vertex 2 gives z = -7. The smallest x is 0 after the turn and 1 after the move.
    EXPECT_TRUE(a->getBoundingBox().MinEdge.equals(core::vector3df(1, 1, -7), 1e-5f));
    a->drop();
    b->drop();
}

TEST(MeshManipulator, ScaleSetsTheBoxOfTheScaledPositions)
{
    SMesh mesh;
    SMeshBuffer* buffer = addBuffer<SMeshBuffer>(mesh);
    fillQuad(*buffer);
    manipulator.scale(&mesh, core::vector3df(3, 3, 3));
    // Before scaling, the box is the -1 to 1 that append kept. A depth of 0 shows that the box is
    // taken from the scaled positions; scaling the old box would give -3 to 3.
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3df(0, 0, 0, 3, 3, 0));
    EXPECT_EQ(mesh.getBoundingBox(), core::aabbox3df(0, 0, 0, 3, 3, 0));

    SMesh empty;
    empty.setBoundingBox(core::aabbox3df(5, 5, 5, 6, 6, 6));
    manipulator.scale(&empty, core::vector3df(2, 2, 2));
    // Without buffers the old box is neither kept nor scaled to 10 to 12. The mesh gets the unit
    // box, unlike recalculateBoundingBox, which gives a zero box.
    EXPECT_EQ(empty.getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
}

TEST(MeshManipulator, PolyCountRoundsDownPerBuffer)
{
    SMesh mesh;
    // Only the number of indices counts, so their values need not be set. 6 / 3 and 7 / 3 are both
    // 2 in whole numbers, which makes 4.
    addBuffer<SMeshBuffer>(mesh)->Indices.set_used(6);
    addBuffer<SMeshBuffer>(mesh)->Indices.set_used(7);
    EXPECT_EQ(manipulator.getPolyCount(&mesh), 4);
    // The cast chooses between the overloads for IMesh and IAnimatedMesh, both of which a bare
    // nullptr would fit.
    EXPECT_EQ(manipulator.getPolyCount(static_cast<IMesh*>(nullptr)), 0);

    IAnimatedMesh* animated = manipulator.createAnimatedMesh(&mesh);
    EXPECT_EQ(animated->getFrameCount(), 1u);
    EXPECT_EQ(manipulator.getPolyCount(animated), 4);
    animated->drop();
    // A null mesh still yields an object, which the caller has to drop like any other.
    IAnimatedMesh* empty = manipulator.createAnimatedMesh(nullptr);
    EXPECT_EQ(manipulator.getPolyCount(empty), 0);
    empty->drop();
}

TEST(MeshManipulator, FlipAndRecalculatedNormals)
{
    SMesh mesh;
    SMeshBuffer* buffer = addBuffer<SMeshBuffer>(mesh);
    fillQuad(*buffer);
    manipulator.recalculateNormals(&mesh, false, false);
    for (const video::S3DVertex& vertex : buffer->Vertices)
        EXPECT_EQ(vertex.Normal, core::vector3df(0, 0, -1));

    manipulator.flipSurfaces(&mesh);
    // Each triangle keeps its first index and swaps the other two: 0, 1, 2 becomes 0, 2, 1, and 0,
    // 2, 3 becomes 0, 3, 2. The reversed winding is what turns the normals from -z to +z below.
    const u16 flipped[] = {0, 2, 1, 0, 3, 2};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(buffer->getIndices()[i], flipped[i]);
    // Both triangles lie in one plane, so smoothing over the shared vertices cannot tilt the
    // normals.
    manipulator.recalculateNormals(&mesh, true, true);
    for (const video::S3DVertex& vertex : buffer->Vertices)
        EXPECT_TRUE(vertex.Normal.equals(core::vector3df(0, 0, 1)));
}

TEST(MeshManipulator, CopiesAreIndependentAndSkipComponentArrays)
{
    SMesh source;
    SMeshBuffer* original = addBuffer<SMeshBuffer>(source);
    fillQuad(*original);
    original->Material.Lighting = false;
    original->setHardwareMappingHint(EHM_STATIC);
    auto* arrays = new scenetest::ComponentArrayBuffer({0, 0, 0}, {0, 0, 0});
    source.addMeshBuffer(arrays);
    arrays->drop();
    // A box that fits neither buffer shows that the copy takes over the stored box instead of
    // working out its own.
    source.setBoundingBox(core::aabbox3df(-7, -7, -7, 7, 7, 7));

    SMesh* copy = manipulator.createMeshCopy(&source);
    // The source has two buffers. As component arrays are left out, a buffer number of the source
    // need not be valid in the copy.
    ASSERT_EQ(copy->getMeshBufferCount(), 1u);
    auto* copied = static_cast<SMeshBuffer*>(copy->getMeshBuffer(0));
    EXPECT_NE(copied, original);
    EXPECT_FALSE(copied->Material.Lighting);
    EXPECT_EQ(copied->getHardwareMappingHint_Vertex(), EHM_STATIC);
    EXPECT_EQ(copied->getIndexCount(), 6u);
    EXPECT_EQ(copy->getBoundingBox(), source.getBoundingBox());
    copied->Vertices[0].Position.set(9, 9, 9);
    EXPECT_EQ(original->Vertices[0].Position, core::vector3df(0, 0, 0));
    copy->drop();
    // Null gives null here, whereas createAnimatedMesh returns an object for it.
    EXPECT_EQ(manipulator.createMeshCopy(nullptr), nullptr);
}

TEST(MeshManipulator, UniquePrimitivesAndWelding)
{
    SMesh source;
    fillQuad(*addBuffer<SMeshBuffer>(source));

    IMesh* unique = manipulator.createMeshUniquePrimitives(&source);
    const IMeshBuffer* spread = unique->getMeshBuffer(0);
    // Every index gets a vertex of its own, so the 4 shared vertices become 6 and the indices
    // simply count up. Number 4 comes from the fifth index, 2, and so holds (1, 1, 0).
    ASSERT_EQ(spread->getVertexCount(), 6u);
    for (u16 i = 0; i < 6; ++i)
        EXPECT_EQ(spread->getIndices()[i], i);
    EXPECT_EQ(spread->getPosition(4), core::vector3df(1, 1, 0));

    // Vertices 3 and 4 repeat 0 and 2 and are merged into them, so vertex 5 moves up to number 3.
    // That restores the quad's own indices.
    IMesh* welded = manipulator.createMeshWelded(unique, 0.001f);
    const IMeshBuffer* joined = welded->getMeshBuffer(0);
    ASSERT_EQ(joined->getVertexCount(), 4u);
    const u16 expected[] = {0, 1, 2, 0, 2, 3};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(joined->getIndices()[i], expected[i]);
    unique->drop();
    welded->drop();

    SMesh arraysOnly;
    auto* arrays = new scenetest::ComponentArrayBuffer({0, 0, 0}, {0, 0, 0});
    arraysOnly.addMeshBuffer(arrays);
    arrays->drop();
    IMesh* none = manipulator.createMeshWelded(&arraysOnly);
    // The result is an empty mesh, not null, and still has to be dropped.
    EXPECT_EQ(none->getMeshBufferCount(), 0u);
    none->drop();
}

TEST(MeshManipulator, BuiltMeshesCarryTangentsAndSecondCoordinates)
{
    SMesh source;
    fillQuad(*addBuffer<SMeshBuffer>(source));

    IMesh* withTangents = manipulator.createMeshWithTangents(&source, true);
    const auto* tangents = static_cast<const SMeshBufferTangents*>(withTangents->getMeshBuffer(0));
    // The mesh is built with one vertex per index, so the quad's 4 vertices come out as 6.
    ASSERT_EQ(tangents->getVertexCount(), 6u);
    for (const video::S3DVertexTangents& vertex : tangents->Vertices)
    {
        // u grows with x and v with y in the quad, so the tangent must be +x and the binormal +y.
        EXPECT_TRUE(vertex.Tangent.equals(core::vector3df(1, 0, 0))) << vertex.Tangent.X;
        EXPECT_TRUE(vertex.Binormal.equals(core::vector3df(0, 1, 0)));
        EXPECT_EQ(vertex.Color, video::SColor(0xFF000000));
    }
    withTangents->drop();

    IMesh* twoCoords = manipulator.createMeshWith2TCoords(&source);
    const auto* lightMap = static_cast<const SMeshBufferLightMap*>(twoCoords->getMeshBuffer(0));
    ASSERT_EQ(lightMap->getVertexCount(), 6u);
    // The second pair is filled from the first: the third index refers to vertex 2, whose
    // coordinates are (1, 1).
    EXPECT_EQ(lightMap->Vertices[2].TexCoord2, core::vector2df(1, 1));
    twoCoords->drop();
}

TEST(MeshManipulator, PlanarMappingAndCoordinateScaling)
{
    SMesh mesh;
    SMeshBuffer* buffer = addBuffer<SMeshBuffer>(mesh);
    fillQuad(*buffer);
    manipulator.makePlanarTextureMapping(&mesh, 0.5f);
    // The quad lies in the plane z = 0, so x and y are projected: (1, 1) times 0.5.
    EXPECT_EQ(buffer->Vertices[2].TexCoord, core::vector2df(0.5f, 0.5f));
    manipulator.scaleTCoords(&mesh, core::vector2df(2, 4), 1);
    // Coordinate set 1 is the first pair: 0.5 * 2 = 1 and 0.5 * 4 = 2.
    EXPECT_EQ(buffer->Vertices[2].TexCoord, core::vector2df(1, 2));
    manipulator.scaleTCoords(&mesh, core::vector2df(2, 4), 2);
    EXPECT_EQ(buffer->Vertices[2].TexCoord, core::vector2df(1, 2))
        << "a buffer without a second pair keeps its coordinates";
}

} // namespace
