/*
 * Pins down how mesh buffers, meshes, animated meshes and materials store their contents and share
 * ownership. Buffers are filled through append or directly through their vertex array, and the two
 * ways treat the bounding box differently. Meshes then join the stored boxes of their buffers and
 * pass material changes on to them, and an animated mesh forwards to its first frame. Reference
 * counts are checked before and after drop to show who holds what.
 */
#include "CMeshBuffer.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

void expectBox(const core::aabbox3df& box, core::vector3df min, core::vector3df max)
{
    EXPECT_EQ(box.MinEdge, min);
    EXPECT_EQ(box.MaxEdge, max);
}

video::S3DVertex vertexAt(f32 x, f32 y, f32 z)
{
    return video::S3DVertex(x, y, z, 0, 0, 1, 0xFFFFFFFF, 0, 0);
}

TEST(MeshBuffer, StartsEmptyWithTheUnitBox)
{
    SMeshBuffer buffer;
    EXPECT_EQ(buffer.getVertexCount(), 0u);
    EXPECT_EQ(buffer.getIndexCount(), 0u);
    // An empty buffer answers null, so the count has to be looked at before the pointer is used.
    EXPECT_EQ(buffer.getVertices(), nullptr);
    EXPECT_EQ(buffer.getIndexType(), video::EIT_16BIT);
    EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), EHM_NEVER);
    EXPECT_EQ(buffer.getHardwareMappingHint_Index(), EHM_NEVER);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer.getChangedID_Index(), 1u);
    EXPECT_EQ(buffer.getReferenceCount(), 1);
    expectBox(buffer.getBoundingBox(), {-1, -1, -1}, {1, 1, 1});
    // The unit box is only the starting value. Recalculating without vertices gives a zero box at
    // the origin.
    buffer.recalculateBoundingBox();
    expectBox(buffer.getBoundingBox(), {0, 0, 0}, {0, 0, 0});
}

TEST(MeshBuffer, VertexTypesByInstance)
{
    EXPECT_EQ(SMeshBuffer().getVertexType(), video::EVT_STANDARD);
    EXPECT_EQ(SMeshBufferLightMap().getVertexType(), video::EVT_2TCOORDS);
    EXPECT_EQ(SMeshBufferTangents().getVertexType(), video::EVT_TANGENTS);
}

TEST(MeshBuffer, AppendExtendsTheBoxAndOffsetsTheIndices)
{
    const video::S3DVertex vertices[] = {vertexAt(2, 0, 0), vertexAt(0, 3, 0), vertexAt(0, 0, -4)};
    const u16 indices[] = {0, 1, 2};
    SMeshBuffer buffer;
    buffer.append(vertices, 3, indices, 3);
    EXPECT_EQ(buffer.getVertexCount(), 3u);
    // The box joins the starting -1 to 1 with the new positions. On x, 1 grows to 2, on y to 3,
    // and on z, -1 sinks to -4, while the other edges stay where they were.
    expectBox(buffer.getBoundingBox(), {-1, -1, -4}, {2, 3, 1});
    // The second batch is shifted by the 3 vertices already there, so its 0, 1, 2 become 3, 4, 5
    // and the six indices count up without a gap.
    buffer.append(vertices, 3, indices, 3);
    ASSERT_EQ(buffer.getVertexCount(), 6u);
    ASSERT_EQ(buffer.getIndexCount(), 6u);
    for (u16 i = 0; i < 6; ++i)
        EXPECT_EQ(buffer.getIndices()[i], i);
    EXPECT_EQ(buffer.Vertices.allocated_size(), 6u) << "append reserves the exact size";
    EXPECT_EQ(buffer.getChangedID_Vertex(), 1u) << "append leaves the change ids";

    const u32 allocated = buffer.Vertices.allocated_size();
    // Passing the buffer's own storage is refused as a whole: the 3 indices are not added either,
    // so a buffer cannot be doubled this way.
    buffer.append(buffer.getVertices(), 6, indices, 3);
    EXPECT_EQ(buffer.getVertexCount(), 6u) << "appending its own storage changes nothing";
    EXPECT_EQ(buffer.getIndexCount(), 6u);
    EXPECT_EQ(buffer.Vertices.allocated_size(), allocated);

    SMeshBuffer other;
    other.append(vertices, 3, indices, 3);
    buffer.append(&other);
    EXPECT_EQ(buffer.getVertexCount(), 6u) << "appending a buffer does nothing";
}

TEST(MeshBuffer, AppendedIndicesWrapAtSixteenBits)
{
    SMeshBuffer buffer;
    // The next vertex gets number 65535, the highest that 16 bits hold. Index 0 becomes 65535, and
    // index 1 becomes 65536, which wraps to 0 and so points to the first vertex.
    buffer.Vertices.set_used(65535);
    const video::S3DVertex vertex = vertexAt(0, 0, 0);
    const u16 indices[] = {0, 1};
    buffer.append(&vertex, 1, indices, 2);
    EXPECT_EQ(buffer.getIndices()[0], 65535);
    EXPECT_EQ(buffer.getIndices()[1], 0);
}

TEST(MeshBuffer, HintsAndChangeIdsFollowTheBufferType)
{
    struct Case
    {
        E_BUFFER_TYPE type;
        bool vertex;
        bool index;
    };
    // The two flags say which half of the buffer must react. The last value matches no named type
    // and must change nothing, just like EBT_NONE.
    const Case cases[] = {{EBT_NONE, false, false},
                          {EBT_VERTEX, true, false},
                          {EBT_INDEX, false, true},
                          {EBT_VERTEX_AND_INDEX, true, true},
                          {static_cast<E_BUFFER_TYPE>(4), false, false}};
    for (const Case& c : cases)
    {
        // A new buffer for each case keeps the ids at their starting 1, so that a single setDirty
        // shows as 2.
        SMeshBufferTangents buffer;
        buffer.setHardwareMappingHint(EHM_STATIC, c.type);
        buffer.setDirty(c.type);
        EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), c.vertex ? EHM_STATIC : EHM_NEVER)
            << c.type;
        EXPECT_EQ(buffer.getHardwareMappingHint_Index(), c.index ? EHM_STATIC : EHM_NEVER)
            << c.type;
        EXPECT_EQ(buffer.getChangedID_Vertex(), c.vertex ? 2u : 1u) << c.type;
        EXPECT_EQ(buffer.getChangedID_Index(), c.index ? 2u : 1u) << c.type;
    }
}

TEST(MeshBuffer, SecondCoordinateSetAnswersTheFirstPair)
{
    SMeshBufferLightMap buffer;
    video::S3DVertex2TCoords vertex(vertexAt(1, 2, 3), core::vector2df(7, 8));
    // The first pair must differ from the second, (7, 8), or the checks could not tell which one
    // was returned.
    vertex.TexCoord.set(0.25f, 0.75f);
    buffer.Vertices.push_back(vertex);
    EXPECT_EQ(buffer.getTCoords(0, 1), core::vector2df(0.25f, 0.75f));
    // Equal addresses mean that both calls lead to the same storage. The second pair itself is
    // reached through TexCoord2.
    EXPECT_EQ(&buffer.getTCoords(0, 1), &buffer.getTCoords(0, 0));
}

TEST(MeshBuffer, RecalculatedBoxFitsThePositions)
{
    SMeshBuffer buffer;
    buffer.Vertices.push_back(vertexAt(5, 5, 5));
    buffer.Vertices.push_back(vertexAt(-1, 6, 2));
    buffer.Vertices.push_back(vertexAt(3, -2, 9));
    // push_back does not touch the box, so this call is needed. Unlike append it forgets the old
    // box: the smallest z is 2, not the -1 of the unit box.
    buffer.recalculateBoundingBox();
    expectBox(buffer.getBoundingBox(), {-1, -2, 2}, {5, 6, 9});
}

// The buffer has no vertices, which is enough for meshes because they read the stored box. The
// caller holds the one reference and must drop it.
SMeshBuffer* newBufferWithBox(const core::aabbox3df& box)
{
    SMeshBuffer* buffer = new SMeshBuffer();
    buffer->setBoundingBox(box);
    return buffer;
}

TEST(Mesh, HoldsOneReferencePerBufferAndIgnoresNull)
{
    SMesh* mesh = new SMesh();
    SMeshBuffer* buffer = new SMeshBuffer();
    mesh->addMeshBuffer(buffer);
    mesh->addMeshBuffer(nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 1u);
    // One reference belongs to the test and one to the mesh. Dropping the mesh returns only its
    // own, so the buffer lives on until the last drop.
    EXPECT_EQ(buffer->getReferenceCount(), 2);
    EXPECT_TRUE(mesh->getUserProperty().empty());
    mesh->drop();
    EXPECT_EQ(buffer->getReferenceCount(), 1);
    buffer->drop();
}

TEST(Mesh, BufferByMaterialPrefersTheLast)
{
    SMesh mesh;
    SMeshBuffer* buffers[3];
    for (SMeshBuffer*& buffer : buffers)
    {
        buffer = new SMeshBuffer();
        mesh.addMeshBuffer(buffer);
        buffer->drop();
    }
    video::SMaterial wanted;
    // The three buffers have equal default materials, so the search has to start from the end to
    // give this one.
    EXPECT_EQ(mesh.getMeshBuffer(wanted), buffers[2]);
    // Materials are compared by value: with one field changed none matches, until the first buffer
    // is given the same change.
    wanted.Lighting = false;
    EXPECT_EQ(mesh.getMeshBuffer(wanted), nullptr);
    buffers[0]->Material.Lighting = false;
    EXPECT_EQ(mesh.getMeshBuffer(wanted), buffers[0]);
}

TEST(Mesh, MaterialFlagReachesEveryBuffer)
{
    SMesh mesh;
    for (int i = 0; i < 2; ++i)
    {
        SMeshBuffer* buffer = new SMeshBuffer();
        mesh.addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh.setMaterialFlag(video::EMF_LIGHTING, false);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_FALSE(mesh.getMeshBuffer(i)->getMaterial().Lighting);
}

TEST(Mesh, RecalculatedBoxJoinsTheBufferBoxes)
{
    SMesh mesh;
    // Without buffers the result is a zero box, not the unit box.
    mesh.recalculateBoundingBox();
    expectBox(mesh.getBoundingBox(), {0, 0, 0}, {0, 0, 0});

    SMeshBuffer* first = newBufferWithBox(core::aabbox3df(1, 1, 1, 2, 2, 2));
    mesh.addMeshBuffer(first);
    first->drop();
    mesh.recalculateBoundingBox();
    expectBox(mesh.getBoundingBox(), {1, 1, 1}, {2, 2, 2});

    // This box is flat on y and lies inside the first one's range there, so y stays 1 to 2, while
    // x grows to -3 to 2 and z to 0 to 5.
    SMeshBuffer* second = newBufferWithBox(core::aabbox3df(-3, 1.5f, 0, 0, 1.5f, 5));
    mesh.addMeshBuffer(second);
    second->drop();
    mesh.recalculateBoundingBox();
    expectBox(mesh.getBoundingBox(), {-3, 1, 0}, {2, 2, 5});
}

TEST(AnimatedMesh, ForwardsToTheFirstFrameAndHoldsItsMeshes)
{
    SAnimatedMesh empty;
    EXPECT_EQ(empty.getFrameCount(), 0u);
    EXPECT_EQ(empty.getMesh(0), nullptr);
    EXPECT_EQ(empty.getMeshBufferCount(), 0u);
    EXPECT_EQ(empty.getMeshBuffer(0), nullptr);
    EXPECT_EQ(empty.getMeshBuffer(video::SMaterial()), nullptr);
    expectBox(empty.getBoundingBox(), {0, 0, 0}, {0, 0, 0});

    SMesh* mesh = new SMesh();
    SMeshBuffer* buffer = newBufferWithBox(core::aabbox3df(-2, -2, -2, 3, 3, 3));
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    // The type is only stored and given back, so a number without a name will do.
    SAnimatedMesh* animated = new SAnimatedMesh(mesh, static_cast<E_ANIMATED_MESH_TYPE>(7));
    EXPECT_EQ(mesh->getReferenceCount(), 2);
    EXPECT_EQ(animated->getMeshType(), static_cast<E_ANIMATED_MESH_TYPE>(7));
    // The detail level and the frame range have no effect on which mesh is returned.
    EXPECT_EQ(animated->getMesh(0, 255, -1, -1), mesh);
    EXPECT_EQ(animated->getMeshBuffer(0), buffer);
    expectBox(animated->getBoundingBox(), {-2, -2, -2}, {3, 3, 3});
    animated->setMaterialFlag(video::EMF_WIREFRAME, true);
    EXPECT_TRUE(buffer->getMaterial().Wireframe);
    animated->drop();
    EXPECT_EQ(mesh->getReferenceCount(), 1);
    mesh->drop();
}

TEST(MaterialAssignment, CopiesTextureMatricesDeeply)
{
    video::SMaterial source;
    source.Layers[0].getTextureMatrix().setTranslation(core::vector3df(1, 2, 3));
    source.Shininess = 20.0f;
    video::SMaterial target;
    // Calling getTextureMatrix on a changeable layer creates a missing matrix, as the source shows
    // above, so presence has to be asked for with hasTextureMatrix.
    ASSERT_FALSE(target.Layers[0].hasTextureMatrix());
    target = source;
    ASSERT_TRUE(target.Layers[0].hasTextureMatrix());
    EXPECT_EQ(target.Layers[0].getTextureMatrix(), source.Layers[0].getTextureMatrix());
    EXPECT_EQ(target.Shininess, 20.0f);

    // The target must keep (1, 2, 3) after this. If the two shared one matrix, the change would
    // show in both.
    source.Layers[0].getTextureMatrix().setTranslation(core::vector3df(9, 9, 9));
    EXPECT_EQ(target.Layers[0].getTextureMatrix().getTranslation(), core::vector3df(1, 2, 3));

    target = video::SMaterial();
    EXPECT_FALSE(target.Layers[0].hasTextureMatrix())
        << "a source without matrix frees the target's";
}

} // namespace
