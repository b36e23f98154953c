// One skinned figure assembled from several skinned meshes, the modules:
// their attributes and indices merged into one buffer drawn with one
// material, each module skinning its vertices into its slice.
#pragma once

#include "IColladaSkinnedMesh.h"
#include "irrArray.h"

#include <string>
#include <vector>

namespace irr::collada
{
class IRootSceneNode;
} // namespace irr::collada

namespace irr::scene
{

class CColladaMeshBufferRef;

class CColladaModularSkinnedMesh : public IColladaSkinnedMesh
{
public:
    // Merged indices are 16 bits.
    static constexpr u32 MaxVertices = 65536;

    // size above 0: a fixed block of that many bytes; 0: exactly what is
    // needed; below 0: grown when too small.
    CColladaModularSkinnedMesh(const collada::CColladaDatabase& database,
                               const collada::SController& controller,
                               collada::IRootSceneNode* root, s32 size, bool noOwnBuffer);
    ~CColladaModularSkinnedMesh() override;

    // 0 done, 1 the buffer cannot be allocated, 2 it does not fit the fixed
    // capacity, 3 too many vertices for 16-bit indices.
    s32 updateBuffer(bool noOwnBuffer);
    void setModuleCount(u32 count, bool update);
    void computeBoundingBox() const;
    // False when the modules merge into more vertices than indices reach.
    bool isValid(std::string* reason = nullptr) const;

    u32 getMeshBufferCount() const override { return Buffers.size(); }
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    using IColladaMesh::getMeshBuffer;
    const core::aabbox3df& getBoundingBox() const override;
    s32 getType() const override { return EK_MODULAR_SKIN; }
    void OnAnimate(u32 timeMs) override;
    void onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step) override;
    void skin() override;
    void setIsSkinningEnabled(bool enabled) override;
    u32 getSkinnedVertexCount() const override { return VertexCount; }
    bool hasSkinnedNormals() const override { return Render.Normal.Data != nullptr; }

    u32 getStride() const { return Stride; }
    const u8* getMergedBuffer() const { return Merged.empty() ? nullptr : Merged.data(); }
    u32 getIndexOffset() const { return IndexOffset; }
    IColladaSkinnedMesh* getModule(u32 i) const { return Modules[i]; }

private:
    core::array<IColladaSkinnedMesh*> Modules;
    core::array<CColladaMeshBufferRef*> Buffers;
    s32 Mode;
    std::vector<u8> Merged;
    u32 Capacity = 0;
    mutable core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
    mutable bool BoxDirty = true;
    u32 Stride = 0;
    u32 VertexCount = 0;
    u32 IndexOffset = 0;
    video::SMaterial* KeptMaterial = nullptr;
    bool TooLarge = false;
};

} // namespace irr::scene
