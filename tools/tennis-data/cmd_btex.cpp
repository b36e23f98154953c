// tennis-data btex IN OUT.btex [--format NAME]: a native texture file, with
// every mip level, from an image read by the engine's own loaders.
#include "Command.h"

#include "BtexWriter.h"
#include "IImage.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "InputFile.h"
#include "videoFactories.h"

#include <string>
#include <vector>

namespace tennisdata
{

// Turns an ordinary image into a native texture file. The image is decoded by the engine's
// loaders, flattened to plain RGBA bytes, converted to the chosen pixel format with its mip
// levels, and written out. The format name is checked before the input is opened, and nothing is
// written unless every earlier step has succeeded.
static int runBtex(const Args& args);

TENNIS_DATA_COMMAND(btexCommand, "btex",
                    "btex IN OUT.btex [--format NAME]\n\n"
                    "  IN             an image the engine's loaders read (PNG, BMP, TGA, JPEG)\n"
                    "  OUT.btex       the native texture to write, with every mip level\n"
                    "  --format NAME  its pixels: rgba8888 (the default), rgba4444, rgba5551,\n"
                    "                 bgra5551, rgb565, rgb888, l8 or la88",
                    "write a native texture (rgba8888, rgba4444, rgba5551, bgra5551, rgb565, "
                    "rgb888, l8, la88) from an image",
                    runBtex);

using namespace irr;

// The engine's loaders are reached through a driver, so a null one of size 0 by 0 is made for this
// single call. The image outlives it, and the caller must drop the image. A null result means that
// no loader could decode the file.
static video::IImage* loadImage(io::IReadFile* file)
{
    video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<s32>(0, 0));
    video::IImage* image = driver->createImageFromFile(file);
    driver->drop();
    return image;
}

// Rows go top to bottom with no padding, four bytes a pixel in the order red, green, blue, alpha.
// In an image 2 wide and 3 high, pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12 of 24.
static std::vector<std::uint8_t> toRgba(video::IImage* image)
{
    const core::dimension2d<s32>& size = image->getDimension();
    std::vector<std::uint8_t> rgba;
    // Widening before the multiplication keeps a large image's byte count from overflowing 32-bit
    // arithmetic where size_t is wider.
    rgba.reserve(std::size_t(size.Width) * static_cast<std::size_t>(size.Height) * 4);
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x)
        {
            const video::SColor c = image->getPixel(static_cast<u32>(x), static_cast<u32>(y));
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c.getRed()),
                                     static_cast<std::uint8_t>(c.getGreen()),
                                     static_cast<std::uint8_t>(c.getBlue()),
                                     static_cast<std::uint8_t>(c.getAlpha())});
        }
    return rgba;
}

static int runBtex(const Args& args)
{
    std::string format = "rgba8888";
    // Three arguments, or four without --format in third place, fall through to the usage error.
    if (args.size() == 4 && args[2] == "--format")
        format = args[3];
    else if (args.size() != 2)
        return usageError(btexCommand);
    writers::BtexPixelType type;
    if (!writers::btexPixelTypeFromName(format, type))
        return usageError(btexCommand, "unknown texture format '" + format + "'");

    InputFile input;
    std::string error;
    if (!input.open(args[0], error))
        return fail(error);
    video::IImage* image = loadImage(input.file());
    if (!image)
        return fail("cannot decode '" + args[0] + "'");
    // The size is copied, not referenced, because it is still needed after the image is dropped.
    const core::dimension2d<s32> size = image->getDimension();
    const std::vector<std::uint8_t> rgba = toRgba(image);
    image->drop();

    writers::BtexTexture texture;
    // The || runs the write only if the texture was made, and either failure leaves its message in
    // error.
    if (!writers::makeBtexTexture(rgba, static_cast<std::uint32_t>(size.Width),
                                  static_cast<std::uint32_t>(size.Height), type, true, texture,
                                  error) ||
        !writers::writeBtexFile(texture, args[1], error))
        return fail(error);
    return 0;
}

} // namespace tennisdata
