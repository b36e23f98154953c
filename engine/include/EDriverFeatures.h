// What a driver can do; drivers answer through queryFeature.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

enum E_VIDEO_DRIVER_FEATURE : u32
{
    EVDF_RENDER_TO_TARGET = 0,
    EVDF_HARDWARE_TL = 1,
    EVDF_MULTITEXTURE = 2,
    EVDF_BILINEAR_FILTER = 3,
    EVDF_MIP_MAP = 4,
    EVDF_MIP_MAP_AUTO_UPDATE = 5,
    EVDF_STENCIL_BUFFER = 6,
    EVDF_VERTEX_SHADER_1_1 = 7,
    EVDF_VERTEX_SHADER_2_0 = 8,
    EVDF_VERTEX_SHADER_3_0 = 9,
    EVDF_PIXEL_SHADER_1_1 = 10,
    EVDF_PIXEL_SHADER_1_2 = 11,
    EVDF_PIXEL_SHADER_1_3 = 12,
    EVDF_PIXEL_SHADER_1_4 = 13,
    EVDF_PIXEL_SHADER_2_0 = 14,
    EVDF_PIXEL_SHADER_3_0 = 15,
    EVDF_ARB_VERTEX_PROGRAM_1 = 16,
    EVDF_ARB_FRAGMENT_PROGRAM_1 = 17,
    EVDF_ARB_GLSL = 18,
    EVDF_HLSL = 19,
    EVDF_TEXTURE_NSQUARE = 20,
    // Textures of any size, not only powers of two.
    EVDF_TEXTURE_NPOT = 21,
    // Render targets through framebuffer objects.
    EVDF_FRAMEBUFFER_OBJECT = 22,
    EVDF_VERTEX_BUFFER_OBJECT = 23,
    EVDF_COUNT = 24
};

} // namespace irr::video
