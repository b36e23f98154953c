// The built-in font: a 128 by 128 image font held in the program as a
// Windows bitmap file, made by `tennis-data font builtin`.
#pragma once

#include "irrTypes.h"

namespace irr::gui
{

extern const u8 BuiltInFontData[];
extern const u32 BuiltInFontDataSize;

} // namespace irr::gui
