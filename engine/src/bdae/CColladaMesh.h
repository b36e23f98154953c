// The static mesh of a geometry record and its mesh buffers. Neither copies
// vertex or index data: the component arrays and the indices point into the
// loaded file image, which the mesh's database handle keeps loaded.
#pragma once

#include "IColladaMesh.h"
#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "SBufferState.h"
#include "SMaterial.h"
#include "irrArray.h"
#include "vector2d.h"

#include <string>

namespace irr::scene
{

class CColladaMeshBuffer : public IMeshBuffer
{
public:
    CColladaMeshBuffer(const collada::SMeshBuffer& record, const collada::SMesh& mesh);

    // Points the arrays into the image of `file`. False, with the reason,
    // when a source, table, vertex or index does not fit: the arrays are
    // then not to be drawn.
    bool build(collada::CResFile& file, std::string& reason);

    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return &Arrays; }
    void* getVertices() override { return &Arrays; }
    u32 getVertexCount() const override { return VertexCount; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return Indices ? Record.getIndexCount() : 0; }
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3df&) override {}
    void recalculateBoundingBox() override {}
    // Only float positions read as points; others read as a zero vector.
    const core::vector3df& getPosition(u32 i) const override;
    core::vector3df& getPosition(u32 i) override;
    const core::vector3df& getNormal(u32 i) const override;
    core::vector3df& getNormal(u32 i) override;
    // Set 1 reads the second texture coordinates, every other set the first.
    const core::vector2df& getTCoords(u32 i, u32 set) const override;
    core::vector2df& getTCoords(u32 i, u32 set) override;
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return State.VertexHint; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return State.IndexHint; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer) override
    {
        State.setHint(hint, buffer);
    }
    void setDirty(E_BUFFER_TYPE buffer) override { State.setDirty(buffer); }
    u32 getChangedID_Vertex() const override { return State.VertexChange; }
    u32 getChangedID_Index() const override { return State.IndexChange; }

    const video::S3DVertexComponentArrays& getArrays() const { return Arrays; }

private:
    video::SMaterial Material;
    video::S3DVertexComponentArrays Arrays;
    collada::SMeshBuffer Record;
    collada::SMesh Mesh;
    SBufferState State;
    u32 VertexCount = 0;
    u16* Indices = nullptr;
    core::aabbox3df Box;
};

class CColladaMesh : public IColladaMesh
{
public:
    CColladaMesh(const collada::CColladaDatabase& database, const collada::SGeometry& geometry);
    ~CColladaMesh() override;

    // False, with the reason, when a buffer of the geometry cannot be drawn
    // safely: the mesh is then to be refused.
    bool isValid(std::string* reason = nullptr) const;

    u32 getMeshBufferCount() const override { return Buffers.size(); }
    IMeshBuffer* getMeshBuffer(u32 nr) const override { return Buffers[nr]; }
    using IColladaMesh::getMeshBuffer;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    s32 getType() const override { return EK_STATIC; }

    const collada::SGeometry& getRecord() const { return Record; }

private:
    collada::SGeometry Record;
    core::array<CColladaMeshBuffer*> Buffers;
    core::aabbox3df Box;
    std::string Fault;
};

} // namespace irr::scene
