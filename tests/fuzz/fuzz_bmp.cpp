// links: engine_video engine_io engine_core
// Fuzzes the BMP loader with arbitrary file bytes.
#include "../../engine/src/video/CImage.h"
#include "../../engine/src/video/CImageLoaderBMP.h"
#include "fuzzImageLoader.h"

// Run-length codes let a few bytes describe a canvas of millions of pixels,
// which the loader fills and the body reads back whole: almost all the time
// went there, on the same paths as a small canvas. Sizes past the loader's
// own limits still reach it, to be refused.
constexpr long long kLargestFuzzedCanvas = 1 << 16;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static irr::video::IImageLoader* loader = irr::video::createImageLoaderBMP();
    if (size >= 26)
    {
        const auto word = [&](std::size_t at)
        {
            return static_cast<std::int32_t>(
                std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24));
        };
        const long long width = word(18);
        const long long height = word(22) < 0 ? -static_cast<long long>(word(22)) : word(22);
        if (irr::video::isLoadableImageSize(width, height) && width * height > kLargestFuzzedCanvas)
            return 0;
    }
    return fuzzImageLoader(loader, "fuzz.bmp", data, size);
}
