// Options handed to serializeAttributes and deserializeAttributes.
#pragma once

#include "irrTypes.h"

namespace irr::io
{

enum E_ATTRIBUTE_READ_WRITE_FLAGS : s32
{
    EARWF_FOR_FILE = 1,
    // Scene nodes also exchange their camera offset and rendering layer.
    EARWF_FOR_EDITOR = 2,
    EARWF_USE_RELATIVE_PATHS = 4
};

struct SAttributeReadWriteOptions
{
    // Compared as a whole: scene nodes act on EARWF_FOR_EDITOR alone.
    s32 Flags = 0;
    // The file the attributes go to or come from; may be null.
    const c8* Filename = nullptr;
};

} // namespace irr::io
