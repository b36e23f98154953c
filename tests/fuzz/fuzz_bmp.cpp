// links: engine_video engine_io engine_core
// Fuzzes the BMP loader with arbitrary file bytes.
#include "../../engine/src/video/CImageLoaderBMP.h"
#include "fuzzImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static irr::video::IImageLoader* loader = irr::video::createImageLoaderBMP();
    return fuzzImageLoader(loader, "fuzz.bmp", data, size);
}
