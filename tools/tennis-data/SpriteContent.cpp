/*
 * Builds the sprite archive's entries in sequence: sheets, the character table, sprite fonts and
 * finally the default font. Each sheet or font becomes a sprite file and a texture, paired by
 * addSprite. The character list is built once from all string tables, and both the table and every
 * font use it in that same order, which ties a character's position to its glyph. The first
 * failure ends the run, leaving the entries added so far in the list.
 */
#include "SpriteContent.h"

#include "BundleSource.h"
#include "CaptionSheets.h"
#include "FontWriter.h"
#include "SpriteFontWriter.h"
#include "SpriteFonts.h"
#include "SpriteSheet.h"
#include "SpriteWriter.h"
#include "StringContent.h"

namespace tennisdata
{

namespace fs = std::filesystem;

namespace
{

// The start-up mark is the first frame's only picture: its texture is stored,
// so that the game reads it in a fraction of the time inflating it took.
constexpr const char* kFirstFrameSheet = "Quillmar.bsprite";

// Encodes both halves before adding either, so a failure never leaves a sprite in the list without
// its texture.
bool addSprite(const std::string& fileName, const writers::SpriteDescription& sprite,
               const writers::SpriteTexture& texture, std::vector<writers::ZipEntry>& entries,
               std::string& error)
{
    writers::ZipEntry file, image;
    file.name = fileName;
    image.name = writers::spriteTextureName(fileName);
    if (fileName == kFirstFrameSheet)
        image.method = writers::ZipMethod::Stored;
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

} // namespace

bool generateSpriteContent(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                           std::string& error)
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
            // From here a caption sheet is an ordinary sheet description and takes the same path
            // as the others.
            text = std::move(sheet);
        }
        writers::SpriteDescription sprite;
        writers::SpriteTexture texture;
        if (!buildSheet(text, sprite, texture, error))
        {
            error = "'" + file.string() + "': " + error;
            return false;
        }
        // The entry takes the source's name with a new ending: "menu.json" becomes "menu.bsprite".
        if (!addSprite(file.stem().string() + ".bsprite", sprite, texture, entries, error))
            return false;
    }

    std::vector<StringTable> tables;
    if (!loadStringTables(dataDir, tables, error))
        return false;
    std::vector<std::vector<std::u16string>> texts;
    for (const StringTable& table : tables)
        texts.push_back(table.strings);
    std::u16string characters;
    // This must come before the fonts, which draw exactly these characters; a text using a new
    // character therefore changes the table and every font together.
    if (!buildCharacterList(texts, characters, error))
        return false;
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

} // namespace tennisdata
