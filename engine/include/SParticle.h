// One particle of a particle system node.
#pragma once

#include "SColor.h"
#include "vector3d.h"

namespace irr::scene
{

struct SParticle
{
    core::vector3df pos;
    // Direction and speed per millisecond.
    core::vector3df vector;
    u32 startTime = 0;
    u32 endTime = 0;
    video::SColor color;
    video::SColor startColor;
    core::vector3df startVector;
    // World units; the node scales the quad by size over its particle size.
    f32 size = 0.0f;
    // Percent, drawn once when the particle is emitted.
    f32 sizeVariation = 0.0f;
    // Radians about the viewing axis.
    f32 spin = 0.0f;
    // Percent, drawn once when the particle is emitted.
    f32 spinVariation = 0.0f;
};

} // namespace irr::scene
