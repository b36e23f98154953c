// The meshes a binary scene database builds from geometry and controller
// records: their kind, the two per-frame hooks that mesh nodes give them, and
// the material record bound to each buffer.
#pragma once

#include "IMesh.h"
#include "IObject.h"

#include <vector>

namespace irr::scene
{

class IColladaMesh : public IMesh, public collada::IObject
{
public:
    enum E_KIND : s32
    {
        EK_STATIC = 0,
        EK_MORPHING = 1,
        EK_SKINNED = 2,
        EK_MODULAR_SKIN = 3
    };
    enum E_PREPARE_BUFFER_STEP : s32
    {
        // A node that shows the mesh registered for drawing this frame.
        EPBS_REGISTERED = 0,
        // The node is about to draw the mesh's buffers.
        EPBS_RENDER = 1
    };

    IColladaMesh(const collada::CColladaDatabase& database, const c8* id) : IObject(database, id) {}

    IMeshBuffer* getMeshBuffer(u32 nr) const override = 0;
    IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    void setBoundingBox(const core::aabbox3df&) override {}
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}

    virtual s32 getType() const = 0;
    virtual void OnAnimate(u32 timeMs) { (void)timeMs; }
    virtual void onPrepareBuffersForRendering(E_PREPARE_BUFFER_STEP step) { (void)step; }

    // The material that draws buffer `index`. The record lies in the file of
    // `owner`, which the mesh keeps loaded for as long as it keeps the
    // binding; a null record clears it. Indices past the buffers are ignored.
    virtual void setMaterialBinding(u32 index, const collada::SMaterial& record,
                                    const collada::CColladaDatabase& owner)
    {
        if (index < Bindings.size())
            Bindings[index] = {record, owner};
    }
    u32 getMaterialBindingCount() const { return static_cast<u32>(Bindings.size()); }
    const collada::SMaterial& getMaterialBinding(u32 index) const { return Bindings[index].Record; }
    const collada::CColladaDatabase& getMaterialOwner(u32 index) const
    {
        return Bindings[index].Owner;
    }

protected:
    // Every entry null until the database binds it.
    void setMaterialBindingCount(u32 count) { Bindings.assign(count, SBinding()); }

    struct SBinding
    {
        collada::SMaterial Record;
        collada::CColladaDatabase Owner;
    };
    std::vector<SBinding> Bindings;
};

} // namespace irr::scene
