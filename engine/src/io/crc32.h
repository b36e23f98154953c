// The CRC-32 of ZIP entries (the polynomial of zlib's crc32), with the
// processor's carry-less multiply where it has one: the check of every
// entry opened is a large part of loading a match at zlib's speed.
#pragma once

#include "irrTypes.h"

namespace irr
{
namespace io
{

u32 zipCrc32(const u8* bytes, u32 size);

} // namespace io
} // namespace irr
