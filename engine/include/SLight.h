// A dynamic light as the light nodes fill it and the driver hands it to GL.
#pragma once

#include "SColor.h"
#include "matrix4.h"
#include "vector3d.h"

namespace irr::video
{

enum E_LIGHT_TYPE : s32
{
    ELT_POINT = 0,
    ELT_SPOT = 1,
    ELT_DIRECTIONAL = 2,
    ELT_AMBIENT = 3
};

// Null-terminated, in type order.
inline constexpr const c8* LightTypeNames[] = {"Point", "Spot", "Directional", "Ambient", nullptr};

class SLight
{
public:
    SColorf AmbientColor{0.0f, 0.0f, 0.0f};
    SColorf DiffuseColor{1.0f, 1.0f, 1.0f};
    SColorf SpecularColor{1.0f, 1.0f, 1.0f};
    // Constant, linear and quadratic attenuation.
    core::vector3df Attenuation{1.0f, 0.0f, 0.0f};
    f32 Radius = 100.0f;
    // Degrees; the spot cut-off.
    f32 OuterCone = 45.0f;
    f32 InnerCone = 0.0f;
    // The spot exponent.
    f32 Falloff = 2.0f;
    core::matrix4 Transformation;
    core::vector3df Position{0.0f, 0.0f, 0.0f};
    core::vector3df Direction{0.0f, 0.0f, 1.0f};
    s32 LightType = ELT_POINT;
    bool CastShadows = true;
};

} // namespace irr::video
