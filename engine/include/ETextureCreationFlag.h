// Switches that decide how new textures are made.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

// The first four are mutually exclusive colour-depth modes.
enum E_TEXTURE_CREATION_FLAG : u32
{
    ETCF_ALWAYS_16_BIT = 1,
    ETCF_ALWAYS_32_BIT = 2,
    ETCF_OPTIMIZED_FOR_QUALITY = 4,
    ETCF_OPTIMIZED_FOR_SPEED = 8,
    ETCF_CREATE_MIP_MAPS = 16,
    ETCF_NO_ALPHA_CHANNEL = 32
};

} // namespace irr::video
