/*
 * Edits meshes in place or builds new ones from them, buffer by buffer. In-place methods walk the
 * buffers with forEachBuffer, and scale and transform then rebuild the mesh box from the refreshed
 * buffer boxes. Methods that derive a new mesh go through buildMeshPerBuffer, which asks a builder
 * for one new buffer per source buffer. Code that needs the concrete vertex layout reaches it
 * through visitVertexRecord, while the rest uses the buffer's accessors and so doesn't depend on
 * the vertex type.
 */
#include "CMeshManipulator.h"

#include "CMeshBuffer.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "irrMemory.h"
#include "joinBoxes.h"
#include "os.h"

#include <cmath>
#include <type_traits>

namespace irr::scene
{

// Runs visit.template operator()<T>() with the record type T that the vertex
// type names; false for vertices that are not stored as records.
template <class Visitor> static bool visitVertexRecord(video::E_VERTEX_TYPE type, Visitor&& visit)
{
    switch (type)
    {
    case video::EVT_STANDARD:
        visit.template operator()<video::S3DVertex>();
        return true;
    case video::EVT_2TCOORDS:
        visit.template operator()<video::S3DVertex2TCoords>();
        return true;
    case video::EVT_TANGENTS:
        visit.template operator()<video::S3DVertexTangents>();
        return true;
    // The visitor isn't run here, so callers give their result a starting value that stands for
    // this case, such as a null buffer or a white colour.
    case video::EVT_COMPONENT_ARRAYS:
        break;
    }
    return false;
}

// Calls visit with every buffer of the mesh, first to last.
template <class Visitor> static void forEachBuffer(IMesh* mesh, Visitor&& visit)
{
    if (!mesh)
        return;
    // Read once before the loop, so visit must not add or remove buffers.
    const u32 bufferCount = mesh->getMeshBufferCount();
    for (u32 b = 0; b < bufferCount; ++b)
        visit(mesh->getMeshBuffer(b));
}

// Every vertex colour becomes (colour & keep) | bits.
static void paintVertices(IMesh* mesh, u32 keep, u32 bits)
{
    forEachBuffer(mesh,
                  [&](IMeshBuffer* buffer)
                  {
                      void* storage = buffer->getVertices();
                      const u32 count = buffer->getVertexCount();
                      // The result is ignored: buffers without vertex records simply keep their
                      // colours.
                      visitVertexRecord(buffer->getVertexType(),
                                        [&]<class T>()
                                        {
                                            T* vertices = static_cast<T*>(storage);
                                            for (u32 i = 0; i < count; ++i)
                                                vertices[i].Color.color =
                                                    (vertices[i].Color.color & keep) | bits;
                                        });
                  });
}

static core::vector3df faceNormal(const core::vector3df& p1, const core::vector3df& p2,
                                  const core::vector3df& p3)
{
    // The order of the factors sets the side: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1), and
    // swapping two corners turns the normal round.
    core::vector3df normal = (p3 - p1).crossProduct(p2 - p1);
    return normal.normalize();
}

// The angle at the corner between the two other corners, by the law of cosines.
static f32 cornerAngle(const core::vector3df& corner, const core::vector3df& a,
                       const core::vector3df& b)
{
    // Squared lengths suffice, with a single root for the product of the two sides. For sides of 1
    // and 1 with a squared opposite side of 2 the quotient is (1 + 1 - 2) / 2 = 0, a right angle.
    const f32 toA = corner.getDistanceFromSQ(a);
    const f32 toB = corner.getDistanceFromSQ(b);
    const f32 opposite = a.getDistanceFromSQ(b);
    const f32 denominator = 2.0f * std::sqrt(toA * toB);
    // A corner that coincides with a neighbour has no angle; weight 0 keeps a division by zero out
    // of the summed normals.
    if (denominator == 0.0f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos gives no number.
    return std::acos(core::clamp((toA + toB - opposite) / denominator, -1.0f, 1.0f));
}

static core::aabbox3df boxOfPositions(const IMeshBuffer* buffer)
{
    const u32 count = buffer->getVertexCount();
    if (count == 0)
        return core::aabbox3df(-1, -1, -1, 1, 1, 1);
    // Starts at the first vertex and not at the origin, which would otherwise be drawn into the
    // box of a mesh lying away from it.
    core::aabbox3df box(buffer->getPosition(0));
    for (u32 i = 1; i < count; ++i)
        box.addInternalPoint(buffer->getPosition(i));
    return box;
}

// Joins the boxes stored in the buffers without looking at vertices, so those must be up to date
// first.
static core::aabbox3df boxOfBuffers(const IMesh* mesh)
{
    return joinBoxes(
        mesh->getMeshBufferCount(), [&](u32 i) { return mesh->getMeshBuffer(i)->getBoundingBox(); },
        core::aabbox3df(-1, -1, -1, 1, 1, 1));
}

// The four fields every buffer answers, with the colour from the vertex
// records where the buffer stores them.
static video::S3DVertex readVertex(const IMeshBuffer* buffer, u32 index)
{
    // White stays for buffers without vertex records.
    video::SColor color = 0xFFFFFFFF;
    const void* storage = buffer->getVertices();
    visitVertexRecord(buffer->getVertexType(),
                      [&]<class T>() { color = static_cast<const T*>(storage)[index].Color; });
    return video::S3DVertex(buffer->getPosition(index), buffer->getNormal(index), color,
                            buffer->getTCoords(index, 0));
}

template <class T> static void copyMaterialAndBox(const IMeshBuffer* source, CMeshBuffer<T>* target)
{
    // Copied and not recomputed: the builders using this take their positions unchanged from the
    // source, so a box that encloses the source encloses the result.
    target->Material = source->getMaterial();
    target->BoundingBox = source->getBoundingBox();
}

// A new mesh with the source's box and, for every source buffer, the buffer
// that build makes of it (none when build returns null).
template <class Builder> static SMesh* buildMeshPerBuffer(IMesh* mesh, Builder&& build)
{
    // The mesh must not be null, since its box is read at the end; the create methods check that
    // beforehand. A builder that returns null leaves its buffer out, so later buffers get lower
    // numbers than in the source.
    SMesh* result = new (EMH_DEFAULT) SMesh();
    forEachBuffer(mesh,
                  [&](const IMeshBuffer* source)
                  {
                      if (IMeshBuffer* buffer = build(source))
                      {
                          result->addMeshBuffer(buffer);
                          // The builder hands over its creation reference, and after addMeshBuffer
                          // the mesh holds its own.
                          buffer->drop();
                      }
                  });
    result->BoundingBox = mesh->getBoundingBox();
    return result;
}

// A buffer with one vertex per source index, made by vertexAt from that
// index, and the indices 0, 1, 2 and so on.
template <class T, class Maker>
static CMeshBuffer<T>* spreadByIndex(const IMeshBuffer* source, Maker&& vertexAt)
{
    // Undoes vertex sharing: a quad with 4 vertices and the indices 0, 1, 2, 0, 2, 3 becomes 6
    // vertices with the indices 0 to 5. Triangle t then occupies vertices 3t to 3t + 2, which
    // createMeshWithTangents relies on.
    auto* buffer = new (EMH_DEFAULT) CMeshBuffer<T>();
    copyMaterialAndBox(source, buffer);
    const u16* indices = source->getIndices();
    const u32 indexCount = source->getIndexCount();
    buffer->Vertices.reallocate(indexCount);
    buffer->Indices.reallocate(indexCount);
    for (u32 i = 0; i < indexCount; ++i)
    {
        buffer->Vertices.push_back(vertexAt(indices[i]));
        buffer->Indices.push_back(static_cast<u16>(i));
    }
    return buffer;
}

void CMeshManipulator::flipSurfaces(IMesh* mesh) const
{
    forEachBuffer(mesh,
                  [](IMeshBuffer* buffer)
                  {
                      u16* indices = buffer->getIndices();
                      const u32 count = buffer->getIndexCount();
                      // Swapping two corners reverses the winding. Stored normals stay as they
                      // are. The form i + 2 < count also skips an incomplete last triangle and
                      // doesn't wrap for counts below 2, as count - 2 would.
                      for (u32 i = 0; i + 2 < count; i += 3)
                      {
                          const u16 second = indices[i + 1];
                          indices[i + 1] = indices[i + 2];
                          indices[i + 2] = second;
                      }
                  });
}

void CMeshManipulator::setVertexColorAlpha(IMesh* mesh, s32 alpha) const
{
    // Only the low 8 bits of alpha count: 128 gives 0x80000000, 256 gives 0 and -1 gives 255. The
    // mask keeps red, green and blue.
    paintVertices(mesh, 0x00FFFFFF, (static_cast<u32>(alpha) & 0xFF) << 24);
}

void CMeshManipulator::setVertexColors(IMesh* mesh, video::SColor color) const
{
    paintVertices(mesh, 0, color.color);
}

void CMeshManipulator::recalculateNormals(IMesh* mesh, bool smooth, bool angleWeighted) const
{
    forEachBuffer(mesh,
                  [&](IMeshBuffer* buffer) { recalculateNormals(buffer, smooth, angleWeighted); });
}

// Smooth mode clears the normals, adds each triangle's normal to its three corners and normalises
// the sums. Flat mode writes the triangle's normal straight into its corners, so a vertex shared
// by several triangles ends up with that of the last one; createMeshUniquePrimitives yields a mesh
// without such sharing. The angleWeighted flag has no effect in flat mode.
void CMeshManipulator::recalculateNormals(IMeshBuffer* buffer, bool smooth,
                                          bool angleWeighted) const
{
    if (!buffer)
        return;
    const u32 vertexCount = buffer->getVertexCount();
    const u16* indices = buffer->getIndices();
    const u32 indexCount = buffer->getIndexCount();
    if (smooth)
    {
        // The loop below only adds, so old normals would otherwise leak into the sums.
        for (u32 i = 0; i < vertexCount; ++i)
            buffer->getNormal(i).set(0, 0, 0);
    }
    for (u32 i = 0; i + 2 < indexCount; i += 3)
    {
        const u16 corner[3] = {indices[i], indices[i + 1], indices[i + 2]};
        const core::vector3df p1 = buffer->getPosition(corner[0]);
        const core::vector3df p2 = buffer->getPosition(corner[1]);
        const core::vector3df p3 = buffer->getPosition(corner[2]);
        const core::vector3df normal = faceNormal(p1, p2, p3);
        if (!smooth)
        {
            for (u16 index : corner)
                buffer->getNormal(index) = normal;
            continue;
        }
        f32 weights[3] = {1.0f, 1.0f, 1.0f};
        if (angleWeighted)
        {
            // Weighting by angle makes the result independent of how a face is split. Where the
            // diagonal of a square face meets a cube's corner, its two triangles count 45 degrees
            // each, together the 90 of an undivided face; with equal weights that face would count
            // double.
            weights[0] = cornerAngle(p1, p2, p3);
            weights[1] = cornerAngle(p2, p3, p1);
            weights[2] = cornerAngle(p3, p1, p2);
        }
        for (u32 k = 0; k < 3; ++k)
            buffer->getNormal(corner[k]) += normal * weights[k];
    }
    if (smooth)
    {
        for (u32 i = 0; i < vertexCount; ++i)
            buffer->getNormal(i).normalize();
    }
}

void CMeshManipulator::scale(IMesh* mesh, const core::vector3df& factor) const
{
    if (!mesh)
        return;
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { scale(buffer, factor); });
    // Must follow the buffers, whose boxes have just been renewed.
    mesh->setBoundingBox(boxOfBuffers(mesh));
}

void CMeshManipulator::scale(IMeshBuffer* buffer, const core::vector3df& factor) const
{
    if (!buffer)
        return;
    const u32 count = buffer->getVertexCount();
    for (u32 i = 0; i < count; ++i)
        buffer->getPosition(i) *= factor;
    // Recomputed from the vertices, because scaling the old corners by a negative factor would
    // swap minimum and maximum. Only positions were multiplied; normals keep their values.
    buffer->setBoundingBox(boxOfPositions(buffer));
}

void CMeshManipulator::scaleMesh(IMesh* mesh, const core::vector3df& factor) const
{
    scale(mesh, factor);
}

void CMeshManipulator::scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level) const
{
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { scaleTCoords(buffer, factor, level); });
}

void CMeshManipulator::scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor,
                                    u32 level) const
{
    if (!buffer)
        return;
    const u32 count = buffer->getVertexCount();
    // Levels count from 1: level 1 is the first coordinate pair, higher levels mean the second
    // pair and apply only to buffers that store one, and level 0 changes nothing.
    if (level == 1)
    {
        for (u32 i = 0; i < count; ++i)
            buffer->getTCoords(i, 0) = buffer->getTCoords(i, 0) * factor;
    }
    else if (level > 1 && buffer->getVertexType() == video::EVT_2TCOORDS)
    {
        auto* vertices = static_cast<video::S3DVertex2TCoords*>(buffer->getVertices());
        for (u32 i = 0; i < count; ++i)
            vertices[i].TexCoord2 = vertices[i].TexCoord2 * factor;
    }
}

void CMeshManipulator::transform(IMesh* mesh, const core::matrix4& matrix) const
{
    if (!mesh)
        return;
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { transform(buffer, matrix); });
    mesh->setBoundingBox(boxOfBuffers(mesh));
}

void CMeshManipulator::transform(IMeshBuffer* buffer, const core::matrix4& matrix) const
{
    // An empty buffer keeps its present box here, whereas scale gives it the default box from -1
    // to 1.
    if (!buffer || buffer->getVertexCount() == 0)
        return;
    const u32 count = buffer->getVertexCount();
    for (u32 i = 0; i < count; ++i)
    {
        matrix.transformVect(buffer->getPosition(i));
        core::vector3df& normal = buffer->getNormal(i);
        // Normals are directions, so they get the matrix without its translation; its scale still
        // applies, which the normalisation then removes.
        matrix.rotateVect(normal);
        normal.normalize();
    }
    buffer->setBoundingBox(boxOfPositions(buffer));
}

void CMeshManipulator::transformMesh(IMesh* mesh, const core::matrix4& matrix) const
{
    transform(mesh, matrix);
}

SMesh* CMeshManipulator::createMeshCopy(IMesh* mesh) const
{
    if (!mesh)
        return nullptr;
    return buildMeshPerBuffer(
        mesh,
        [](const IMeshBuffer* source)
        {
            // Stays null for a buffer without vertex records, which is then left out of the copy.
            IMeshBuffer* copy = nullptr;
            visitVertexRecord(source->getVertexType(),
                              [&]<class T>()
                              {
                                  auto* buffer = new (EMH_DEFAULT) CMeshBuffer<T>();
                                  copyMaterialAndBox(source, buffer);
                                  const u32 vertexCount = source->getVertexCount();
                                  const T* vertices = static_cast<const T*>(source->getVertices());
                                  buffer->Vertices.reallocate(vertexCount);
                                  for (u32 i = 0; i < vertexCount; ++i)
                                      buffer->Vertices.push_back(vertices[i]);
                                  const u32 indexCount = source->getIndexCount();
                                  const u16* indices = source->getIndices();
                                  buffer->Indices.reallocate(indexCount);
                                  for (u32 i = 0; i < indexCount; ++i)
                                      buffer->Indices.push_back(indices[i]);
                                  // Mapping hints and change counters are carried over only here;
                                  // the other builders take just material and box from the source.
                                  buffer->MappingHint_Vertex =
                                      source->getHardwareMappingHint_Vertex();
                                  buffer->MappingHint_Index =
                                      source->getHardwareMappingHint_Index();
                                  buffer->ChangedID_Vertex = source->getChangedID_Vertex();
                                  buffer->ChangedID_Index = source->getChangedID_Index();
                                  copy = buffer;
                              });
            return copy;
        });
}

void CMeshManipulator::makePlanarTextureMapping(IMesh* mesh, f32 resolution) const
{
    forEachBuffer(mesh,
                  [&](IMeshBuffer* buffer)
                  {
                      const u16* indices = buffer->getIndices();
                      const u32 indexCount = buffer->getIndexCount();
                      for (u32 i = 0; i + 2 < indexCount; i += 3)
                      {
                          const core::vector3df normal = faceNormal(
                              buffer->getPosition(indices[i]), buffer->getPosition(indices[i + 1]),
                              buffer->getPosition(indices[i + 2]));
                          const f32 x = std::fabs(normal.X);
                          const f32 y = std::fabs(normal.Y);
                          const f32 z = std::fabs(normal.Z);
                          for (u32 k = 0; k < 3; ++k)
                          {
                              const core::vector3df& p = buffer->getPosition(indices[i + k]);
                              core::vector2df& coords = buffer->getTCoords(indices[i + k], 0);
                              // Projects along the axis the face points to most. For a normal of
                              // (0,1,0), a resolution of 0.5 and the point (2,5,3) the coordinates
                              // are (1, 1.5). When no single component is largest, the X and Y
                              // projection applies. A vertex shared by triangles with different
                              // projections keeps the coordinates of the last one.
                              if (x > y && x > z)
                                  coords.set(p.Y * resolution, p.Z * resolution);
                              else if (y > x && y > z)
                                  coords.set(p.X * resolution, p.Z * resolution);
                              else
                                  coords.set(p.X * resolution, p.Y * resolution);
                          }
                      }
                  });
}

// Writes the triangle's tangent frame into its three corners; triangles with
// two corners in one place have none.
static void setTriangleFrame(video::S3DVertexTangents* corner, bool withNormal)
{
    const core::vector3df& p0 = corner[0].Position;
    const core::vector3df& p1 = corner[1].Position;
    const core::vector3df& p2 = corner[2].Position;
    // Without this test the edges could have no length and so no direction; the corners keep the
    // tangent and binormal they came with.
    if (p0.equals(p1) || p1.equals(p2) || p0.equals(p2))
        return;
    core::vector3df normal;
    core::vector3df tangent;
    core::vector3df binormal;
    CMeshManipulator::calculateTangents(normal, tangent, binormal, p0, p1, p2, corner[0].TexCoord,
                                        corner[1].TexCoord, corner[2].TexCoord);
    for (u32 k = 0; k < 3; ++k)
    {
        // Otherwise the normal read from the source stays, and only tangent and binormal are new.
        if (withNormal)
            corner[k].Normal = normal;
        corner[k].Tangent = tangent;
        corner[k].Binormal = binormal;
    }
}

// Each vertex of the result belongs to exactly one triangle, so a smooth
// frame and an angle-weighted one come out as the triangle's own frame.
IMesh* CMeshManipulator::createMeshWithTangents(IMesh* mesh, bool recalculateNormals, bool,
                                                bool) const
{
    if (!mesh)
        return nullptr;
    return buildMeshPerBuffer(
        mesh,
        [&](const IMeshBuffer* source)
        {
            // readVertex works through the accessors, so source buffers of any vertex type are
            // accepted. Tangent and binormal start empty and are filled per triangle below.
            SMeshBufferTangents* buffer = spreadByIndex<video::S3DVertexTangents>(
                source, [&](u16 index)
                { return video::S3DVertexTangents(readVertex(source, index), {}, {}); });
            const u32 count = buffer->getVertexCount();
            // Steps through the vertices directly, as spreadByIndex has laid them out in triangle
            // order.
            for (u32 i = 0; i + 2 < count; i += 3)
                setTriangleFrame(&buffer->Vertices[i], recalculateNormals);
            return buffer;
        });
}

IMesh* CMeshManipulator::createMeshWith2TCoords(IMesh* mesh) const
{
    if (!mesh)
        return nullptr;
    return buildMeshPerBuffer(
        mesh,
        [](const IMeshBuffer* source)
        {
            const bool hasSecondPair = source->getVertexType() == video::EVT_2TCOORDS;
            // This cast holds only for buffers of the two-coordinate type, so records may be read
            // only when hasSecondPair is set. For the others the first pair is repeated as the
            // second.
            const auto* records =
                static_cast<const video::S3DVertex2TCoords*>(source->getVertices());
            return spreadByIndex<video::S3DVertex2TCoords>(
                source,
                [&](u16 index)
                {
                    const video::S3DVertex vertex = readVertex(source, index);
                    return video::S3DVertex2TCoords(vertex, hasSecondPair ? records[index].TexCoord2
                                                                          : vertex.TexCoord);
                });
        });
}

IMesh* CMeshManipulator::createMeshUniquePrimitives(IMesh* mesh) const
{
    if (!mesh)
        return nullptr;
    return buildMeshPerBuffer(
        mesh,
        [](const IMeshBuffer* source)
        {
            IMeshBuffer* spread = nullptr;
            visitVertexRecord(source->getVertexType(),
                              [&]<class T>()
                              {
                                  const T* vertices = static_cast<const T*>(source->getVertices());
                                  // Keeps the source's record type with all its fields, unlike the
                                  // two builders above, which convert to a fixed one.
                                  spread = spreadByIndex<T>(source, [&](u16 index)
                                                            { return vertices[index]; });
                              });
            return spread;
        });
}

static bool within(f32 a, f32 b, f32 tolerance)
{
    // Both limits are included.
    return a + tolerance >= b && a - tolerance <= b;
}

static bool within(const core::vector3df& a, const core::vector3df& b, f32 tolerance)
{
    // Tested per axis, not by distance: with a tolerance of 1, an offset of 0.9 on all three axes
    // passes although the points are about 1.56 apart.
    return within(a.X, b.X, tolerance) && within(a.Y, b.Y, tolerance) &&
           within(a.Z, b.Z, tolerance);
}

static bool within(const core::vector2df& a, const core::vector2df& b, f32 tolerance)
{
    return within(a.X, b.X, tolerance) && within(a.Y, b.Y, tolerance);
}

template <class T> static bool isWeldable(const T& a, const T& b, f32 tolerance)
{
    // The caller's tolerance covers positions and normals only. Texture coordinates must agree up
    // to rounding and colours exactly, so that vertices along a texture seam or a colour edge stay
    // apart.
    if (!within(a.Position, b.Position, tolerance) || !within(a.Normal, b.Normal, tolerance) ||
        !within(a.TexCoord, b.TexCoord, core::ROUNDING_ERROR_f32) || a.Color != b.Color)
        return false;
    // Fields that only some record types have are compared only for those types; constexpr keeps
    // the access from being compiled for the others.
    if constexpr (std::is_same_v<T, video::S3DVertex2TCoords>)
        return within(a.TexCoord2, b.TexCoord2, core::ROUNDING_ERROR_f32);
    else if constexpr (std::is_same_v<T, video::S3DVertexTangents>)
        return within(a.Tangent, b.Tangent, tolerance) && within(a.Binormal, b.Binormal, tolerance);
    else
        return true;
}

// Each vertex is replaced by the first kept one it matches, or kept.
template <class T> static CMeshBuffer<T>* weldBuffer(const IMeshBuffer* source, f32 tolerance)
{
    auto* buffer = new (EMH_DEFAULT) CMeshBuffer<T>();
    copyMaterialAndBox(source, buffer);
    const T* vertices = static_cast<const T*>(source->getVertices());
    const u32 vertexCount = source->getVertexCount();
    // Maps an old vertex number to its new one. It is filled in vertex order, so entry i belongs
    // to source vertex i.
    core::array<u16> replacement(vertexCount);
    for (u32 i = 0; i < vertexCount; ++i)
    {
        u32 kept = 0;
        // Compares with kept vertices only, so matches don't chain: at 0, 0.8 and 1.6 with a
        // tolerance of 1, the second joins the first, while the third is kept as it is too far
        // from 0. The search is linear, so the cost can grow with the square of the vertex count.
        while (kept < buffer->Vertices.size() &&
               !isWeldable(buffer->Vertices[kept], vertices[i], tolerance))
            ++kept;
        // The search stopped at the old size, which is precisely the index the appended vertex
        // receives.
        if (kept == buffer->Vertices.size())
            buffer->Vertices.push_back(vertices[i]);
        replacement.push_back(static_cast<u16>(kept));
    }
    const u16* indices = source->getIndices();
    const u32 indexCount = source->getIndexCount();
    buffer->Indices.reallocate(indexCount);
    // The index count stays the same: a triangle whose corners were merged remains, with repeated
    // indices.
    for (u32 i = 0; i < indexCount; ++i)
        buffer->Indices.push_back(replacement[indices[i]]);
    return buffer;
}

IMesh* CMeshManipulator::createMeshWelded(IMesh* mesh, f32 tolerance) const
{
    if (!mesh)
        return nullptr;
    return buildMeshPerBuffer(
        mesh,
        [&](const IMeshBuffer* source)
        {
            IMeshBuffer* welded = nullptr;
            // Unsupported buffers are logged and left out, while the rest of the mesh is still
            // welded.
            if (!visitVertexRecord(source->getVertexType(),
                                   [&]<class T>() { welded = weldBuffer<T>(source, tolerance); }))
                os::Printer::log("Cannot create welded mesh, vertex type unsupported", ELL_ERROR);
            return welded;
        });
}

s32 CMeshManipulator::getPolyCount(IMesh* mesh) const
{
    s32 triangles = 0;
    // Rounded down per buffer, so leftover indices don't add up across buffers: 4 and 5 indices
    // make 1 + 1 = 2 triangles, not 3. A null mesh gives 0.
    forEachBuffer(mesh, [&](const IMeshBuffer* buffer)
                  { triangles += static_cast<s32>(buffer->getIndexCount() / 3); });
    return triangles;
}

s32 CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const
{
    if (!mesh || mesh->getFrameCount() == 0)
        return 0;
    // Only frame 0 is counted, taken as representative of the animation.
    return getPolyCount(mesh->getMesh(0, 255, -1, -1));
}

IAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const
{
    return new (EMH_DEFAULT) SAnimatedMesh(mesh, type);
}

// Solves edge = du * tangent + dv * binormal for the two edges from v0. With v1 - v0 = (1,0,0), v2
// - v0 = (0,1,0) and texture steps (1,0) and (0,1), the determinant is 1, the tangent (1,0,0), the
// binormal (0,1,0) and the normal (0,0,-1), on the same side as faceNormal puts it.
void CMeshManipulator::calculateTangents(core::vector3df& normal, core::vector3df& tangent,
                                         core::vector3df& binormal, const core::vector3df& v0,
                                         const core::vector3df& v1, const core::vector3df& v2,
                                         const core::vector2df& tc0, const core::vector2df& tc1,
                                         const core::vector2df& tc2)
{
    const core::vector3df edge1 = v1 - v0;
    const core::vector3df edge2 = v2 - v0;
    normal = edge2.crossProduct(edge1);
    normal.normalize();
    const f32 du1 = tc1.X - tc0.X;
    const f32 dv1 = tc1.Y - tc0.Y;
    const f32 du2 = tc2.X - tc0.X;
    const f32 dv2 = tc2.Y - tc0.Y;
    const f32 area = du1 * dv2 - du2 * dv1;
    if (area == 0.0f)
    {
        // Texture coordinates without extent give no direction: any frame
        // in the triangle's plane will do.
        tangent = edge1;
        tangent.normalize();
        // This order of factors agrees with the regular case: tangent (1,0,0) and normal (0,0,-1)
        // again give (0,1,0).
        binormal = tangent.crossProduct(normal);
        binormal.normalize();
        return;
    }
    // The magnitude disappears in the normalisation, but the sign matters: a mirrored texture has
    // a negative determinant, which turns both directions round.
    const f32 inverse = 1.0f / area;
    tangent = (edge1 * dv2 - edge2 * dv1) * inverse;
    tangent.normalize();
    binormal = (edge2 * du1 - edge1 * du2) * inverse;
    binormal.normalize();
}

IMeshManipulator* createMeshManipulator()
{
    // The caller receives the creation reference.
    return new (EMH_DEFAULT) CMeshManipulator();
}

} // namespace irr::scene
