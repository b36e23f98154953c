/*
 * Stores the references of a buffer that owns no data, and lets them be swapped for another set
 * while the object stays the same.
 */
#include "CColladaMeshBufferRef.h"

namespace irr::scene
{

CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial* material,
                                             video::S3DVertexComponentArrays* arrays,
                                             u32 vertexCount, u16* indices, u32 indexCount,
                                             const core::aabbox3df* box)
    : Material(material), Arrays(arrays), VertexCount(vertexCount), Indices(indices),
      IndexCount(indexCount), Box(box)
{
}

void CColladaMeshBufferRef::setReferences(video::SMaterial* material,
                                          video::S3DVertexComponentArrays* arrays, u32 vertexCount,
                                          u16* indices, u32 indexCount, const core::aabbox3df* box)
{
    Material = material;
    Arrays = arrays;
    VertexCount = vertexCount;
    Indices = indices;
    IndexCount = indexCount;
    Box = box;
    // Change counters tell a holder of hardware copies that its data is stale, so both rise even
    // if the new pointers equal the old ones.
    ++State.VertexChange;
    ++State.IndexChange;
}

} // namespace irr::scene
