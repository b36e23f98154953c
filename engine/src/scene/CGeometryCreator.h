// Builds meshes of simple shapes.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

class IMesh;

class CGeometryCreator
{
public:
    // A latitude and longitude grid of rings between two pole vertices, in one
    // buffer of S3DVertex; counts below 2 become 2. The caller owns the mesh.
    static IMesh* createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY);
};

} // namespace irr::scene
