// What a driver offers its material renderers.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

class IVideoDriver;
class SMaterial;

class IMaterialRendererServices
{
public:
    virtual ~IMaterialRendererServices() = default;

    // Applies the states every material type shares (colours, filters,
    // shading, lighting, depth, culling, fog, wrap); with resetAllRenderstates
    // every state is set, otherwise only those that differ from lastMaterial.
    virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                                      bool resetAllRenderstates) = 0;

    virtual bool setVertexShaderConstant(const c8* name, const f32* floats, int count) = 0;
    virtual void setVertexShaderConstant(const f32* data, s32 startRegister,
                                         s32 constantAmount = 1) = 0;
    virtual bool setPixelShaderConstant(const c8* name, const f32* floats, int count) = 0;
    virtual void setPixelShaderConstant(const f32* data, s32 startRegister,
                                        s32 constantAmount = 1) = 0;

    virtual IVideoDriver* getVideoDriver() = 0;
};

} // namespace irr::video
