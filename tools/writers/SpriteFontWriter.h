// Sprite fonts rasterised with FreeType, and the character list
// "charTable.txt" that maps characters to their glyphs.
#pragma once

#include "FontWriter.h"
#include "SpriteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

inline constexpr const char* CharTableName = "charTable.txt";

// The character list: two leading bytes (a UTF-16LE byte-order mark), then
// the characters as UTF-16LE units; glyph n is the n-th character.
void encodeCharTable(const std::u16string& characters, std::vector<std::uint8_t>& bytes);
// The characters of a character list; false when it is shorter than its
// leading bytes.
bool decodeCharTable(const std::vector<std::uint8_t>& bytes, std::u16string& characters);

// A character whose cell is `narrower` pixels narrower than its advance,
// its glyph placed `left` pixels further left (by its frame piece's offset):
// a reader that spaces the character wider and places it further right than
// its advance says gets the face's own spacing back. The glyph's ink is
// never cut: the cell stays wide enough for it.
struct CellTrim
{
    char16_t character;
    int narrower;
    int left;
};

struct SpriteFontOptions
{
    std::string face = DefaultFontFace;
    int pixelSize = 16;
    // The texture's width; its height is the smallest power of two that holds
    // every glyph.
    int textureWidth = 256;
    std::vector<CellTrim> trims;
    // How much thicker than the face every stroke is drawn, in 64ths of a
    // pixel (0: as the face has it): a face without a bold weight of its own
    // matches a bold one beside it, and its thin strokes reach their full
    // colour at small sizes. Cells and advances stay as the face's.
    int embolden = 0;
};

// Frame 0 holds one frame-module per character of the list, in its order;
// each names a module as wide as the glyph's advance (less a trim) and one
// line high.
// False with a message when the face cannot be read, a glyph is 256 pixels
// or more, or the list has more than 1024 characters.
bool rasteriseSpriteFont(const SpriteFontOptions& options, const std::u16string& characters,
                         SpriteDescription& sprite, SpriteTexture& texture, std::string& error);

// Writes the sprite font and its texture beside it.
bool writeSpriteFont(const SpriteFontOptions& options, const std::u16string& characters,
                     const std::string& path, std::string& error);

} // namespace writers
