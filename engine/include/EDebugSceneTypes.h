// The bits of a scene node's debug-data set.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

enum E_DEBUG_SCENE_TYPE : u32
{
    EDS_OFF = 0,
    // The node draws its bounding box.
    EDS_BBOX = 1
};

} // namespace irr::scene
