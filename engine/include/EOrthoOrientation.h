// How the picture is turned against the portrait GL surface.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

// Any other value acts as EOO_NONE.
enum E_ORTHO_ORIENTATION : u32
{
    EOO_NONE = 0,
    // The 2D pass turns by -90 degrees.
    EOO_MINUS_90 = 1,
    EOO_180 = 2,
    EOO_PLUS_90 = 3
};

} // namespace irr::video
