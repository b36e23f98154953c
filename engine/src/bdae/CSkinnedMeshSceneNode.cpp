/*
 * Draws a skinned mesh with scratch memory borrowed for a single render call. The call picks the
 * world matrix, points the mesh's render arrays at the block and lets the mesh prepare them, then
 * draws the buffers whose material belongs to the current pass. At the end the block is released
 * and the arrays point to the mesh's output data again, so the block must not be used after render
 * returns.
 */
#include "CSkinnedMeshSceneNode.h"

#include "CMaterial.h"
#include "IColladaSkinnedMesh.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "processBuffer.h"

namespace irr::collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root,
                                             const SNode& record, s32 id,
                                             const core::vector3df& position,
                                             const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : CColladaMeshSceneNode(mesh, root, record, id, position, rotation, scale)
{
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

// Skinned vertices and a mesh with its own buffer are drawn under the identity. Otherwise the
// node's transformation applies, combined with the bind shape if the mesh is of the skinned kind
// and has one; when the node's matrix is the identity, the bind shape alone is the result.
core::matrix4 CSkinnedMeshSceneNode::worldTransform(const scene::IColladaSkinnedMesh& mesh) const
{
    if (mesh.isSkinningEnabled() || mesh.hasOwnBuffer())
        return core::matrix4();
    const core::matrix4* bindShape =
        mesh.getType() == scene::IColladaMesh::EK_SKINNED ? mesh.getBindShape() : nullptr;
    if (!bindShape)
        return AbsoluteTransformation;
    if (AbsoluteTransformation.getDefinitelyIdentityMatrix())
        return *bindShape;
    core::matrix4 world;
    AbsoluteTransformation.mult34(*bindShape, world);
    return world;
}

void CSkinnedMeshSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // Null both for a missing mesh and for one of another kind; in either case nothing is drawn.
    auto* mesh = dynamic_cast<scene::IColladaSkinnedMesh*>(Mesh);
    if (!driver || !mesh)
        return;
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == scene::ESNRP_TRANSPARENT;
    driver->setTransform(video::ETS_WORLD, worldTransform(*mesh));

    video::S3DVertexComponentArrays& render = mesh->getRenderArrays();
    const video::S3DVertexComponentArrays& output = mesh->getOutputArrays();
    f32* block = nullptr;
    if (mesh->isSkinningEnabled() && !mesh->hasOwnBuffer())
    {
        const bool normals = mesh->hasSkinnedNormals();
        // A position takes 12 bytes and a normal 12 more, so 100 vertices need 1200 or 2400. The
        // product is 64-bit so that a huge count cannot wrap around and slip under the limit
        // below, which is what an s32 size can hold.
        const u64 bytes = u64(mesh->getSkinnedVertexCount()) * (normals ? 24 : 12);
        // A heap without room leaves the pointers null: the source buffers
        // are drawn in their bind pose.
        block = bytes <= 0x7fffffff ? allocProcessBuffer(static_cast<s32>(bytes)) : nullptr;
        if (block)
        {
            const u32 stride = normals ? 24 : 12;
            render.Position = {video::EVCT_PLAIN_FLOAT, block, stride};
            // Position and normal alternate in the block: the normal starts 3 floats, or 12 bytes,
            // into each 24-byte vertex.
            render.Normal.Data = normals ? block + 3 : nullptr;
            render.Normal.Stride = stride;
            if (normals)
                render.Normal.Type = video::EVCT_PLAIN_FLOAT;
            // Must follow the assignments above, so that the mesh finds the block in its render
            // arrays when it prepares them.
            mesh->onPrepareBuffersForRendering(scene::IColladaMesh::EPBS_RENDER);
        }
    }

    const u32 count = mesh->getMeshBufferCount();
    for (u32 i = 0; i < count; ++i)
    {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        video::SMaterial* material = drawingMaterial(i, buffer);
        // A mesh can mix opaque and transparent materials; this test leaves each buffer to the one
        // pass that matches its material.
        if (!material || isTransparent(driver, *material) != transparentPass)
            continue;
        driver->setMaterial(*material);
        driver->drawMeshBuffer(buffer);
    }

    if (block)
        releaseProcessBuffer(block);
    // Without this the render arrays would keep pointing into the released block.
    render.Position.Data = output.Position.Data;
    render.Position.Stride = output.Position.Stride;
    render.Normal.Data = output.Normal.Data;
    render.Normal.Stride = output.Normal.Stride;
    // Puts the node's own matrix back, since drawing may have used the identity or the bind shape.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
}

} // namespace irr::collada
