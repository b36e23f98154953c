// links: engine_video engine_io engine_core
// Fuzzes the JPG loader with arbitrary file bytes.
// libjpeg comes from the system, built without the fuzzer's coverage or the
// sanitizers: the target steers by the loader's own code and catches faults
// in it, not inside the decoder.
#include "../../engine/src/video/CImageLoaderJPG.h"
#include "fuzzImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static irr::video::IImageLoader* loader = irr::video::createImageLoaderJPG();
    return fuzzImageLoader(loader, "fuzz.jpg", data, size);
}
