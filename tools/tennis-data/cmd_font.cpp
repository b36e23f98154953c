// tennis-data font big OUT.png | font builtin OUT.cpp|OUT.bmp: the game's
// default font image and the engine's built-in font, rasterised with FreeType.
#include "Command.h"
#include "FontWriter.h"
#include "OutputFile.h"

#include <string>

namespace tennisdata
{

static int runFont(const Args& args);

TENNIS_DATA_COMMAND(fontCommand, "font",
                    "font big OUT.png\n"
                    "       tennis-data font builtin OUT.cpp|OUT.bmp\n\n"
                    "  big      the default font's image, as a PNG file\n"
                    "  builtin  the engine's built-in font; the extension of OUT picks a C++\n"
                    "           source (.cpp) or a bitmap (.bmp)",
                    "make the default font image, or the built-in font (as a source or a bitmap)",
                    runFont);

static bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

static int runFont(const Args& args)
{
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
    if (!writers::writeOutputFile(args[1], bytes, error))
        return fail(error);
    return 0;
}

} // namespace tennisdata
