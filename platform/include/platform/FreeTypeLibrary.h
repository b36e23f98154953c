// FreeType, opened when the view toolkit first lays out text rather than
// linked: a run that never shows a toolkit page loads neither it nor the
// compression libraries it depends on.
#pragma once

#include "platform/LateLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <string>

namespace platform::freetype
{

#define TENNIS_FREETYPE_FUNCTIONS(X)                                                               \
    X(FT_Done_Face)                                                                                \
    X(FT_Done_FreeType)                                                                            \
    X(FT_Get_Char_Index)                                                                           \
    X(FT_Get_Kerning)                                                                              \
    X(FT_GlyphSlot_Embolden)                                                                       \
    X(FT_Init_FreeType)                                                                            \
    X(FT_Load_Glyph)                                                                               \
    X(FT_New_Face)                                                                                 \
    X(FT_Render_Glyph)                                                                             \
    X(FT_Set_Char_Size)

struct Functions
{
    TENNIS_FREETYPE_FUNCTIONS(TENNIS_LATE_POINTER)
};

// The library's functions, opened at the first call, from any thread, and
// kept for the process; null when the library or one of its functions is
// missing, with the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::freetype
