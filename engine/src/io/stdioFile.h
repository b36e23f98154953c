// Seeking and telling on the C standard files behind the plain read and
// write files, in the engine's 32-bit positions.
#pragma once

#include "irrTypes.h"

#include <climits>
#include <cstdio>

namespace irr::io
{

inline bool seekStdioFile(std::FILE* file, s32 finalPos, bool relativeMovement)
{
    if (!file)
        return false;
    return std::fseek(file, finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

// 0 without a file; -1 when the position does not fit.
inline s32 stdioFilePosition(std::FILE* file)
{
    if (!file)
        return 0;
    const long position = std::ftell(file);
    return position < 0 || position > INT_MAX ? -1 : static_cast<s32>(position);
}

} // namespace irr::io
