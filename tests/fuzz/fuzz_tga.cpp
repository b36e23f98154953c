// links: engine_video engine_io engine_core
// Fuzzes the TGA loader with arbitrary file bytes.
#include "../../engine/src/video/CImageLoaderTGA.h"
#include "fuzzImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static irr::video::IImageLoader* loader = irr::video::createImageLoaderTGA();
    return fuzzImageLoader(loader, "fuzz.tga", data, size);
}
