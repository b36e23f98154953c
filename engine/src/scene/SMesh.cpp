/*
 * Holds a counted reference to each of its mesh buffers and passes material flags on to all of
 * them. The bounding box is joined from the buffers' own boxes on request, so addMeshBuffer has to
 * be followed by recalculateBoundingBox.
 */
#include "SMesh.h"

#include "IMeshBuffer.h"
#include "SMaterial.h"
#include "joinBoxes.h"

namespace irr::scene
{

SMesh::~SMesh()
{
    for (IMeshBuffer* buffer : MeshBuffers)
        buffer->drop();
}

IMeshBuffer* SMesh::getMeshBuffer(const video::SMaterial& material) const
{
    // Searching from the back makes the last added buffer win when several share a material.
    // Testing i > 0 and reading i - 1 keeps the unsigned index from wrapping.
    for (u32 i = MeshBuffers.size(); i > 0; --i)
    {
        if (MeshBuffers[i - 1]->getMaterial() == material)
            return MeshBuffers[i - 1];
    }
    return nullptr;
}

void SMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue)
{
    for (IMeshBuffer* buffer : MeshBuffers)
        buffer->getMaterial().setFlag(flag, newValue);
}

void SMesh::addMeshBuffer(IMeshBuffer* buffer)
{
    if (!buffer)
        return;
    buffer->grab();
    MeshBuffers.push_back(buffer);
}

void SMesh::recalculateBoundingBox()
{
    BoundingBox = joinBoxes(
        MeshBuffers.size(), [&](u32 i) { return MeshBuffers[i]->getBoundingBox(); },
        core::aabbox3df(0, 0, 0, 0, 0, 0));
}

} // namespace irr::scene
