// tennis-data font big OUT.png | font builtin OUT.cpp|OUT.bmp | font sprite
// FACE PIXELS CHARTABLE OUT.bsprite | font chartable OUT.txt TEXT...: the
// game's default font image, the engine's built-in font and the sprite fonts,
// rasterised with FreeType, and the sprite fonts' character list.
#include "Command.h"
#include "FontWriter.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "SpriteFontWriter.h"
#include "Utf8Text.h"

#include <cstdlib>
#include <string>

namespace tennisdata
{

// Turns a font request into bytes in memory and writes them out at the end. runFont picks the path
// from the first argument: the character list and the sprite font have handlers of their own,
// while the two fixed fonts share its tail. The list written by runCharTable is the CHARTABLE that
// runSpriteFont reads back, so a sprite font is made in two runs.
static int runFont(const Args& args);

TENNIS_DATA_COMMAND(fontCommand, "font",
                    "font big OUT.png\n"
                    "       tennis-data font builtin OUT.cpp|OUT.bmp\n"
                    "       tennis-data font sprite FACE PIXELS CHARTABLE OUT.bsprite\n"
                    "       tennis-data font chartable OUT.txt TEXT...\n\n"
                    "  big        the default font's image, as a PNG file\n"
                    "  builtin    the engine's built-in font; the extension of OUT picks a C++\n"
                    "             source (.cpp) or a bitmap (.bmp)\n"
                    "  sprite     a sprite font of the face at PIXELS, one glyph per character of\n"
                    "             the character list CHARTABLE, and its texture beside OUT\n"
                    "  chartable  the character list of the TEXT arguments' characters, each once",
                    "make the default font image, the built-in font (as a source or a bitmap), "
                    "a sprite font or the character list of the sprite fonts",
                    runFont);

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix. For "a.cpp" and ".cpp" the comparison starts at 5 - 4 = 1. Case counts, so
// ".CPP" does not match.
static bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The characters of the arguments in order, each once.
static int runCharTable(const Args& args)
{
    // The word "chartable" and OUT take the first two places, so three arguments mean at least one
    // TEXT.
    if (args.size() < 3)
        return usageError(fontCommand);
    std::u16string characters;
    for (std::size_t i = 2; i < args.size(); ++i)
    {
        std::u16string text;
        if (!writers::utf8ToUtf16(args[i], text))
            return fail("'" + args[i] + "' is not UTF-8 text");
        // Keeps first-seen order across all arguments: "hello" adds h, e, l and o, and a later
        // "hole" adds nothing.
        for (char16_t c : text)
            if (characters.find(c) == std::u16string::npos)
                characters.push_back(c);
    }
    // An empty list would make every sprite font made from it empty.
    if (characters.empty())
        return fail("the TEXT arguments hold no characters");
    std::vector<std::uint8_t> bytes;
    writers::encodeCharTable(characters, bytes);
    std::string error;
    if (!writers::writeOutputFile(args[1], bytes, error))
        return fail(error);
    return 0;
}

static int runSpriteFont(const Args& args)
{
    if (args.size() != 5)
        return usageError(fontCommand);
    writers::SpriteFontOptions options;
    options.face = args[1];
    char* end = nullptr;
    const long pixels = std::strtol(args[2].c_str(), &end, 10);
    // strtol leaves end at the start when there are no digits and at the first odd character
    // otherwise, so "12px" stops at the p and is refused. A number too large for long comes back
    // as the largest long and fails the range test, so the cast below loses nothing.
    if (end == args[2].c_str() || *end != '\0' || pixels < 4 || pixels > 200)
        return fail("PIXELS must be a whole number from 4 to 200");
    options.pixelSize = static_cast<int>(pixels);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readInputFile(args[3], bytes, error))
        return fail(error);
    std::u16string characters;
    // Two separate refusals: bytes that are no list at all, and a well-formed list with nothing in
    // it.
    if (!writers::decodeCharTable(bytes, characters))
        return fail("'" + args[3] + "' is not a character list");
    if (characters.empty())
        return fail("'" + args[3] + "' lists no characters");
    if (!writers::writeSpriteFont(options, characters, args[4], error))
        return fail(error);
    return 0;
}

static int runFont(const Args& args)
{
    // These two forms are tested before the argument count, since they take other numbers of
    // arguments than the two required below.
    if (!args.empty() && args[0] == "chartable")
        return runCharTable(args);
    if (!args.empty() && args[0] == "sprite")
        return runSpriteFont(args);
    if (args.size() != 2)
        return usageError(fontCommand);
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (args[0] == "big")
    {
        if (!writers::encodeBigDefaultFont(bytes, error))
            return fail(error);
    }
    else if (args[0] == "builtin")
    {
        if (!writers::encodeBuiltInFont(bytes, error))
            return fail(error);
        // The extension matters for the built-in font alone. With any name not ending in ".cpp"
        // the encoded bytes are written unchanged.
        if (endsWith(args[1], ".cpp"))
        {
            const std::string source = writers::builtInFontSource(bytes);
            bytes.assign(source.begin(), source.end());
        }
    }
    else
    {
        return usageError(fontCommand);
    }
    // Reached after the encoding has worked, so a failed encoding leaves an existing OUT as it
    // was.
    if (!writers::writeOutputFile(args[1], bytes, error))
        return fail(error);
    return 0;
}

} // namespace tennisdata
