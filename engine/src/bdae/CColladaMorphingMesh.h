// The mesh of a morph controller: a base mesh blended with target
// geometries by weights. The blend is written into arrays of its own when a
// node that shows the mesh registers, and the base's buffers are shown
// through proxies that draw those arrays.
#pragma once

#include "IColladaMesh.h"
#include "S3DVertexComponentArrays.h"
#include "irrArray.h"

#include <string>
#include <vector>

namespace irr::collada
{

class CMeshBufferProxy;

class CColladaMorphingMesh : public scene::IColladaMesh
{
public:
    CColladaMorphingMesh(const CColladaDatabase& database, const SController& controller);
    ~CColladaMorphingMesh() override;

    // False, with the reason, when the base or a target cannot be built or
    // does not fit the blend: the mesh is then to be refused.
    bool isValid(std::string* reason = nullptr) const;

    u32 getMeshBufferCount() const override;
    scene::IMeshBuffer* getMeshBuffer(u32 nr) const override;
    using IColladaMesh::getMeshBuffer;
    const core::aabbox3df& getBoundingBox() const override;
    s32 getType() const override { return EK_MORPHING; }
    void onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step) override;

    // Writes the blend of the current weights.
    void morph();
    // Where the weight of target i is written by its animation.
    f32* getTargetWeight(u32 i) { return &Weights[i + 1]; }
    u32 getTargetCount() const { return Weights.size() - 1; }

private:
    bool fits(std::string& reason) const;

    bool Relative;
    core::array<CMeshBufferProxy*> Proxies;
    std::vector<f32> Positions;
    std::vector<f32> Normals;
    video::S3DVertexComponentArrays Drawn;
    scene::IColladaMesh* Base = nullptr;
    core::array<scene::IMesh*> Meshes;
    core::array<f32> Weights;
    SMorph Record;
    u32 VertexCount = 0;
    std::string Fault;
};

} // namespace irr::collada
