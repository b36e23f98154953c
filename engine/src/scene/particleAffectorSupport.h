// What the particle affectors share: the per-particle variation and the
// reading of their attributes by position.
#pragma once

#include "irrTypes.h"

namespace irr
{
namespace io
{
class IAttributes;
} // namespace io

namespace scene
{

// A percentage in [0, variation) in steps of 0.01, from the engine's random
// generator; 0 when variation is not above 0.
f32 drawParticleVariation(f32 variation);

// Reads floats from startIndex on while the names match, in order; returns
// the index of the first attribute not read.
s32 readFloatAttributesInOrder(io::IAttributes* in, s32 startIndex, const c8* const* names,
                               f32* const* values, u32 count);

// Truncated toward zero, clamped to the range of the integer type.
s32 truncateToS32(f32 value);
u32 truncateToU32(f32 value);

} // namespace scene
} // namespace irr
