// A mesh with frames.
#pragma once

#include "IMesh.h"

namespace irr::scene
{

// Only stored and reported by an animated mesh; 0 is the default.
enum E_ANIMATED_MESH_TYPE : u32
{
    EAMT_UNKNOWN = 0
};

class IAnimatedMesh : public IMesh
{
public:
    core::stringc getUserProperty() const override { return UserProperty; }

    ~IAnimatedMesh() override = default;

    virtual u32 getFrameCount() const = 0;
    // The frame's mesh, owned by this one (no reference for the caller); the
    // frame must be below getFrameCount(). Level and loop are not used.
    virtual IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1,
                           s32 endFrameLoop = -1) = 0;
    virtual E_ANIMATED_MESH_TYPE getMeshType() const { return EAMT_UNKNOWN; }

protected:
    core::stringc UserProperty;
};

} // namespace irr::scene
