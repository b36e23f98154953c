// A mesh: a list of mesh buffers with a bounding box.
#pragma once

#include "EMaterialFlags.h"
#include "IReferenceCounted.h"
#include "aabbox3d.h"
#include "irrString.h"

namespace irr
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

class IMeshBuffer;

// Counted: a mesh holds its buffers, and an animated mesh or the mesh cache
// holds the mesh.
class IMesh : public virtual IReferenceCounted
{
public:
    virtual u32 getMeshBufferCount() const = 0;
    // Neither form takes a reference for the caller; nr must be below the count.
    virtual IMeshBuffer* getMeshBuffer(u32 nr) const = 0;
    // The last buffer whose material equals the given one, or null.
    virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) = 0;
    virtual core::stringc getUserProperty() const { return core::stringc(); }

    ~IMesh() override = default;
};

} // namespace scene
} // namespace irr
