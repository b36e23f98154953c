// Sphere-map texture coordinates computed on the CPU from normals (and, in
// the full form, positions), so that a texture unit can show a reflection
// without GL texture-coordinate generation. Strides are in bytes.
#pragma once

#include "EOrthoOrientation.h"
#include "matrix4.h"
#include "vector2d.h"

namespace irr::video
{

// The normal turned by the matrix gives the coordinates directly.
void computeSimpleSphereMapTexCoords(const core::matrix4& matrix, s32 count,
                                     const core::vector3df* normals, s32 normalStride,
                                     core::vector2df* out, s32 outStride, bool normalize,
                                     E_ORTHO_ORIENTATION orientation);

// The fixed-function sphere map with the eye at the origin. Without a normal
// matrix the normals are turned by the main matrix and not normalised.
void computeSphereMapTexCoords(const core::matrix4& matrix, const core::matrix4* normalMatrix,
                               s32 count, const core::vector3df* positions, s32 positionStride,
                               const core::vector3df* normals, s32 normalStride,
                               core::vector2df* out, s32 outStride,
                               E_ORTHO_ORIENTATION orientation);

} // namespace irr::video
