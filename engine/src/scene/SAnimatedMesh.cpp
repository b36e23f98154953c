/*
 * Keeps a list of meshes indexed by frame and holds a reference to each until destruction. Buffer
 * queries are answered from the first mesh alone, while material flags go to every mesh. Adding a
 * mesh leaves the bounding box as it was, so recalculateBoundingBox has to follow later additions.
 */
#include "SAnimatedMesh.h"

#include "joinBoxes.h"

namespace irr::scene
{

SAnimatedMesh::SAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) : Type(type)
{
    // addMesh skips a null mesh, which leaves the list empty and the box a single point at the
    // origin.
    addMesh(mesh);
    recalculateBoundingBox();
}

SAnimatedMesh::~SAnimatedMesh()
{
    for (IMesh* mesh : Meshes)
        mesh->drop();
}

u32 SAnimatedMesh::getMeshBufferCount() const
{
    return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount();
}

IMeshBuffer* SAnimatedMesh::getMeshBuffer(u32 nr) const
{
    return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(nr);
}

IMeshBuffer* SAnimatedMesh::getMeshBuffer(const video::SMaterial& material) const
{
    return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(material);
}

void SAnimatedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue)
{
    for (IMesh* mesh : Meshes)
        mesh->setMaterialFlag(flag, newValue);
}

IMesh* SAnimatedMesh::getMesh(s32 frame, s32, s32, s32)
{
    return Meshes.empty() ? nullptr : Meshes[static_cast<u32>(frame)];
}

void SAnimatedMesh::addMesh(IMesh* mesh)
{
    if (!mesh)
        return;
    mesh->grab();
    Meshes.push_back(mesh);
}

void SAnimatedMesh::recalculateBoundingBox()
{
    Box = joinBoxes(
        Meshes.size(), [&](u32 i) { return Meshes[i]->getBoundingBox(); },
        core::aabbox3df(0, 0, 0, 0, 0, 0));
}

} // namespace irr::scene
