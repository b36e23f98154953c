// The kinds of video driver the device can make.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

enum E_DRIVER_TYPE : u32
{
    // Draws nothing; keeps textures and images.
    EDT_NULL = 0,
    // Two software renderers: not available in this engine.
    EDT_SOFTWARE = 1,
    EDT_SOFTWARE2 = 2,
    // Not available in this engine.
    EDT_UNAVAILABLE3 = 3,
    EDT_UNAVAILABLE4 = 4,
    // OpenGL ES 1.1.
    EDT_OGLES1 = 5
};

} // namespace irr::video
