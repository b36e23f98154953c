// Skinned meshes of the binary scene database: a mesh whose vertices follow
// joint nodes, skinned on the CPU into arrays its node draws.
#pragma once

#include "IColladaMesh.h"
#include "S3DVertexComponentArrays.h"
#include "matrix4.h"

namespace irr::scene
{

class ISceneNode;

class IColladaSkinnedMesh : public IColladaMesh
{
public:
    using IColladaMesh::IColladaMesh;

    // Writes the skinned positions (and normals) to the render arrays.
    virtual void skin() = 0;
    virtual void setIsSkinningEnabled(bool enabled) { SkinningEnabled = enabled; }
    bool isSkinningEnabled() const { return SkinningEnabled; }
    // Looks the joints up under the node.
    virtual void attach(ISceneNode* skeletonRoot) { (void)skeletonRoot; }

    // The vertices that skinning writes, and whether it writes normals too:
    // what a lent buffer must hold.
    virtual u32 getSkinnedVertexCount() const = 0;
    virtual bool hasSkinnedNormals() const = 0;
    // The bind shape the node draws unskinned vertices under, or null.
    virtual const core::matrix4* getBindShape() const { return nullptr; }

    bool hasOwnBuffer() const { return Output.Position.Data != nullptr; }
    video::S3DVertexComponentArrays& getOutputArrays() { return Output; }
    video::S3DVertexComponentArrays& getRenderArrays() { return Render; }

protected:
    bool SkinningEnabled = true;
    // Where skinning results live when the mesh has a buffer of its own.
    video::S3DVertexComponentArrays Output;
    // What the buffers are drawn with.
    video::S3DVertexComponentArrays Render;
};

} // namespace irr::scene
