// Little-endian fields of file headers, read byte by byte so that alignment
// and the host's byte order never matter.
#pragma once

#include "irrTypes.h"

namespace irr::core
{

inline u16 readLittle16(const u8* bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

inline u32 readLittle32(const u8* bytes)
{
    return u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
}

} // namespace irr::core
