// Whether a mesh buffer's data may live in GL buffer objects, and which of
// its arrays an operation means.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

enum E_HARDWARE_MAPPING : u32
{
    EHM_NEVER = 0,
    EHM_STATIC = 1,
    EHM_DYNAMIC = 2,
    EHM_STREAM = 3
};

enum E_BUFFER_TYPE : u32
{
    EBT_NONE = 0,
    EBT_VERTEX = 1,
    EBT_INDEX = 2,
    EBT_VERTEX_AND_INDEX = 3
};

} // namespace irr::scene
