/*
 * Makes the sprite fonts: it gathers the characters the texts use, reads the font styles and draws
 * each font into one texture. makeSpriteFont draws the Latin and Japanese characters apart, stacks
 * the two textures and merges the glyphs back into the order of the character list. Padding, tint
 * and the missing-glyph box are then applied to the joined texture. Throughout, module number i
 * belongs to character i, and character 0 is the box, so the list from buildCharacterList must be
 * passed on unchanged.
 */
#include "SpriteFonts.h"

#include "BundleSource.h"
#include "SpriteFontWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace tennisdata
{

namespace fs = std::filesystem;

namespace
{

// A character no text of the game uses: glyph 0, drawn for every character
// the list lacks, shows as a box.
constexpr char16_t BoxCharacter = u'\u25A1';
// Kana, kanji and the full-width forms come from the Japanese face.
constexpr char16_t FirstJapanese = u'\u2E80';
// Both faces are drawn at this width, so their rows can be copied whole into the joined texture.
constexpr int FontTextureWidth = 512;
// The game lays out a few characters in every font wider than their cells
// and further right: the stops, the colon and the per cent sign 2 pixels
// wider and 1 further right, the hyphen 1 and 1. Their cells are made that
// much narrower and their glyphs that much further left, so that "1,90"
// reads as a number and not as "1 ,90".
constexpr writers::CellTrim SpacedCharacters[] = {
    {u',', 2, 1}, {u'.', 2, 1}, {u':', 2, 1}, {u'%', 2, 1}, {u'-', 1, 1}};

// Moves every glyph into a cell widened by the style's blank columns, the
// cells laid out again in rows of the texture's width.
void widenGlyphCells(const FontStyle& style, const std::u16string& characters,
                     writers::SpriteDescription& sprite, writers::SpriteTexture& texture)
{
    // The new layout is built beside the old one, because the copy below needs each glyph's old
    // place as well as its new one.
    writers::SpriteTexture wide;
    wide.width = texture.width;
    std::vector<writers::SpriteModule> modules = sprite.modules;
    int x = 0, y = 0, row = 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        writers::SpriteModule& m = modules[i];
        // With padLeft 1 and padRight 2, a cell 10 wide becomes 13; the space alone also gets
        // spaceExtra. One more column is left free after each cell, so the next one starts 14
        // further on.
        const int width = m.width + style.padLeft + style.padRight +
                          (characters[i] == u' ' ? style.spaceExtra : 0);
        if (x + width + 1 > wide.width)
        {
            x = 0;
            // The next row starts below the tallest cell of this one, with one blank line between.
            y += row + 1;
            row = 0;
        }
        m.x = static_cast<std::uint16_t>(x);
        m.y = static_cast<std::uint16_t>(y);
        m.width = static_cast<std::uint16_t>(width);
        x += width + 1;
        row = std::max(row, static_cast<int>(m.height));
    }
    wide.height = 8;
    while (wide.height < y + row)
        wide.height *= 2;
    wide.pixels.assign(static_cast<std::size_t>(wide.width) * wide.height, 0x00FFFFFF);
    // Only the old width is copied, starting padLeft columns into the new cell; the added columns
    // keep the transparent white fill.
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        const writers::SpriteModule& from = sprite.modules[i];
        const writers::SpriteModule& to = modules[i];
        for (int row = 0; row < from.height; ++row)
            std::copy_n(
                &texture.pixels[static_cast<std::size_t>(from.y + row) * texture.width + from.x],
                from.width,
                &wide.pixels[static_cast<std::size_t>(to.y + row) * wide.width + to.x +
                             style.padLeft]);
    }
    sprite.modules = modules;
    texture = std::move(wide);
}

// The text must be eight characters long and be read to its end as hexadecimal. "FFFFCC00" gives
// 0xFFFFCC00, while "FFCC00" is too short and gives the fallback.
std::uint32_t parseArgb(const std::string& hex, std::uint32_t fallback)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
    return hex.size() == 8 && end == hex.c_str() + 8 ? static_cast<std::uint32_t>(value) : fallback;
}

} // namespace

bool makeSpriteFont(const FontStyle& style, const std::u16string& characters,
                    writers::SpriteDescription& sprite, writers::SpriteTexture& texture,
                    std::string& error)
{
    // Each half keeps the order of the full list, which lets the merge below walk both with simple
    // counters. The box character lies below U+2E80 and so is drawn with the Latin half.
    std::u16string latin, japanese;
    for (char16_t c : characters)
        (c >= FirstJapanese ? japanese : latin).push_back(c);
    writers::SpriteDescription latinSprite, japaneseSprite;
    writers::SpriteTexture latinTexture, japaneseTexture;
    writers::SpriteFontOptions options;
    options.face = style.face;
    options.pixelSize = style.size;
    options.textureWidth = FontTextureWidth;
    options.trims.assign(std::begin(SpacedCharacters), std::end(SpacedCharacters));
    // Characters named by the style lose one pixel of cell width, and their glyphs are not
    // shifted.
    for (const char16_t c : style.narrower)
        options.trims.push_back({c, 1, 0});
    if (!writers::rasteriseSpriteFont(options, latin, latinSprite, latinTexture, error))
        return false;
    if (!japanese.empty())
    {
        // The same options serve again with the trims kept; the thickening is set only now, so it
        // does not touch the Latin glyphs.
        options.face = SheetJapaneseFace;
        options.pixelSize = style.japaneseSize;
        options.embolden = style.japaneseEmbolden;
        if (!writers::rasteriseSpriteFont(options, japanese, japaneseSprite, japaneseTexture,
                                          error))
            return false;
    }
    // Measures how far down the cells reach, since the texture itself may be taller than what is
    // used.
    int latinUsed = 0;
    for (const writers::SpriteModule& m : latinSprite.modules)
        latinUsed = std::max(latinUsed, m.y + m.height);
    int japaneseUsed = 0;
    for (const writers::SpriteModule& m : japaneseSprite.modules)
        japaneseUsed = std::max(japaneseUsed, m.y + m.height);
    // One blank line parts the halves. If Latin ends at 150 and Japanese is 200 high, the second
    // half starts at 151, ends at 351 and the height becomes 512.
    const int offset = latinUsed + 1;
    int height = 8;
    while (height < offset + japaneseUsed)
        height *= 2;

    texture = writers::SpriteTexture{};
    texture.width = FontTextureWidth;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * height, 0x00FFFFFF);
    // Copies no more lines than the source has. Without Japanese characters the count is 0 and the
    // empty texture is not read.
    const auto copyRows = [&](const writers::SpriteTexture& from, int rows, int dy)
    {
        for (int y = 0; y < std::min(rows, from.height); ++y)
            std::copy_n(&from.pixels[static_cast<std::size_t>(y) * from.width], from.width,
                        &texture.pixels[static_cast<std::size_t>(y + dy) * texture.width]);
    };
    copyRows(latinTexture, latinUsed, 0);
    copyRows(japaneseTexture, japaneseUsed, offset);

    sprite = writers::SpriteDescription{};
    writers::SpriteFrame glyphs;
    std::size_t nextLatin = 0, nextJapanese = 0;
    // Takes the next glyph from the half its character was sent to. The test must match the split
    // above, or the counters would pair characters with the wrong glyphs.
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        writers::SpriteModule m;
        writers::SpriteFrameModule piece;
        if (characters[i] >= FirstJapanese)
        {
            piece = japaneseSprite.frames[0].pieces[nextJapanese];
            m = japaneseSprite.modules[nextJapanese++];
            // The Japanese cells moved down with their half of the texture.
            m.y = static_cast<std::uint16_t>(m.y + offset);
        }
        else
        {
            piece = latinSprite.frames[0].pieces[nextLatin];
            m = latinSprite.modules[nextLatin++];
        }
        sprite.modules.push_back(m);
        // The piece still carries its number within its own half and must name the module's place
        // in the joined list.
        piece.index = static_cast<std::uint16_t>(i);
        glyphs.pieces.push_back(piece);
    }
    sprite.frames.push_back(glyphs);

    // Done before the tint, so that the added columns are coloured like the rest of their cells.
    if (style.padLeft > 0 || style.padRight > 0 || style.spaceExtra > 0)
        widenGlyphCells(style, characters, sprite, texture);

    // Tint every glyph down its line.
    const auto channel = [](std::uint32_t argb, int shift) { return (argb >> shift) & 0xFF; };
    for (const writers::SpriteModule& m : sprite.modules)
        for (int y = 0; y < m.height; ++y)
        {
            // Runs from 0 on the first line to 1 on the last; a cell one line high takes the top
            // colour and avoids a division by zero.
            const float t = m.height > 1 ? static_cast<float>(y) / (m.height - 1) : 0.0f;
            std::uint32_t rgb = 0;
            for (int shift : {16, 8, 0})
            {
                const float v =
                    channel(style.top, shift) + (static_cast<float>(channel(style.bottom, shift)) -
                                                 static_cast<float>(channel(style.top, shift))) *
                                                    t;
                rgb |= static_cast<std::uint32_t>(std::lround(v)) << shift;
            }
            for (int x = 0; x < m.width; ++x)
            {
                std::uint32_t& p =
                    texture.pixels[static_cast<std::size_t>(m.y + y) * texture.width + m.x + x];
                // Keeps the alpha, and so the glyph's shape; transparent pixels take the colour
                // too. The alpha byte of the style's colours has no effect.
                p = (p & 0xFF000000u) | rgb;
            }
        }

    // Glyph 0: an outlined box from the cap height to the baseline.
    const writers::SpriteModule& box = sprite.modules[0];
    const int left = box.x + 1, right = box.x + std::max(3, box.width - 2);
    const int boxTop = box.y + box.height / 5, boxBottom = box.y + box.height * 3 / 4;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
        {
            const bool edge = (x == left || x == right) && y >= boxTop && y <= boxBottom;
            const bool rim = (y == boxTop || y == boxBottom) && x >= left && x <= right;
            std::uint32_t& p = texture.pixels[static_cast<std::size_t>(y) * texture.width + x];
            // Sets the alpha of every pixel in the cell, which erases whatever the face drew for
            // this character, and keeps the tint.
            p = (edge || rim) ? (0xFF000000u | (p & 0xFFFFFF)) : (p & 0xFFFFFF);
        }
    return true;
}

bool loadFontStyles(const fs::path& dataDir, std::vector<FontStyle>& styles, std::string& error)
{
    const fs::path path = dataDir / "fonts.json";
    // Named once: a literal joined to a temporary string draws GCC 12's
    // -Wrestrict false positive.
    const std::string file = path.string();
    // Styles are appended to the caller's list, and those read before a faulty one stay in it.
    return forEachListedObject(
        path, "fonts", "font",
        [&](const JObject& object)
        {
            const JObject* font = &object;
            FontStyle style;
            style.file = textOr(*font, "file", "");
            // A missing size becomes 0 and is refused by the range check below. The Japanese size
            // follows this one unless given.
            style.size = static_cast<int>(numberOr(*font, "size", 0));
            style.japaneseSize = static_cast<int>(numberOr(*font, "japaneseSize", style.size));
            // Any other word leaves the face that FontStyle starts with.
            if (textOr(*font, "face", "bold") == "regular")
                style.face = SheetSansFace;
            style.top = parseArgb(textOr(*font, "top", "FFFFFFFF"), 0xFFFFFFFF);
            style.bottom = parseArgb(textOr(*font, "bottom", "FFFFFFFF"), 0xFFFFFFFF);
            style.padLeft = static_cast<int>(numberOr(*font, "padLeft", 0));
            style.padRight = static_cast<int>(numberOr(*font, "padRight", 0));
            style.spaceExtra = static_cast<int>(numberOr(*font, "spaceExtra", 0));
            style.japaneseEmbolden = static_cast<int>(numberOr(*font, "japaneseEmbolden", 0));
            const std::string narrower = textOr(*font, "narrower", "");
            // Widens byte by byte, which is right only for ASCII; the check below refuses every
            // other byte, whether char is signed or not.
            style.narrower.assign(narrower.begin(), narrower.end());
            if (style.file.empty() || style.size < 6 || style.size > 100 ||
                style.japaneseSize < 6 || style.japaneseSize > 100 || style.padLeft < 0 ||
                style.padLeft > 8 || style.padRight < 0 || style.padRight > 8 ||
                style.spaceExtra < 0 || style.spaceExtra > 16 || style.japaneseEmbolden < 0 ||
                style.japaneseEmbolden > 64 ||
                std::any_of(narrower.begin(), narrower.end(),
                            [](char c) { return c < 32 || c > 126; }))
            {
                error = "'" + file +
                        "': a font needs a \"file\", sizes from 6 to 100, paddings from 0 to 8 "
                        "(the space's up to 16), Japanese strokes thickened by 0 to 64 64ths of a "
                        "pixel "
                        "and printable ASCII characters made narrower";
                return false;
            }
            styles.push_back(style);
            return true;
        },
        error);
}

bool buildCharacterList(const std::vector<std::vector<std::u16string>>& tables,
                        std::u16string& characters, std::string& error)
{
    // The set drops duplicates and sorts by code, so the same texts give the same list in whatever
    // order the tables come.
    std::set<char16_t> others;
    for (const std::vector<std::u16string>& table : tables)
        for (const std::u16string& text : table)
            for (char16_t c : text)
            {
                if (c == BoxCharacter)
                {
                    error = "a text uses U+25A1, the character of the missing-glyph box";
                    return false;
                }
                // Printable ASCII is added in full below, used or not. Control characters such as
                // a line break are passed over and get no glyph.
                if (c > u'~')
                    others.insert(c);
            }
    // The box takes place 0 and the space place 1, so "A", code 65, is at 34. The 95 ASCII
    // characters end at 95, which leaves 928 places for others before the limit of 1024.
    characters.assign(1, BoxCharacter);
    for (char16_t c = u' '; c <= u'~'; ++c)
        characters.push_back(c);
    characters.append(others.begin(), others.end());
    // Every glyph is a piece of the font's one frame and names its module
    // with ten bits: one more character would garble every label.
    if (characters.size() > 1024)
    {
        error = "the texts use " + std::to_string(characters.size()) +
                " characters with the missing-glyph box; a font holds at most 1024";
        return false;
    }
    return true;
}

} // namespace tennisdata
