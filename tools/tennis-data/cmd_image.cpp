// tennis-data image IN OUT.png | image --info IN: decodes an image with the
// engine's own loaders.
#include "Command.h"

#include "CLogger.h"
#include "IImage.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "InputFile.h"
#include "PngWriter.h"
#include "os.h"
#include "videoFactories.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Opens the input, has a null video driver decode it, and either prints what came out or converts
// the pixels for the PNG writer. decode borrows the engine's global logger for the length of the
// call and hands back an image reference that runImage must drop. toPng reads that image through
// getPixel, so one loop serves all the pixel formats.
static int runImage(const Args& args);

TENNIS_DATA_COMMAND(imageCommand, "image",
                    "image IN OUT.png\n"
                    "       tennis-data image --info IN\n\n"
                    "  IN       an image the engine's loaders read (PNG, BMP, TGA, JPEG)\n"
                    "  OUT.png  the decoded picture, written as PNG\n"
                    "  --info   print the image's size and pixel format instead",
                    "decode an image with the engine's loaders (to PNG, or its size and format)",
                    runImage);

using namespace irr;

// The names are the engine's own enumerator names, for the --info line. A format not listed here
// still prints, as "unknown".
static const char* formatName(video::ECOLOR_FORMAT format)
{
    switch (format)
    {
    case video::ECF_A1R5G5B5:
        return "ECF_A1R5G5B5";
    case video::ECF_R5G6B5:
        return "ECF_R5G6B5";
    case video::ECF_R8G8B8:
        return "ECF_R8G8B8";
    case video::ECF_A8R8G8B8:
        return "ECF_A8R8G8B8";
    case video::ECF_A8:
        return "ECF_A8";
    }
    return "unknown";
}

// The PNG closest to the image's own format: 24-bit stays RGB, 32-bit stays
// RGBA, and the 16-bit formats widen to 8-bit channels with their
// significant bits recorded.
static writers::PngImage toPng(video::IImage* image)
{
    writers::PngImage png;
    const core::dimension2d<s32>& size = image->getDimension();
    png.width = static_cast<std::uint32_t>(size.Width);
    png.height = static_cast<std::uint32_t>(size.Height);
    const video::ECOLOR_FORMAT format = image->getColorFormat();
    const bool opaque = format == video::ECF_R8G8B8 || format == video::ECF_R5G6B5;
    // Formats without alpha become three channels and ECF_A8 becomes grey with alpha. The
    // remaining ones, ECF_A1R5G5B5 among them, keep their alpha in a fourth channel.
    png.color =
        opaque ? writers::PngColor::Rgb
               : (format == video::ECF_A8 ? writers::PngColor::GreyAlpha : writers::PngColor::Rgba);
    if (format == video::ECF_A1R5G5B5)
        png.significantBits = {5, 5, 5, 1};
    else if (format == video::ECF_R5G6B5)
        png.significantBits = {5, 6, 5, 8};
    // PNG rows run from top to bottom and from left to right, so y has to be the outer loop. The
    // bytes pushed per pixel must agree with png.color: two, three or four.
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x)
        {
            const video::SColor c = image->getPixel(x, y);
            // An alpha-only image has no colour to copy, so grey is written as 0 and the alpha
            // value follows it.
            if (png.color == writers::PngColor::GreyAlpha)
            {
                png.pixels.push_back(0);
                png.pixels.push_back(static_cast<std::uint8_t>(c.getAlpha()));
                continue;
            }
            png.pixels.push_back(static_cast<std::uint8_t>(c.getRed()));
            png.pixels.push_back(static_cast<std::uint8_t>(c.getGreen()));
            png.pixels.push_back(static_cast<std::uint8_t>(c.getBlue()));
            if (png.color == writers::PngColor::Rgba)
                png.pixels.push_back(static_cast<std::uint8_t>(c.getAlpha()));
        }
    return png;
}

// The image decoded as the texture cache decodes a file: by name, then by
// content. Loader messages go to standard output, warnings and errors only.
static video::IImage* decode(io::IReadFile* file)
{
    // The logger goes in before the driver is created, so that the driver's own start-up messages
    // are filtered too.
    CLogger* logger = new CLogger(nullptr);
    logger->setLogLevel(ELL_WARNING);
    CLogger* previous = os::Printer::Logger;
    os::Printer::Logger = logger;
    video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<s32>(0, 0));
    video::IImage* image = driver->createImageFromFile(file);
    driver->drop();
    // The previous logger goes back before ours is dropped; the other order would leave the global
    // pointer on a freed object. The image outlives the driver through its own reference, and is
    // null when no loader could read the file.
    os::Printer::Logger = previous;
    logger->drop();
    return image;
}

static int runImage(const Args& args)
{
    const bool info = args.size() == 2 && args[0] == "--info";
    // rfind with position 0 tests for a prefix. A first argument starting with "--" that is not a
    // valid --info call gets the usage text, so a mistyped option is not opened as a file.
    if (!info && (args.size() != 2 || args[0].rfind("--", 0) == 0))
        return usageError(imageCommand);
    const std::string& input = info ? args[1] : args[0];

    InputFile file;
    std::string error;
    if (!file.open(input, error))
        return fail(error);
    video::IImage* image = decode(file.file());
    if (!image)
        return fail("cannot decode '" + input + "'");
    // A failed write is remembered here instead of returned at once, so that the image is dropped
    // on that path as well.
    int status = 0;
    if (info)
    {
        const core::dimension2d<s32>& size = image->getDimension();
        std::printf("width %d\nheight %d\nformat %s\n", size.Width, size.Height,
                    formatName(image->getColorFormat()));
    }
    else
    {
        if (!writers::writePngFile(toPng(image), args[1], error))
            status = fail(error);
    }
    image->drop();
    return status;
}

} // namespace tennisdata
