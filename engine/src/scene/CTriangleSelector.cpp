/*
 * Copies the triangles of a mesh once, at construction, and hands them out transformed on request.
 * Reading goes through a small adapter that hides how a buffer stores its positions, so the
 * copying loop is the same for the different layouts. Queries leave the stored triangles unchanged
 * and read the node's transformation anew, so a moved node gives moved triangles. Later changes to
 * the mesh are not seen.
 */
#include "CTriangleSelector.h"

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "ISceneNode.h"
#include "S3DVertexComponentArrays.h"

#include <cstring>

namespace irr::scene
{

// Positions of a buffer, read either through the buffer or straight from the
// scene database's component arrays (three floats, or three 16-bit integers
// with a per-axis scale and offset).
namespace
{

// Chooses the way to read once, in the constructor, so that each position read costs just a test
// or two. It owns nothing and must not outlive the buffer.
class SPositionReader
{
public:
    explicit SPositionReader(const IMeshBuffer* buffer) : Buffer(buffer)
    {
        // Other vertex types leave Arrays null, which tells the methods below to read through the
        // buffer.
        if (buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
            return;
        Arrays = static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
        // A result of 0 means the accessor was filled. The 16-bit form is tried first, and floats
        // only if that fails, so at most one of the two flags is set.
        Shorts = Arrays && Arrays->getPositionAccessor(ShortPositions) == 0;
        PlainFloats = Arrays && !Shorts && Arrays->getPositionAccessor(FloatPositions) == 0;
    }

    // False when component arrays hold positions in neither form; get must not be called then.
    bool isReadable() const { return !Arrays || PlainFloats || Shorts; }

    core::vector3df get(u32 index) const
    {
        if (!Arrays)
            return Buffer->getPosition(index);
        return Shorts ? ShortPositions.getDequantized(index) : FloatPositions.get(index);
    }

private:
    const IMeshBuffer* Buffer;
    const video::S3DVertexComponentArrays* Arrays = nullptr;
    video::S3DVertexComponentArrays::SAccessorEx<core::vector3d, s16> ShortPositions;
    video::S3DVertexComponentArrays::SAccessorEx<core::vector3d, f32> FloatPositions;
    bool PlainFloats = false;
    bool Shorts = false;
};

} // namespace

// The list stays empty, so queries on such a selector report a count of zero.
CTriangleSelector::CTriangleSelector(const ISceneNode* node) : SceneNode(node) {}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node) : SceneNode(node)
{
    const u32 bufferCount = mesh->getMeshBufferCount();
    u32 indexTotal = 0;
    for (u32 b = 0; b < bufferCount; ++b)
        indexTotal += mesh->getMeshBuffer(b)->getIndexCount();
    // An upper bound that spares the list from growing in the loop. Buffers of 7 and 8 indices
    // reserve 15 / 3 = 5 places, of which 2 + 2 = 4 are filled.
    Triangles.reallocate(indexTotal / 3);
    for (u32 b = 0; b < bufferCount; ++b)
        addBuffer(mesh->getMeshBuffer(b));
}

void CTriangleSelector::addBuffer(const IMeshBuffer* buffer)
{
    const SPositionReader positions(buffer);
    // A buffer in an unknown position format adds no triangles; the other buffers of the mesh are
    // still read.
    if (!positions.isReadable())
        return;
    const u16* indices = buffer->getIndices();
    // A trailing partial triangle would read indices past the buffer's end.
    const u32 count = buffer->getIndexCount() / 3 * 3;
    // With 7 indices the count is 6, giving two triangles. Indices 4, 5, 6 are stored as the
    // corners 6, 5, 4.
    for (u32 j = 0; j < count; j += 3)
        Triangles.push_back(core::triangle3df(positions.get(indices[j + 2]),
                                              positions.get(indices[j + 1]),
                                              positions.get(indices[j])));
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::matrix4* transform) const
{
    s32 count = getTriangleCount();
    // The caller's array sets the limit: of 12 triangles an array of 5 gets the first 5. A
    // negative size ends as zero, and nothing is written.
    if (count > arraySize)
        count = arraySize;
    if (count < 0)
        count = 0;
    // With neither a transform nor a node this stays the identity, and the stored triangles come
    // out as they are.
    core::matrix4 matrix = transform ? *transform : core::matrix4();
    if (SceneNode)
        matrix *= SceneNode->getAbsoluteTransformation();
    for (s32 i = 0; i < count; ++i)
    {
        const core::triangle3df& stored = Triangles[static_cast<u32>(i)];
        core::triangle3df& out = triangles[i];
        // Writes to the caller's triangle and leaves the stored one in local space for the next
        // query.
        matrix.transformVect(out.pointA, stored.pointA);
        matrix.transformVect(out.pointB, stored.pointB);
        matrix.transformVect(out.pointC, stored.pointC);
    }
    // The number written, which may be less than getTriangleCount when the array was too small.
    outTriangleCount = count;
}

// The array should have room for getTriangleCount entries, since the box does not shorten the
// result.
void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::aabbox3df&,
                                     const core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::line3df&,
                                     const core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

} // namespace irr::scene
