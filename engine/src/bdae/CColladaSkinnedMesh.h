// The mesh of a skin controller: its source mesh's vertices blended from
// joint matrices by weights, on the CPU. The joint palette is rebuilt at most
// once a frame; the output goes to a buffer of its own or to one lent for a
// draw.
#pragma once

#include "IColladaSkinnedMesh.h"
#include "irrArray.h"

#include <string>
#include <vector>

namespace irr::collada
{
class CMeshBufferProxy;
class IRootSceneNode;
} // namespace irr::collada

namespace irr::scene
{

class CColladaSkinnedMesh : public IColladaSkinnedMesh
{
public:
    struct SMatrixCacheEntry
    {
        core::matrix4 Matrix;
        // The joint node's absolute matrix; null when no node carries the joint.
        const core::matrix4* Joint = nullptr;
    };

    CColladaSkinnedMesh(const collada::CColladaDatabase& database,
                        const collada::SController& controller, collada::IRootSceneNode* root,
                        bool noOwnBuffer);
    ~CColladaSkinnedMesh() override;

    // False, with the reason, when the skin's data or source does not fit.
    bool isValid(std::string* reason = nullptr) const;

    u32 getMeshBufferCount() const override;
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    using IColladaMesh::getMeshBuffer;
    const core::aabbox3df& getBoundingBox() const override;
    s32 getType() const override { return EK_SKINNED; }
    void OnAnimate(u32 timeMs) override;
    void onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step) override;
    void skin() override;
    void setIsSkinningEnabled(bool enabled) override;
    void attach(ISceneNode* skeletonRoot) override;
    u32 getSkinnedVertexCount() const override;
    bool hasSkinnedNormals() const override;
    const core::matrix4* getBindShape() const override
    {
        return BindShapeIsIdentity ? nullptr : &BindShape;
    }

    void prepareSkinBuffer(bool noOwnBuffer);
    void prepareSkeletonMtxPtrCache();
    void prepareSkeletonMtxCache() const;
    void computeBoundingBox() const;
    const std::vector<SMatrixCacheEntry>& getMatrixCache() const { return MatrixCache; }

private:
    bool check(std::string& reason);
    const video::S3DVertexComponentArrays* sourceArrays() const;

    bool BindShapeIsIdentity = true;
    mutable bool PaletteDirty = false;
    bool JointPointersDirty = true;
    mutable std::vector<SMatrixCacheEntry> MatrixCache;
    mutable core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
    core::array<collada::CMeshBufferProxy*> Proxies;
    IColladaMesh* Source = nullptr;
    collada::SSkin Skin;
    ISceneNode* SkeletonRoot = nullptr;
    std::vector<f32> OwnBuffer;

    core::matrix4 BindShape;
    std::vector<core::matrix4> InverseBinds;
    u32 JointCount = 0;
    const f32* Weights = nullptr;
    const u8* InfluenceCounts = nullptr;
    const u16* Influences = nullptr;
    std::string Fault;
};

} // namespace irr::scene
