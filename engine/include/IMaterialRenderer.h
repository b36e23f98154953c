// Sets and undoes the fixed-function state of one material type.
#pragma once

#include "IReferenceCounted.h"
#include "S3DVertex.h"

namespace irr::video
{

class IMaterialRendererServices;
class SMaterial;

// Every operation defaults to doing nothing: a plain renderer sets no state.
class IMaterialRenderer : public virtual IReferenceCounted
{
public:
    virtual ~IMaterialRenderer() = default;

    // Called when the material of a draw differs from the last one applied,
    // or when every state must be set again.
    virtual void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                               bool resetAllRenderstates, IMaterialRendererServices* services)
    {
        (void)material;
        (void)lastMaterial;
        (void)resetAllRenderstates;
        (void)services;
    }

    // Called before every draw with this material.
    virtual bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
    {
        (void)services;
        (void)vertexType;
        return true;
    }

    // Called when the next material is of another type.
    virtual void OnUnsetMaterial() {}

    // Transparent materials are drawn in the transparent pass.
    virtual bool isTransparent() const { return false; }

    // 0 when the renderer works on this driver.
    virtual s32 getRenderCapability() const { return 0; }
};

} // namespace irr::video
