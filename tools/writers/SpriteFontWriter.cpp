/*
 * Renders a list of characters through FreeType into one texture, with a sprite description that
 * says where each glyph lies. A first pass measures the glyphs and lays their cells out in rows;
 * only then is the texture's height known, and a second pass draws into it. Modules, frame pieces
 * and measured cells share the index of the character they belong to, so the order of the
 * characters must match the table written for them.
 */
#include "SpriteFontWriter.h"

#include "FreeTypeFace.h"

#include FT_OUTLINE_H

#include <algorithm>

namespace writers
{

static constexpr std::size_t MaxGlyphs = 1024;
static constexpr int MaxGlyphSide = 255;
static constexpr int GlyphGap = 1;
// White with zero alpha: a glyph changes only the alpha byte, so its soft edges blend with white
// rather than with a dark background.
static constexpr std::uint32_t GlyphWhite = 0x00FFFFFF;

void encodeCharTable(const std::u16string& characters, std::vector<std::uint8_t>& bytes)
{
    // The UTF-16 little-endian byte order mark; each character follows low byte first, so 'A'
    // becomes 41 00.
    bytes = {0xFF, 0xFE};
    for (char16_t c : characters)
    {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

bool decodeCharTable(const std::vector<std::uint8_t>& bytes, std::u16string& characters)
{
    characters.clear();
    if (bytes.size() < 2)
        return false;
    // The first two bytes are skipped without being compared with the mark, and a single byte left
    // over at the end is ignored.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        characters.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return true;
}

// A glyph's cell: its width, the columns of the glyph's bearing left out of
// it, and the frame piece's offset that puts the glyph back in its place.
struct GlyphCell
{
    int width = 0;
    int cutLeft = 0;
    int pieceX = 0;
};

// The first and last columns of a rendered glyph that show: the edges of
// its box may hold only a faint trace of the outline's antialiasing.
static void inkColumns(const FT_Bitmap& bitmap, int& first, int& last)
{
    // About half of full coverage. If no pixel reaches it, last stays -1, which tells the caller
    // that nothing shows.
    constexpr unsigned kShown = 128;
    first = 0;
    last = -1;
    for (unsigned column = 0; column < bitmap.width; ++column)
        for (unsigned row = 0; row < bitmap.rows; ++row)
            if (bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column] >= kShown)
            {
                if (last < 0)
                    first = static_cast<int>(column);
                last = static_cast<int>(column);
                break;
            }
}

static GlyphCell glyphCell(FT_Face face, char16_t c, const std::vector<CellTrim>& trims)
{
    GlyphCell cell;
    // Control characters get a cell of width 0, which keeps their index in the sprite but draws
    // nothing.
    if (c < 32)
        return cell;
    cell.width = freeTypeAdvance(face, c);
    const auto trim = std::find_if(trims.begin(), trims.end(),
                                   [c](const CellTrim& t) { return t.character == c; });
    if (trim == trims.end() || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        return cell;
    // The cell starts at the ink, so that it can be narrower than the
    // advance by the trim and still hold the glyph; the piece's offset moves
    // the glyph by what was cut and by the trim's shift.
    int first = 0, last = -1;
    inkColumns(face->glyph->bitmap, first, last);
    const int bearing = face->glyph->bitmap_left;
    // Ink that reaches left of the pen position cuts nothing, as the cut cannot be negative.
    cell.cutLeft = std::max(0, bearing + first);
    cell.pieceX = cell.cutLeft - trim->left;
    // With an advance of 10, a bearing of 1, ink in columns 0 to 6 and a trim of 2, the cut is 1
    // and the width the largest of 1, 8 and 7. The last term stops a large trim from cutting into
    // the ink.
    cell.width = std::max({1, cell.width - trim->narrower, bearing + last + 1 - cell.cutLeft});
    return cell;
}

// The glyph rendered into the face's slot, its outline thickened first.
static bool renderGlyph(FT_Face face, char32_t c, int embolden)
{
    if (embolden <= 0)
        return FT_Load_Char(face, c, FT_LOAD_RENDER) == 0;
    // An embedded bitmap has no outline to thicken, so the outline is asked for, thickened and
    // only then rendered. The strength is in 1/64 pixel for a scaled outline.
    if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, embolden);
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

static void drawGlyph(FT_Face face, char32_t c, int cellX, int cellY, int width, int shift,
                      int ascender, int lineHeight, int embolden, SpriteTexture& texture)
{
    if (!renderGlyph(face, c, embolden))
        return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int originX = cellX + face->glyph->bitmap_left - shift;
    // Puts the glyph on the common baseline: with an ascender of 20 and a bitmap top of 15, its
    // first row is the cell's row 5.
    const int originY = cellY + ascender - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const int x = originX + static_cast<int>(column);
            const int y = originY + static_cast<int>(row);
            // Overhanging parts are clipped, so that they neither spill into a neighbouring cell
            // nor write outside the texture.
            if (x < cellX || x >= cellX + width || y < cellY || y >= cellY + lineHeight)
                continue;
            const std::uint32_t coverage =
                bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
            texture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                           static_cast<std::size_t>(x)] = (coverage << 24) | GlyphWhite;
        }
}

bool rasteriseSpriteFont(const SpriteFontOptions& options, const std::u16string& characters,
                         SpriteDescription& sprite, SpriteTexture& texture, std::string& error)
{
    if (characters.empty() || characters.size() > MaxGlyphs)
    {
        error = "a sprite font needs 1 to 1024 characters";
        return false;
    }
    FreeTypeFace face;
    if (!openFreeTypeFace(options.face, options.pixelSize, face, error))
        return false;
    int ascender = 0;
    int lineHeight = 0;
    freeTypeLineMetrics(face.face, ascender, lineHeight);
    if (lineHeight <= 0 || lineHeight > MaxGlyphSide)
    {
        error = "the font's line height is not below 256 pixels";
        return false;
    }

    sprite = SpriteDescription{};
    SpriteFrame glyphs;
    std::vector<GlyphCell> cells;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const char16_t c = characters[i];
        cells.push_back(glyphCell(face.face, c, options.trims));
        const int width = cells.back().width;
        // Checked before placing, so a cell that passes is sure to fit on a fresh row.
        if (width > MaxGlyphSide || width + GlyphGap > options.textureWidth)
        {
            error = "a glyph is too wide for the sprite font";
            return false;
        }
        if (x + width + GlyphGap > options.textureWidth)
        {
            x = 0;
            y += lineHeight + GlyphGap;
        }
        SpriteModule module;
        module.x = static_cast<std::uint16_t>(x);
        module.y = static_cast<std::uint16_t>(y);
        module.width = static_cast<std::uint16_t>(width);
        module.height = static_cast<std::uint16_t>(lineHeight);
        sprite.modules.push_back(module);
        SpriteFrameModule piece;
        piece.index = static_cast<std::uint16_t>(i);
        // Only the horizontal offset is set; it makes up for the columns left out of a trimmed
        // cell.
        piece.x = static_cast<std::int16_t>(cells.back().pieceX);
        glyphs.pieces.push_back(piece);
        x += width + GlyphGap;
    }
    sprite.frames.push_back(glyphs);

    // Rounds the used height up to a power of two: 70 rows need 128.
    int height = 1;
    while (height < y + lineHeight)
        height *= 2;
    texture = SpriteTexture{};
    texture.width = options.textureWidth;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * height, GlyphWhite);
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const SpriteModule& module = sprite.modules[i];
        // The same cut used for the layout is passed on, so the ink starts at the cell's left
        // edge.
        if (module.width > 0)
            drawGlyph(face.face, characters[i], module.x, module.y, module.width, cells[i].cutLeft,
                      ascender, lineHeight, options.embolden, texture);
    }
    return true;
}

bool writeSpriteFont(const SpriteFontOptions& options, const std::u16string& characters,
                     const std::string& path, std::string& error)
{
    SpriteDescription sprite;
    SpriteTexture texture;
    return rasteriseSpriteFont(options, characters, sprite, texture, error) &&
           writeSpriteFiles(sprite, texture, path, error);
}

} // namespace writers
