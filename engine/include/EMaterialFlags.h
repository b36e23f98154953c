// Material switches that can be set on every material of a node at once.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

enum E_MATERIAL_FLAG : u32
{
    EMF_WIREFRAME = 0,
    EMF_POINTCLOUD = 1,
    EMF_GOURAUD_SHADING = 2,
    EMF_LIGHTING = 3,
    EMF_ZBUFFER = 4,
    EMF_ZWRITE_ENABLE = 5,
    EMF_BACK_FACE_CULLING = 6,
    EMF_FRONT_FACE_CULLING = 7,
    EMF_BILINEAR_FILTER = 8,
    EMF_TRILINEAR_FILTER = 9,
    EMF_ANISOTROPIC_FILTER = 10,
    EMF_FOG_ENABLE = 11,
    EMF_NORMALIZE_NORMALS = 12,
    EMF_TEXTURE_WRAP = 13
};

} // namespace irr::video
