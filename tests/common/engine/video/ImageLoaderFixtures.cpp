/*
 * Feeds byte vectors to an image loader through temporary memory files and turns the results into
 * plain values that tests can compare. The input bytes come from files on disk or from PNGs that a
 * Python script writes on demand.
 */
#include "ImageLoaderFixtures.h"

#include "IReadFile.h"
#include "TestSupport.h"

#include <fstream>
#include <iterator>

using namespace irr;

// The file borrows the bytes and is dropped before returning. The image's reference passes to the
// caller, who can put it in a Held; a null from the loader is passed on.
irr::video::IImage* loadBytes(irr::video::IImageLoader* loader, const Bytes& bytes,
                              const char* name)
{
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    video::IImage* image = loader->loadImage(file);
    file->drop();
    return image;
}

bool acceptsContent(irr::video::IImageLoader* loader, const Bytes& bytes)
{
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "memory", false);
    const bool accepted = loader->isALoadableFileFormat(file);
    file->drop();
    return accepted;
}

std::vector<std::uint32_t> pixelsOf(irr::video::IImage* image)
{
    std::vector<std::uint32_t> pixels;
    const core::dimension2d<s32>& size = image->getDimension();
    // Pixel (x, y) lands at index y * Width + x, so in a 3 x 2 image (1, 1) is entry 4.
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x)
            pixels.push_back(image->getPixel(x, y).color);
    return pixels;
}

Bytes readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, not an error. The stream-buffer iterators
    // keep whitespace bytes, which formatted reading would skip.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool makeTestPng(const std::string& out, int width, int height, int colorType, int depth,
                 bool interlace, bool transparency)
{
    if (!testsupport::haveProgram("python3"))
        return false;
    const std::string script =
        (testsupport::sourceDir() / "tests/engine/video/make_test_png.py").string();
    // The quotes keep a path with spaces as one argument. A 4 x 2 image of type 6 and depth 8, not
    // interlaced but with transparency, ends in "4 2 6 8 0 1".
    const std::string command = "python3 '" + script + "' '" + out + "' " + std::to_string(width) +
                                " " + std::to_string(height) + " " + std::to_string(colorType) +
                                " " + std::to_string(depth) + " " + (interlace ? "1" : "0") + " " +
                                (transparency ? "1" : "0");
    return testsupport::runCommand(command) == 0;
}
