/*
 * Turns the text sources of a data folder into the named binary entries of a bundle: string
 * tables, sprite sheets, sprite fonts and A2D clips, with the aiming markers drawn from constants.
 * The generate functions append to the caller's entry list and stop at the first failure with a
 * message in error, leaving the entries already added in place. The string tables are used twice,
 * once to be encoded and once to collect the characters the fonts must cover. That character list
 * has to be settled before a font is made, because a character's position in it is its glyph
 * number. Clips are shaped from a family name first, and then a listed layout overrides the
 * result.
 */
#include "BundleContent.h"

#include "A2DWriter.h"
#include "CaptionSheets.h"
#include "CourtSource.h"
#include "FontWriter.h"
#include "JsonText.h"
#include "PngWriter.h"
#include "SpriteFontWriter.h"
#include "SpriteSheet.h"
#include "SpriteWriter.h"
#include "StringTableWriter.h"
#include "Utf8Text.h"

#include "shell/DynamicJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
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
// Both rasterised textures and the joined sheet use this width, which lets makeSpriteFont copy
// whole rows and keep each glyph's x.
constexpr int FontTextureWidth = 512;

// Binary mode keeps the bytes as they are, carriage returns included, so parsers of this text have
// to deal with them; parseIndexedStrings strips them itself.
bool readText(const fs::path& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read '" + path.string() + "'";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The regular files of a folder whose names end with `suffix`, in name order.
std::vector<fs::path> filesEnding(const fs::path& folder, const std::string& suffix)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop at once, so a missing folder gives
    // an empty list and no error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // The strict size comparison leaves out a file whose whole name is the suffix, and the dot
        // test leaves out hidden files.
        if (it->is_regular_file(ec) && name.size() > suffix.size() && name[0] != '.' &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(it->path());
    }
    // Directory iteration has no promised order; sorting makes the order of the bundle's entries
    // the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

bool parseJson(const std::string& text, DynamicJson& root, const fs::path& path, std::string& error)
{
    return parseJsonText(text, root, path.string(), error);
}

// A missing key, a value of another type and a number that is not finite all give the fallback, so
// callers detect a required number by passing a fallback outside its valid range.
float numberOr(const JObject& object, const char* key, float fallback)
{
    const auto it = object.find(key);
    const float* value = it == object.end() ? nullptr : any_cast<float>(&it->second);
    return value != nullptr && std::isfinite(*value) ? *value : fallback;
}

// A value that is not a string counts as missing, so a number written where text belongs silently
// gives the fallback.
std::string textOr(const JObject& object, const char* key, const std::string& fallback)
{
    const auto it = object.find(key);
    const std::string* value = it == object.end() ? nullptr : any_cast<std::string>(&it->second);
    return value != nullptr ? *value : fallback;
}

// ---- string tables ----

constexpr const char* LanguageCodes[] = {"EN", "FR", "DE", "SP", "IT", "JP"};
// Indices the game always reads as empty, whatever a table holds.
constexpr long ReservedIndices[] = {329, 369};
// An index sets the size of the string list, so this cap keeps a table to 4096 strings however
// sparse its indices are.
constexpr long MaxTableIndex = 4095;

// Splits "NAME.LANG.txt"; false when the language is not one of the game's.
bool tableFileName(const fs::path& path, std::string& table, std::string& language)
{
    const std::string stem = path.stem().string();
    // Splitting at the last point lets a table name contain points: "A.B.FR.txt" is table "A.B" in
    // language "FR". The language codes are compared with case, so "fr" is refused.
    const std::size_t point = stem.rfind('.');
    if (point == std::string::npos || point == 0)
        return false;
    table = stem.substr(0, point);
    language = stem.substr(point + 1);
    return std::find(std::begin(LanguageCodes), std::end(LanguageCodes), language) !=
           std::end(LanguageCodes);
}

struct Table
{
    std::string name;
    std::string language;
    std::vector<std::u16string> strings;
};

// Appends one Table per file in name order. A folder without tables is no error, but a .txt file
// there with any other kind of name stops the load, so notes cannot be kept beside the tables
// under that ending.
bool loadTables(const fs::path& dataDir, std::vector<Table>& tables, std::string& error)
{
    for (const fs::path& file : filesEnding(dataDir / "strings", ".txt"))
    {
        Table table;
        if (!tableFileName(file, table.name, table.language))
        {
            error = "'" + file.string() +
                    "' is not named TABLE.LANG.txt with LANG one of EN FR DE "
                    "SP IT JP";
            return false;
        }
        std::string text;
        if (!readText(file, text, error))
            return false;
        if (!parseIndexedStrings(text, table.strings, error))
        {
            // The parser knows only the line number, so the file's name is put in front of its
            // message here.
            error = "'" + file.string() + "': " + error;
            return false;
        }
        tables.push_back(std::move(table));
    }
    return true;
}

// ---- sprite fonts ----

struct FontStyle
{
    // The bundle name of the font's sprite; addSprite derives the name of its texture from it.
    std::string file;
    // These defaults do not reach a font from fonts.json: loadFontStyles replaces a missing size
    // by 0, which its range check then refuses, and a missing Japanese size by the Latin one.
    int size = 16;
    int japaneseSize = 16;
    std::string face = SheetBoldFace;
    // Written as ARGB, but the tint reads the red, green and blue bytes alone; the alpha byte has
    // no effect.
    std::uint32_t top = 0xFFFFFFFF, bottom = 0xFFFFFFFF;
    // Blank columns around every glyph, and more after the space: the game
    // takes a fixed number of pixels off some fonts' advances (font 50 every
    // glyph's, placed a pixel to the left; font 45 the space's), which the
    // cells give back so that the letters keep their face's spacing.
    int padLeft = 0, padRight = 0, spaceExtra = 0;
};

// Moves every glyph into a cell widened by the style's blank columns, the
// cells laid out again in rows of the texture's width.
void widenGlyphCells(const FontStyle& style, const std::u16string& characters,
                     writers::SpriteDescription& sprite, writers::SpriteTexture& texture)
{
    // The new positions go into a copy of the modules, because the copy loop below still needs the
    // old ones to find each glyph in the old texture.
    writers::SpriteTexture wide;
    wide.width = texture.width;
    std::vector<writers::SpriteModule> modules = sprite.modules;
    int x = 0, y = 0, row = 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        writers::SpriteModule& m = modules[i];
        // Module i must belong to character i, since the space is found through the character
        // list. With padLeft 1, padRight 2 and spaceExtra 4, a cell 10 wide becomes 13, or 17 for
        // the space.
        const int width = m.width + style.padLeft + style.padRight +
                          (characters[i] == u' ' ? style.spaceExtra : 0);
        // The extra 1 is the blank column after a cell. At x 499 a cell of 12 just fits in 512
        // columns (499 + 12 + 1); at x 500 it starts a new row, one blank line below the tallest
        // cell of the row before.
        if (x + width + 1 > wide.width)
        {
            x = 0;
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
    // Starts as transparent white, so the added columns stay invisible; the glyphs are then copied
    // padLeft columns into their cells.
    wide.pixels.assign(static_cast<std::size_t>(wide.width) * wide.height, 0x00FFFFFF);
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

// Text of a length other than eight, or with a character that stops the hexadecimal reading early,
// gives the fallback: "FF8000" lacks the alpha digits and is not used.
std::uint32_t parseArgb(const std::string& hex, std::uint32_t fallback)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
    return hex.size() == 8 && end == hex.c_str() + 8 ? static_cast<std::uint32_t>(value) : fallback;
}

// Rasterises the Latin glyphs with the style's face and the Japanese ones
// with the Japanese face, then puts both into one sheet in list order; the
// glyphs are tinted from `top` to `bottom` down each line, and glyph 0
// becomes a box.
bool makeSpriteFont(const FontStyle& style, const std::u16string& characters,
                    writers::SpriteDescription& sprite, writers::SpriteTexture& texture,
                    std::string& error)
{
    // Splitting keeps the list order within each half, which the joining loop below depends on.
    // The box character lies below FirstJapanese, so it goes to the Latin half.
    std::u16string latin, japanese;
    for (char16_t c : characters)
        (c >= FirstJapanese ? japanese : latin).push_back(c);
    writers::SpriteDescription latinSprite, japaneseSprite;
    writers::SpriteTexture latinTexture, japaneseTexture;
    writers::SpriteFontOptions options;
    options.face = style.face;
    options.pixelSize = style.size;
    options.textureWidth = FontTextureWidth;
    if (!writers::rasteriseSpriteFont(options, latin, latinSprite, latinTexture, error))
        return false;
    if (!japanese.empty())
    {
        // The same options are used again with another face and size, so the texture width stays
        // equal for both halves.
        options.face = SheetJapaneseFace;
        options.pixelSize = style.japaneseSize;
        if (!writers::rasteriseSpriteFont(options, japanese, japaneseSprite, japaneseTexture,
                                          error))
            return false;
    }
    // The lowest glyph edge tells how many rows are really in use, so empty rows at the bottom of
    // a rasterised texture are not carried into the joined sheet.
    int latinUsed = 0;
    for (const writers::SpriteModule& m : latinSprite.modules)
        latinUsed = std::max(latinUsed, m.y + m.height);
    int japaneseUsed = 0;
    for (const writers::SpriteModule& m : japaneseSprite.modules)
        japaneseUsed = std::max(japaneseUsed, m.y + m.height);
    // One blank line separates the halves. With 100 Latin rows and 60 Japanese ones the offset is
    // 101 and the rows end at 161, so the height becomes 256.
    const int offset = latinUsed + 1;
    int height = 8;
    while (height < offset + japaneseUsed)
        height *= 2;

    texture = writers::SpriteTexture{};
    texture.width = FontTextureWidth;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * height, 0x00FFFFFF);
    const auto copyRows = [&](const writers::SpriteTexture& from, int rows, int dy)
    {
        // Without Japanese characters japaneseUsed is 0, so nothing is read from the texture that
        // was never filled.
        for (int y = 0; y < std::min(rows, from.height); ++y)
            std::copy_n(&from.pixels[static_cast<std::size_t>(y) * from.width], from.width,
                        &texture.pixels[static_cast<std::size_t>(y + dy) * texture.width]);
    };
    copyRows(latinTexture, latinUsed, 0);
    copyRows(japaneseTexture, japaneseUsed, offset);

    sprite = writers::SpriteDescription{};
    writers::SpriteFrame glyphs;
    // Walks the full list and takes the next module from the half each character went to,
    // restoring list order. This needs the rasteriser to return one module per character, in the
    // order given.
    std::size_t nextLatin = 0, nextJapanese = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        writers::SpriteModule m;
        if (characters[i] >= FirstJapanese)
        {
            m = japaneseSprite.modules[nextJapanese++];
            // The Japanese rows were copied lower by the offset, so their modules must move down
            // by the same amount.
            m.y = static_cast<std::uint16_t>(m.y + offset);
        }
        else
        {
            m = latinSprite.modules[nextLatin++];
        }
        sprite.modules.push_back(m);
        writers::SpriteFrameModule piece;
        // Piece i of the single frame names module i, so the glyph number, the piece and the
        // module all share the character's position in the list.
        piece.index = static_cast<std::uint16_t>(i);
        glyphs.pieces.push_back(piece);
    }
    sprite.frames.push_back(glyphs);

    // Has to come before the tint and the box, which work on the final cells; widening replaces
    // both the modules and the texture.
    if (style.padLeft > 0 || style.padRight > 0 || style.spaceExtra > 0)
        widenGlyphCells(style, characters, sprite, texture);

    // Tint every glyph down its line.
    const auto channel = [](std::uint32_t argb, int shift) { return (argb >> shift) & 0xFF; };
    for (const writers::SpriteModule& m : sprite.modules)
        for (int y = 0; y < m.height; ++y)
        {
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
                // The alpha is kept, so the smoothed edges of the glyph survive and only its
                // colour changes.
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
            // Pixels off the outline lose their alpha, which wipes out whatever the face drew for
            // this character; pixels on it become opaque. The colour bits are kept, so the tint
            // must already be in place.
            p = (edge || rim) ? (0xFF000000u | (p & 0xFFFFFF)) : (p & 0xFFFFFF);
        }
    return true;
}

// Calls visit for every object of the list named key in an optional JSON
// source file; a missing file lists nothing.
bool forEachListedObject(const fs::path& path, const char* key, const char* noun,
                         const std::function<bool(const JObject&)>& visit, std::string& error)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return true;
    std::string text;
    if (!readText(path, text, error))
        return false;
    DynamicJson root;
    if (!parseJson(text, root, path, error))
        return false;
    // A missing file passes, but a file that is there must hold a list under this key.
    const auto* list = any_cast<std::vector<any>>(&root.getValue(key));
    if (list == nullptr)
    {
        error = "'" + path.string() + "' needs a \"" + key + "\" list";
        return false;
    }
    for (const any& item : *list)
    {
        const JObject* object = any_cast<JObject>(&item);
        if (object == nullptr)
        {
            error = "'" + path.string() + "': every " + noun + " must be an object";
            return false;
        }
        // No message is added here, so a visitor that returns false must have filled in error
        // itself. Objects visited earlier keep their effect.
        if (!visit(*object))
            return false;
    }
    return true;
}

bool loadFontStyles(const fs::path& dataDir, std::vector<FontStyle>& styles, std::string& error)
{
    const fs::path path = dataDir / "fonts.json";
    return forEachListedObject(
        path, "fonts", "font",
        [&](const JObject& object)
        {
            const JObject* font = &object;
            FontStyle style;
            style.file = textOr(*font, "file", "");
            // The fallback 0 is below the smallest allowed size, so a font without a size is
            // refused. A fraction is cut off before the check: 16.9 counts as 16.
            style.size = static_cast<int>(numberOr(*font, "size", 0));
            // Reads style.size as its fallback and so must follow the line that sets it.
            style.japaneseSize = static_cast<int>(numberOr(*font, "japaneseSize", style.size));
            // Any value but "regular", a misspelt one included, keeps the bold face.
            if (textOr(*font, "face", "bold") == "regular")
                style.face = SheetSansFace;
            style.top = parseArgb(textOr(*font, "top", "FFFFFFFF"), 0xFFFFFFFF);
            style.bottom = parseArgb(textOr(*font, "bottom", "FFFFFFFF"), 0xFFFFFFFF);
            style.padLeft = static_cast<int>(numberOr(*font, "padLeft", 0));
            style.padRight = static_cast<int>(numberOr(*font, "padRight", 0));
            style.spaceExtra = static_cast<int>(numberOr(*font, "spaceExtra", 0));
            if (style.file.empty() || style.size < 6 || style.size > 100 ||
                style.japaneseSize < 6 || style.japaneseSize > 100 || style.padLeft < 0 ||
                style.padLeft > 8 || style.padRight < 0 || style.padRight > 8 ||
                style.spaceExtra < 0 || style.spaceExtra > 16)
            {
                error = "'" + path.string() +
                        "': a font needs a \"file\", sizes from 6 to 100 and paddings from 0 to 8 "
                        "(the space's up to 16)";
                return false;
            }
            styles.push_back(style);
            return true;
        },
        error);
}

// Adds two entries, the sprite and then its texture. Both are encoded before either is added, so a
// failure never leaves a sprite in the list without its image.
bool addSprite(const std::string& fileName, const writers::SpriteDescription& sprite,
               const writers::SpriteTexture& texture, Entries& entries, std::string& error)
{
    writers::ZipEntry file, image;
    file.name = fileName;
    image.name = writers::spriteTextureName(fileName);
    if (!writers::encodeSprite(sprite, file.data, error) ||
        !writers::encodeSpriteTexture(texture, image.data, error))
    {
        error = fileName + ": " + error;
        return false;
    }
    entries.push_back(std::move(file));
    entries.push_back(std::move(image));
    return true;
}

// ---- A2D clips ----

struct ClipParameters
{
    std::string family;
    // The time of the last key and the clip's time range; the inner keys of a show or popup are
    // fractions of it.
    float ticks = 10;
    int children = 3;
    // Where the root stands at the far end of its movement: at the first key when it comes in, at
    // the last when it goes out. Families without such a movement ignore it.
    float fromX = 0, fromY = 0;
    // The root's scale at its shaped end, or at both ends for "touch". The default of 1 leaves a
    // press or a fade without any scaling.
    float scale = 1;
    // Takes effect on child 3, so the clip needs at least four children; the default of three has
    // none to carry it.
    bool bubble = false;
    // -1: as the family has it; 0 or 1: a still or a looping clip.
    int loop = -1;
    // A clip whose owner binds its channels its own way lists what each child
    // draws (an image entry, a text entry or a painter) and where it stands.
    struct ChildUse
    {
        int frame = -1, text = -1, painter = -1;
        float x = 0, y = 0, scale = 1;
    };
    // When not empty this replaces the children of the convention, their number included; the root
    // keeps the shape of its family.
    std::vector<ChildUse> uses;
};

// Sets the time and what is drawn; everything else keeps the defaults of A2DKey.
writers::A2DKey key(float time, int frame, int text)
{
    writers::A2DKey k;
    k.KeyTime = time;
    k.AFrameIndex = frame;
    k.TextIndex = text;
    return k;
}

// The channel with its two end keys shaped by the family: a slide from
// (fromX, fromY), a fade in or out, a press (scale), a pop, or a still.
writers::A2DChannel shapedChannel(const ClipParameters& p, int frame, int text, bool root)
{
    writers::A2DChannel channel;
    writers::A2DKey first = key(0, frame, text), last = key(p.ticks, frame, text);
    const std::string& f = p.family;
    // Families named in none of these branches, such as "default" and "change", leave the two end
    // keys alike, which makes the channel stand still. Children pass through unchanged too, so the
    // movement is the root's alone.
    if (root && (f == "slideIn" || f == "fadeIn" || f == "show"))
    {
        first.ColorA = 0;
        first.X = p.fromX;
        first.Y = p.fromY;
        first.ScaleX = first.ScaleY = p.scale;
    }
    else if (root && (f == "fadeOut" || f == "hide"))
    {
        last.ColorA = 0;
        last.X = p.fromX;
        last.Y = p.fromY;
        last.ScaleX = last.ScaleY = p.scale;
    }
    else if (root && f == "touchIn")
    {
        last.ScaleX = last.ScaleY = p.scale;
    }
    else if (root && f == "touchOut")
    {
        first.ScaleX = first.ScaleY = p.scale;
    }
    else if (root && f == "touch")
    {
        first.ScaleX = first.ScaleY = last.ScaleX = last.ScaleY = p.scale;
    }
    channel.keys.push_back(first);
    if (root && (f == "show" || f == "popup"))
    {
        // Overshoot, settle, and for a pop-up hold and fade away.
        writers::A2DKey grow = first;
        // With 100 ticks a "show" has keys at 0, 25, 40 and 100; a "popup" has another at 85. They
        // are added in rising time, between the first key and the last.
        grow.KeyTime = p.ticks * 0.25f;
        grow.ColorA = 1;
        grow.X = grow.Y = 0;
        grow.ScaleX = grow.ScaleY = 1.15f;
        if (f == "popup")
        {
            // The first key is already in the channel, so it is changed there; changing the local
            // copy would have no effect now.
            channel.keys.front().ScaleX = channel.keys.front().ScaleY = 0.4f;
            channel.keys.front().ColorA = 0;
        }
        writers::A2DKey settle = grow;
        settle.KeyTime = p.ticks * 0.4f;
        settle.ScaleX = settle.ScaleY = 1;
        channel.keys.push_back(grow);
        channel.keys.push_back(settle);
        if (f == "popup")
        {
            writers::A2DKey hold = settle;
            hold.KeyTime = p.ticks * 0.85f;
            channel.keys.push_back(hold);
            // The last key is added after this block, so the change still reaches the channel: the
            // pop-up holds until 85 percent of its time and then fades.
            last.ColorA = 0;
        }
    }
    if (!root && (f == "touch" || f == "touchIn"))
    {
        // The highlight brightens while pressed.
        channel.keys.front().ColorR = channel.keys.front().ColorG = 1;
    }
    channel.keys.push_back(last);
    return channel;
}

// The convention the screens rely on when they change channels in place
// (data/a2d/README.md): the root moves, fades and scales the whole and
// draws nothing; child 0: image entry 0; child 1: text entry 0; child 2:
// image entry 1 (the pressed look) in the touch families, image entry 2
// (the overlay) otherwise; child 3 of a clip with a bubble: text entry 1 (a
// pressed key's bubble); further children show nothing until a screen gives
// them a text, an image or a painter.
writers::A2DClip buildClip(const ClipParameters& p)
{
    writers::A2DClip clip;
    // A listed loop value of 0 or 1 wins; without one, "default" and "touch" loop and the other
    // families play once.
    clip.IsLoop = p.loop >= 0 ? p.loop != 0 : p.family == "default" || p.family == "touch";
    clip.TimeRange = p.ticks;
    clip.root = shapedChannel(p, -1, -1, true);
    const bool pressed = p.family == "touch" || p.family == "touchIn" || p.family == "touchOut";
    for (int i = 0; i < p.children; ++i)
    {
        // In a "touch" clip with four children and a bubble, the image entries are 0, -1, 1, -1
        // and the text entries -1, 0, -1, 1. In a "show" clip child 2 has image entry 2 instead.
        const int frame = i == 0 ? 0 : (i == 2 ? (pressed ? 1 : 2) : -1);
        const int text = i == 1 ? 0 : (i == 3 && p.bubble ? 1 : -1);
        clip.children.push_back(shapedChannel(p, frame, text, false));
    }
    if (!p.uses.empty())
    {
        clip.children.clear();
        for (const ClipParameters::ChildUse& use : p.uses)
        {
            writers::A2DChannel channel = shapedChannel(p, use.frame, use.text, false);
            // Every key gets the same place, scale and painter, so a child listed this way does
            // not move within the whole; movement comes from the root.
            for (writers::A2DKey& k : channel.keys)
            {
                k.ISelfPainterIndex = use.painter;
                k.X = use.x;
                k.Y = use.y;
                k.ScaleX = k.ScaleY = use.scale;
            }
            clip.children.push_back(std::move(channel));
        }
    }
    if (p.family == "change" && p.children > 5)
    {
        // A page change: channel 4 leaves to the left, channel 5 comes in
        // from the right.
        clip.children[4].keys.back().X = -480;
        clip.children[5].keys.front().X = 480;
    }
    return clip;
}

// A clip's "layout": one entry per child channel, [x, y, frame, text,
// painter], placing every key of that child and choosing what it draws
// (-1 for nothing), optionally followed by the red, green and blue (0 to 1)
// it is tinted with; children beyond the clip's count are added as copies of
// child 0. A panel with many parts (the player selection's info panel) is
// laid out so.
bool applyChildLayout(const JObject& object, writers::A2DClip& clip, std::string& error)
{
    // Runs on a finished clip and overwrites position and drawing choice in the children it lists.
    // Their alpha, scale and key times stay as the family made them, and children beyond the last
    // row are untouched.
    const auto it = object.find("layout");
    if (it == object.end())
        return true;
    const auto* rows = any_cast<std::vector<any>>(&it->second);
    // A clip without children is refused because an added child is copied from child 0.
    if (rows == nullptr || rows->size() > 64 || clip.children.empty())
    {
        error = "\"layout\" must be a list of at most 64 children of a clip with children";
        return false;
    }
    for (std::size_t i = 0; i < rows->size(); ++i)
    {
        const auto* row = any_cast<std::vector<any>>(&(*rows)[i]);
        // Used in the order of the row: x, y, frame, text, painter, red, green, blue.
        float values[8] = {0, 0, 0, 0, 0, 1, 1, 1};
        const std::size_t count = row != nullptr ? row->size() : 0;
        bool valid = count == 5 || count == 8;
        for (std::size_t v = 0; valid && v < count; ++v)
        {
            const float* number = any_cast<float>(&(*row)[v]);
            // The limit of 4096 either way also keeps the later conversions to int within range.
            // One bad value ends the loop and refuses the whole row.
            valid = number != nullptr && std::isfinite(*number) && std::fabs(*number) <= 4096;
            values[v] = valid ? *number : 0.0f;
        }
        if (!valid)
        {
            error = "layout child " + std::to_string(i) + " must be five or eight numbers";
            return false;
        }
        // Rows are taken in order, so adding one child is enough to make index i valid. Row 0 has
        // already been applied by then: a copy starts with its tint, and a row of five numbers
        // leaves that tint in place.
        if (i >= clip.children.size())
            clip.children.push_back(clip.children.front());
        for (writers::A2DKey& k : clip.children[i].keys)
        {
            k.X = values[0];
            k.Y = values[1];
            k.AFrameIndex = static_cast<int>(values[2]);
            k.TextIndex = static_cast<int>(values[3]);
            k.ISelfPainterIndex = static_cast<int>(values[4]);
            if (count < 8)
                continue;
            // Values outside the range are drawn in, not refused: 1.5 becomes 1.
            k.ColorR = std::clamp(values[5], 0.0f, 1.0f);
            k.ColorG = std::clamp(values[6], 0.0f, 1.0f);
            k.ColorB = std::clamp(values[7], 0.0f, 1.0f);
        }
    }
    return true;
}

// The names generateClipContent accepts. shapedChannel and buildClip compare the same spellings,
// so a name added here alone would pass the check and give a still clip.
constexpr const char* ClipFamilies[] = {"slideIn", "fadeIn",  "fadeOut",  "default",
                                        "touch",   "touchIn", "touchOut", "show",
                                        "hide",    "change",  "popup"};

} // namespace

bool parseIndexedStrings(const std::string& utf8, std::vector<std::u16string>& strings,
                         std::string& error)
{
    // A string's position in the list is its index. On failure the list holds the lines read
    // before the bad one, so callers must not use it then.
    strings.clear();
    std::set<long> seen;
    std::size_t start = 0;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int lineNumber = 1; start < utf8.size(); ++lineNumber)
    {
        std::size_t end = utf8.find('\n', start);
        // The last line may lack its line end.
        if (end == std::string::npos)
            end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t tab = line.find('\t');
        char* after = nullptr;
        const long index = std::strtol(line.c_str(), &after, 10);
        // The number must stop exactly at the tab, so "12x" before a tab is refused. A tab at the
        // very start needs its own test: strtol finds no digits, returns 0 and stops at the start,
        // which is the tab, so the line would pass as index 0. A number too large for long comes
        // back as the largest one and fails the upper limit.
        if (tab == std::string::npos || tab == 0 || after != line.c_str() + tab || index < 0 ||
            index > MaxTableIndex)
        {
            error = where + "a line must be an index from 0 to 4095, a tab and the text";
            return false;
        }
        if (!seen.insert(index).second)
        {
            error = where + "index " + std::to_string(index) + " is given twice";
            return false;
        }
        if (std::find(std::begin(ReservedIndices), std::end(ReservedIndices), index) !=
            std::end(ReservedIndices))
        {
            error = where + "index " + std::to_string(index) + " always reads as empty";
            return false;
        }
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i)
        {
            if (line[i] != '\\')
            {
                text += line[i];
                continue;
            }
            // A backslash that ends the line has nothing after it, and the zero used in its place
            // fails the test below.
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (next != 'n' && next != '\\')
            {
                error = where + "only \\n and \\\\ may follow a backslash";
                return false;
            }
            text += next == 'n' ? '\n' : '\\';
            // Steps over the second character of the pair, so an escaped backslash followed by an
            // n stays a backslash and an n instead of becoming a line break.
            ++i;
        }
        std::u16string units;
        if (!writers::utf8ToUtf16(text, units))
        {
            error = where + "the text is not UTF-8";
            return false;
        }
        // Counted after the conversion, so a line break written as two characters counts once,
        // while a character beyond U+FFFF counts as two units.
        if (units.size() > writers::MaxTableStringUnits)
        {
            error = where + "the text has 2048 UTF-16 units or more";
            return false;
        }
        // Lines may come in any order. If index 5 is first, the list grows to six strings and 0 to
        // 4 stay empty until their lines come, if ever.
        if (strings.size() <= static_cast<std::size_t>(index))
            strings.resize(static_cast<std::size_t>(index) + 1);
        strings[static_cast<std::size_t>(index)] = std::move(units);
    }
    return true;
}

bool buildCharacterList(const std::vector<std::vector<std::u16string>>& tables,
                        std::u16string& characters, std::string& error)
{
    // A set gives each character once and in code order, so the list does not depend on the order
    // of the tables or their texts.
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
                // Printable ASCII is added below in any case, and a control character such as a
                // line break gets no glyph.
                if (c > u'~')
                    others.insert(c);
            }
    // The order is the glyph numbering: the box is 0, the space 1, "A" 34 and "~" 95, with the
    // collected characters from 96 on. At most 928 of those fit under the limit of 1024.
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

bool generateStringContent(const fs::path& dataDir, Entries& entries, std::string& error)
{
    std::vector<Table> tables;
    if (!loadTables(dataDir, tables, error))
        return false;
    for (const Table& table : tables)
    {
        writers::ZipEntry entry;
        // The entry keeps the source's name with another ending: "MENU.FR.txt" becomes
        // "MENU.FR.bin".
        entry.name = table.name + "." + table.language + ".bin";
        if (!writers::encodeStringTable(table.strings, entry.data, error))
        {
            error = entry.name + ": " + error;
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool generateSpriteContent(const fs::path& dataDir, Entries& entries, std::string& error)
{
    for (const fs::path& file : filesEnding(dataDir / "sheets", ".json"))
    {
        std::string text;
        if (!readText(file, text, error))
            return false;
        // The caption sheets are described by their words alone.
        if (isCaptionDescription(text))
        {
            std::string sheet;
            if (!expandCaptionSheet(text, sheet, error))
            {
                error = "'" + file.string() + "': " + error;
                return false;
            }
            text = std::move(sheet);
        }
        writers::SpriteDescription sprite;
        writers::SpriteTexture texture;
        if (!buildSheet(text, sprite, texture, error))
        {
            error = "'" + file.string() + "': " + error;
            return false;
        }
        if (!addSprite(file.stem().string() + ".bsprite", sprite, texture, entries, error))
            return false;
    }

    std::vector<Table> tables;
    if (!loadTables(dataDir, tables, error))
        return false;
    // The texts of all languages are pooled, so one list and one glyph numbering serve every
    // table.
    std::vector<std::vector<std::u16string>> texts;
    for (const Table& table : tables)
        texts.push_back(table.strings);
    std::u16string characters;
    if (!buildCharacterList(texts, characters, error))
        return false;
    // The list goes into the bundle beside the fonts made from it. The two have to come from the
    // same run: another list would give other glyph numbers.
    writers::ZipEntry list;
    list.name = writers::CharTableName;
    writers::encodeCharTable(characters, list.data);
    entries.push_back(std::move(list));

    std::vector<FontStyle> styles;
    if (!loadFontStyles(dataDir, styles, error))
        return false;
    // Every font covers every character the tables use.
    for (const FontStyle& style : styles)
    {
        writers::SpriteDescription sprite;
        writers::SpriteTexture texture;
        if (!makeSpriteFont(style, characters, sprite, texture, error))
        {
            error = style.file + ": " + error;
            return false;
        }
        if (!addSprite(style.file, sprite, texture, entries, error))
            return false;
    }
    return writers::generateFontEntries(dataDir, entries, error);
}

bool generateClipContent(const fs::path& dataDir, Entries& entries, std::string& error)
{
    const fs::path path = dataDir / "a2d" / "clips.json";
    return forEachListedObject(
        path, "clips", "clip",
        [&](const JObject& listed)
        {
            const JObject* object = &listed;
            ClipParameters p;
            const std::string name = textOr(*object, "name", "");
            p.family = textOr(*object, "family", "");
            p.ticks = numberOr(*object, "ticks", p.ticks);
            p.children =
                static_cast<int>(numberOr(*object, "children", static_cast<float>(p.children)));
            p.fromX = numberOr(*object, "fromX", 0);
            p.fromY = numberOr(*object, "fromY", 0);
            p.scale = numberOr(*object, "scale", 1);
            p.bubble = numberOr(*object, "bubble", 0) != 0;
            // The key's presence decides first: left out, the family chooses. A loop value that is
            // not a number reads as 0, a still clip.
            p.loop = object->count("loop") != 0 ? (numberOr(*object, "loop", 0) != 0 ? 1 : 0) : -1;
            // A "channels" value that is not a list is passed over, and so is an item in it that
            // is not an object; neither is reported.
            if (const auto it = object->find("channels"); it != object->end())
                if (const auto* uses = any_cast<std::vector<any>>(&it->second))
                    for (const any& item : *uses)
                    {
                        const JObject* use = any_cast<JObject>(&item);
                        if (use == nullptr)
                            continue;
                        ClipParameters::ChildUse child;
                        // Anything left out becomes -1, which draws nothing.
                        child.frame = static_cast<int>(numberOr(*use, "frame", -1));
                        child.text = static_cast<int>(numberOr(*use, "text", -1));
                        child.painter = static_cast<int>(numberOr(*use, "painter", -1));
                        child.x = numberOr(*use, "x", 0);
                        child.y = numberOr(*use, "y", 0);
                        child.scale = numberOr(*use, "scale", 1);
                        p.uses.push_back(child);
                    }
            const std::string form = textOr(*object, "form", "binary");
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix.
            if (name.rfind("A2D_", 0) != 0 ||
                std::find(std::begin(ClipFamilies), std::end(ClipFamilies), p.family) ==
                    std::end(ClipFamilies) ||
                p.ticks <= 0 || p.ticks > 10000 || p.children < 0 || p.children > 64 ||
                (form != "binary" && form != "json"))
            {
                error = "'" + path.string() + "': clip '" + name +
                        "' needs an A2D_ name, a known family, 1 to 10000 ticks, 0 to 64 children "
                        "and the form \"binary\" or \"json\"";
                return false;
            }
            writers::A2DClip clip = buildClip(p);
            // Must follow buildClip, whose children it moves or copies; where both "channels" and
            // "layout" are given, the layout has the last word on position and drawing.
            if (!applyChildLayout(*object, clip, error))
            {
                error = "'" + path.string() + "': clip '" + name + "': " + error;
                return false;
            }
            writers::ZipEntry entry;
            entry.name = name;
            if (form == "json")
            {
                // The JSON form is stored as the plain bytes of its text and, unlike the binary
                // one, has no failure to handle here.
                const std::string json = writers::encodeA2DJson(clip);
                entry.data.assign(json.begin(), json.end());
            }
            else if (!writers::encodeA2DBinary(clip, entry.data, error))
            {
                error = name + ": " + error;
                return false;
            }
            entries.push_back(std::move(entry));
            return true;
        },
        error);
}

// The folder goes unused because the markers are computed from the constants below;
// appendMatchTextures then adds its own textures to the same list.
bool generateTextureContent(const fs::path&, Entries& entries, std::string& error)
{
    // Two 2 x 2 sheets of a ring marker turning a quarter of its notches per
    // frame: white and blue to aim the serve, yellow and orange in a rally.
    struct Look
    {
        const char* name;
        // The inner colour is also that of the dot in the middle.
        float inner[3], outer[3];
    };
    constexpr Look looks[] = {{"Crosshair.png", {1.0f, 1.0f, 1.0f}, {0.25f, 0.6f, 1.0f}},
                              {"crosshair_2.png", {1.0f, 0.95f, 0.3f}, {1.0f, 0.45f, 0.05f}}};
    constexpr int Side = 128, Cell = 64;
    for (const Look& look : looks)
    {
        writers::PngImage image;
        image.width = image.height = Side;
        image.color = writers::PngColor::Rgba;
        // All zero is transparent, so the pixels skipped below need no writing.
        image.pixels.assign(Side * Side * 4, 0);
        for (int frame = 0; frame < 4; ++frame)
        {
            // Frames run left to right and then down: frame 3 starts at (64, 64).
            const int ox = (frame % 2) * Cell, oy = (frame / 2) * Cell;
            // The arcs repeat every quarter turn and each frame turns an eighth of pi, so the four
            // steps add up to one repeat and frame 0 follows frame 3 without a jump.
            const float turn = frame * 3.14159265f / 8;
            for (int y = 0; y < Cell; ++y)
                for (int x = 0; x < Cell; ++x)
                {
                    // Measured from the centre of the pixel to the centre of the cell; pixel 32 is
                    // at 0.5, which keeps the marker symmetric.
                    const float dx = x + 0.5f - Cell / 2.0f, dy = y + 0.5f - Cell / 2.0f;
                    const float r = std::hypot(dx, dy);
                    const float angle = std::atan2(dy, dx) + turn;
                    // An outer ring broken into four arcs, an inner ring and a dot.
                    const float arcs = std::cos(angle * 4) > -0.3f ? 1.0f : 0.0f;
                    // Full strength within 1.5 pixels of radius 26, fading to nothing at 2.5. The
                    // ring ends at radius 28.5, inside the cell's 32, so it cannot spill into the
                    // next frame.
                    const float outer = std::clamp(2.5f - std::fabs(r - 26), 0.0f, 1.0f) * arcs;
                    const float inner = std::clamp(1.5f - std::fabs(r - 15), 0.0f, 1.0f);
                    // Solid to radius 3.5 and gone at 4.5. The inner ring begins at 13.5 and the
                    // outer at 23.5, so the shapes never overlap.
                    const float dot = std::clamp(4.5f - r, 0.0f, 1.0f);
                    const float a = std::max({outer, inner, dot});
                    if (a <= 0)
                        continue;
                    const float* c = outer >= std::max(inner, dot) ? look.outer : look.inner;
                    std::uint8_t* p = &image.pixels[((oy + y) * Side + ox + x) * 4];
                    for (int i = 0; i < 3; ++i)
                        p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255));
                    // Even the solid parts stay slightly see-through, at 230 of 255.
                    p[3] = static_cast<std::uint8_t>(std::lround(a * 230));
                }
        }
        writers::ZipEntry entry;
        entry.name = look.name;
        if (!writers::encodePng(image, entry.data, error))
            return false;
        entries.push_back(std::move(entry));
    }
    return appendMatchTextures(entries, error);
}

} // namespace tennisdata
