// A FreeType library and one face opened at a pixel size, released together.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face file's bytes, which FreeType reads from while the face lives.
    std::vector<std::uint8_t> bytes;

    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// False with a message when FreeType cannot start, the face cannot be read
// or it has no such size.
bool openFreeTypeFace(const std::string& path, int pixelSize, FreeTypeFace& face,
                      std::string& error);

// The glyph's horizontal advance in whole pixels, at least 1.
int freeTypeAdvance(FT_Face face, char32_t c);

// Line metrics of the face at its size, in whole pixels.
void freeTypeLineMetrics(FT_Face face, int& ascender, int& lineHeight);

} // namespace writers
