// The sprite fonts of "sprites.pak": their styles in data/fonts.json, the
// character list every font covers, and the rasterised sheet of one font.
#pragma once

#include "SpriteSheet.h"
#include "SpriteWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// How one font of data/fonts.json looks: its file, sizes, face, tint and
// cell paddings.
struct FontStyle
{
    std::string file;
    int size = 16;
    int japaneseSize = 16;
    std::string face = SheetBoldFace;
    std::uint32_t top = 0xFFFFFFFF, bottom = 0xFFFFFFFF;
    // Blank columns around every glyph, and more after the space: the game
    // takes a fixed number of pixels off some fonts' advances (font 50 every
    // glyph's, placed a pixel to the left; font 45 the space's), which the
    // cells give back so that the letters keep their face's spacing.
    int padLeft = 0, padRight = 0, spaceExtra = 0;
    // Further characters the game spaces wider in this font alone (font 47's
    // "1" one pixel): their cells one pixel narrower each.
    std::u16string narrower;
    // How much thicker the Japanese glyphs' strokes are drawn, in 64ths of a
    // pixel: the Japanese face has one thin weight, whose one-pixel strokes
    // at the smallest size never reach the text's colour beside the bold
    // Latin letters.
    int japaneseEmbolden = 0;
};

// The styles of data/fonts.json in their order; none without the file.
bool loadFontStyles(const std::filesystem::path& dataDir, std::vector<FontStyle>& styles,
                    std::string& error);

// The character list of the sprite fonts for the texts of the tables: a box
// character that no text uses, printable ASCII, then every other character
// of the texts in code order. False when a text uses the box character.
bool buildCharacterList(const std::vector<std::vector<std::u16string>>& tables,
                        std::u16string& characters, std::string& error);

// Rasterises the Latin glyphs with the style's face and the Japanese ones
// with the Japanese face, then puts both into one sheet in list order; the
// glyphs are tinted from `top` to `bottom` down each line, and glyph 0
// becomes a box.
bool makeSpriteFont(const FontStyle& style, const std::u16string& characters,
                    writers::SpriteDescription& sprite, writers::SpriteTexture& texture,
                    std::string& error);

} // namespace tennisdata
