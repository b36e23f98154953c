// The node that draws a skinned mesh. Skinned vertices are already in world
// space: it draws them under the identity, into a block of the scratch heap
// lent to the mesh for the one draw.
#pragma once

#include "CColladaMeshSceneNode.h"
#include "IColladaSkinnedMesh.h"

namespace irr::collada
{

class CSkinnedMeshSceneNode : public scene::CColladaMeshSceneNode
{
public:
    CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root, const SNode& record,
                          s32 id, const core::vector3df& position, const core::quaternion& rotation,
                          const core::vector3df& scale);

    void render() override;
    // The joints' box is already in world space.
    const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }

private:
    core::matrix4 worldTransform(const scene::IColladaSkinnedMesh& mesh) const;
};

} // namespace irr::collada
