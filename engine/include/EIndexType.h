// The width of the indices of a vertex list.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

enum E_INDEX_TYPE : u32
{
    EIT_16BIT = 0,
    EIT_32BIT = 1
};

} // namespace irr::video
