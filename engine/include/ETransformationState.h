// The transforms a driver keeps: view, world, projection and one texture
// matrix per texture layer.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

enum E_TRANSFORMATION_STATE : u32
{
    ETS_VIEW = 0,
    ETS_WORLD = 1,
    ETS_PROJECTION = 2,
    ETS_TEXTURE_0 = 3,
    ETS_TEXTURE_1 = 4,
    ETS_TEXTURE_2 = 5,
    ETS_TEXTURE_3 = 6,
    ETS_COUNT = 7
};

} // namespace irr::video
