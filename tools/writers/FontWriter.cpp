/*
 * Draws a range of characters into one image, each in a cell framed by marker pixels, and encodes
 * it as a PNG or a 4-bit BMP, which can also be written out as C++ source. rasteriseImageFont does
 * the common work: it opens the face, lays out the cells, draws the glyphs and sets the markers
 * last. The two encoders call it with their own options and convert its ARGB pixels. The metric
 * and drawing helpers need a face whose size openFreeTypeFace has already set.
 */
#include "FontWriter.h"

#include "BmpWriter.h"
#include "FreeTypeFace.h"
#include "OutputFile.h"
#include "PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace writers
{

namespace
{

// The upper left corner and width of a glyph's cell; the height is the line height common to all
// cells.
struct Cell
{
    int x, y, width;
};

} // namespace

bool openFreeTypeFace(const std::string& path, int pixelSize, FreeTypeFace& face,
                      std::string& error)
{
    if (FT_Init_FreeType(&face.library) != 0)
    {
        error = "FreeType cannot start";
        return false;
    }
    // FreeType opening the path itself waited for ever on a FIFO.
    if (!readInputFile(path, LargestInputFile, face.bytes, error))
        return false;
    // FreeType makes no copy and reads this memory as long as the face is open, so the bytes are
    // kept in `face` and must outlive it.
    if (FT_New_Memory_Face(face.library, face.bytes.data(), static_cast<FT_Long>(face.bytes.size()),
                           0, &face.face) != 0)
    {
        error = "cannot read the font face '" + path + "'";
        return false;
    }
    // The sign is tested before the cast, which would make a negative size huge. A width of 0
    // tells FreeType to use the height for both.
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        error = "the font face has no size " + std::to_string(pixelSize);
        return false;
    }
    return true;
}

// Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 544, or 8.5 pixels, gives
// 9. A character that fails to load or has no advance still gets one pixel, so no cell is empty.
int freeTypeAdvance(FT_Face face, char32_t c)
{
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
        return 1;
    return std::max(1, static_cast<int>((face->glyph->advance.x + 32) >> 6));
}

void freeTypeLineMetrics(FT_Face face, int& ascender, int& lineHeight)
{
    // Both parts round up so that no row is lost: an ascender of 1190 gives 19 and a descender of
    // -300 gives 5, a line of 24. The descender is negative below the baseline, hence the sign
    // change.
    const FT_Size_Metrics& metrics = face->size->metrics;
    ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-metrics.descender + 63) >> 6);
    lineHeight = ascender + descender;
}

// The first cell starts at the origin and must cover the two colour pixels
// that follow the first marker in the top row.
static constexpr int FirstCellMinimumWidth = 3;
// The free column and row after a cell hold its lower right marker, clear of the glyph's own
// pixels.
static constexpr int CellGap = 1;
static constexpr int BigDefaultFontSize = 20;
static constexpr int BigDefaultFontWidth = 512;
static constexpr int BuiltInFontSide = 128;
static constexpr int BuiltInFontLargestSize = 16;
static constexpr int BuiltInFontThreshold = 128;

static bool openFace(const ImageFontOptions& options, FreeTypeFace& face, std::string& error)
{
    return openFreeTypeFace(options.face, options.pixelSize, face, error);
}

static int advanceOf(FT_Face face, char32_t c)
{
    return freeTypeAdvance(face, c);
}

// Rows of cells left to right, each row one line high plus a gap.
static bool layoutCells(FT_Face face, const ImageFontOptions& options, int lineHeight,
                        std::vector<Cell>& cells, int& usedHeight, std::string& error)
{
    int x = 0;
    int y = 0;
    for (char32_t c = options.first; c <= options.last; ++c)
    {
        int width = advanceOf(face, c);
        if (cells.empty())
            width = std::max(width, FirstCellMinimumWidth);
        // The gap must fit as well: in a 128-pixel image a cell 10 wide fits at x 117, but at 118
        // it moves to the next row.
        if (x + width + CellGap > options.width)
        {
            x = 0;
            y += lineHeight + CellGap;
        }
        if (x + width + CellGap > options.width)
        {
            error = "a glyph is wider than the font image";
            return false;
        }
        cells.push_back(Cell{x, y, width});
        x += width + CellGap;
    }
    usedHeight = y + lineHeight + CellGap;
    return true;
}

static void drawGlyph(FT_Face face, char32_t c, const Cell& cell, int ascender, int lineHeight,
                      const ImageFontOptions& options, ImageFont& font)
{
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int originX = cell.x + face->glyph->bitmap_left;
    // bitmap_top counts upward from the baseline, which lies `ascender` rows below the cell's top:
    // with 19 and 14, drawing starts in row 5.
    const int originY = cell.y + ascender - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const int x = originX + static_cast<int>(column);
            const int y = originY + static_cast<int>(row);
            // A glyph may reach past its advance. Those pixels are dropped, or they would run into
            // the gap and the next cell.
            if (x < cell.x || x >= cell.x + cell.width || y < cell.y || y >= cell.y + lineHeight)
                continue;
            int coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
            // A threshold of 128 turns 127 into 0 and 128 into 255; a threshold of 0 keeps the
            // soft edges.
            if (options.threshold > 0)
                coverage = coverage >= options.threshold ? 255 : 0;
            if (coverage == 0)
                continue;
            font.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(font.width) +
                        static_cast<std::size_t>(x)] =
                (static_cast<std::uint32_t>(coverage) << 24) | FontGlyph;
        }
}

static int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

bool rasteriseImageFont(const ImageFontOptions& options, ImageFont& font, std::string& error)
{
    if (options.first > options.last || options.width < FirstCellMinimumWidth + CellGap)
    {
        error = "empty character range or image too narrow";
        return false;
    }
    FreeTypeFace face;
    if (!openFace(options, face, error))
        return false;
    int ascender = 0;
    int lineHeight = 0;
    freeTypeLineMetrics(face.face, ascender, lineHeight);

    std::vector<Cell> cells;
    int usedHeight = 0;
    if (!layoutCells(face.face, options, lineHeight, cells, usedHeight, error))
        return false;
    // Without a given height the image takes the smallest power of two that holds the rows: 73
    // gives 128.
    const int height = options.height > 0 ? options.height : nextPowerOfTwo(usedHeight);
    if (usedHeight > height)
    {
        error = "the glyphs do not fit in the font image";
        return false;
    }

    // The steps that can fail are done, so on an error `font` stays as the caller had it.
    font = ImageFont{};
    font.width = options.width;
    font.height = height;
    font.lineHeight = lineHeight;
    font.pixels.assign(static_cast<std::size_t>(font.width) * static_cast<std::size_t>(height),
                       FontBackground);
    char32_t c = options.first;
    for (const Cell& cell : cells)
        drawGlyph(face.face, c++, cell, ascender, lineHeight, options, font);

    const auto at = [&font](int x, int y) -> std::uint32_t&
    {
        return font.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(font.width) +
                           static_cast<std::size_t>(x)];
    };
    for (const Cell& cell : cells)
    {
        // Markers come after the glyphs, since a glyph may have painted its cell's corner.
        at(cell.x, cell.y) = FontUpperLeftMarker;
        at(cell.x + cell.width, cell.y + lineHeight) = FontLowerRightMarker;
        font.glyphs.push_back(GlyphRect{cell.x, cell.y, cell.x + cell.width, cell.y + lineHeight});
    }
    // The top row now opens with the three colours in order: upper left marker, lower right
    // marker, background. They replace whatever the first glyph drew there.
    at(1, 0) = FontLowerRightMarker;
    at(2, 0) = FontBackground;
    return true;
}

bool encodeBigDefaultFont(std::vector<std::uint8_t>& png, std::string& error)
{
    ImageFontOptions options;
    options.pixelSize = BigDefaultFontSize;
    options.width = BigDefaultFontWidth;
    ImageFont font;
    if (!rasteriseImageFont(options, font, error))
        return false;
    PngImage image;
    image.width = static_cast<std::uint32_t>(font.width);
    image.height = static_cast<std::uint32_t>(font.height);
    image.color = PngColor::Rgba;
    // The game decodes it before its first frame.
    image.unfiltered = true;
    // PNG wants red first and alpha last: 0x80112233 goes out as 11 22 33 80.
    for (std::uint32_t argb : font.pixels)
    {
        image.pixels.push_back(static_cast<std::uint8_t>(argb >> 16));
        image.pixels.push_back(static_cast<std::uint8_t>(argb >> 8));
        image.pixels.push_back(static_cast<std::uint8_t>(argb));
        image.pixels.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
    return encodePng(image, png, error);
}

bool generateFontEntries(const std::filesystem::path& /*dataDir*/, std::vector<ZipEntry>& entries,
                         std::string& error)
{
    ZipEntry entry;
    entry.name = BigDefaultFontName;
    if (!encodeBigDefaultFont(entry.data, error))
        return false;
    entries.push_back(std::move(entry));
    return true;
}

// Palette indices of the built-in font's bitmap.
static constexpr std::uint32_t BuiltInPalette[] = {0x000000, 0xFF0000, 0x18FF00, 0xFFFF00,
                                                   0xFFFFFF};

// The results are positions in BuiltInPalette and must change with it. Markers are matched before
// the alpha test, which would take an opaque one for a glyph. Other pixels with alpha all become
// index 4, so soft edges would turn solid without a threshold.
static std::uint8_t paletteIndex(std::uint32_t argb)
{
    switch (argb)
    {
    case FontLowerRightMarker:
        return 1;
    case FontBackground:
        return 2;
    case FontUpperLeftMarker:
        return 3;
    default:
        return (argb >> 24) != 0 ? 4 : 2;
    }
}

bool encodeBuiltInFont(std::vector<std::uint8_t>& bmp, std::string& error)
{
    ImageFontOptions options;
    options.width = BuiltInFontSide;
    options.height = BuiltInFontSide;
    options.threshold = BuiltInFontThreshold;
    ImageFont font;
    bool fitted = false;
    // Tries 16 down to 5 and stops at the first size that fits the fixed square. The step still
    // runs after a success, so options.pixelSize ends one below the size used.
    for (options.pixelSize = BuiltInFontLargestSize; options.pixelSize > 4 && !fitted;
         --options.pixelSize)
        fitted = rasteriseImageFont(options, font, error);
    if (!fitted)
        return false;

    BmpImage image;
    image.width = font.width;
    image.height = font.height;
    image.bitsPerPixel = 4;
    image.palette.assign(std::begin(BuiltInPalette), std::end(BuiltInPalette));
    // Two pixels share a byte, the left one in the high half: glyph then background gives 0x42.
    // The 128 by 128 pixels are an even count, so i + 1 stays in range.
    for (std::size_t i = 0; i < font.pixels.size(); i += 2)
        image.pixels.push_back(static_cast<std::uint8_t>(paletteIndex(font.pixels[i]) << 4 |
                                                         paletteIndex(font.pixels[i + 1])));
    return encodeBmp(image, BmpOptions{}, bmp, error);
}

std::string builtInFontSource(const std::vector<std::uint8_t>& bmp)
{
    std::string source = "// Made by `tennis-data font builtin`: the built-in font as a Windows "
                         "bitmap file.\n"
                         "#include \"BuiltInFont.h\"\n\n"
                         "namespace irr::gui\n{\n\n"
                         "// clang-format off\n"
                         "const u8 BuiltInFontData[] = {\n";
    char number[8];
    for (std::size_t i = 0; i < bmp.size(); ++i)
    {
        std::snprintf(number, sizeof number, "0x%02x,", bmp[i]);
        source += i % 16 == 0 ? "    " : " ";
        source += number;
        // Ends a row after 16 numbers and after the last one, so 18 bytes give rows of 16 and 2.
        if (i % 16 == 15 || i + 1 == bmp.size())
            source += "\n";
    }
    source += "};\n// clang-format on\n\n"
              "const u32 BuiltInFontDataSize = sizeof(BuiltInFontData);\n\n"
              "} // namespace irr::gui\n";
    return source;
}

} // namespace writers
