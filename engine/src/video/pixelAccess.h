// Reads and writes of 16-bit and 32-bit pixels at any alignment; pixel rows of
// file data and sub-rectangles of images need not be word aligned.
#pragma once

#include "irrTypes.h"

#include <cstring>

namespace irr::video
{

inline u16 load16(const void* address)
{
    u16 value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

inline u32 load32(const void* address)
{
    u32 value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

inline void store16(void* address, u16 value)
{
    std::memcpy(address, &value, sizeof value);
}

inline void store32(void* address, u32 value)
{
    std::memcpy(address, &value, sizeof value);
}

} // namespace irr::video
