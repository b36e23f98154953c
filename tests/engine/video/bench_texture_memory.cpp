// Resident memory of the process for 200 image textures of 256 x 256 pixels
// loaded from PNG files through the driver's texture cache: what the GL
// holds (in this process with a software GL) plus whatever copy the
// textures keep themselves.
#include "HeadlessPhone.h"
#include "IReadFile.h"
#include "PngWriter.h"

#include "../../../engine/src/video/COGLESDriver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace irr;
using namespace irr::video;

namespace
{

constexpr int TextureCount = 200;
constexpr std::uint32_t Side = 256;

// Resident bytes of this process, from the second field of /proc/self/statm.
double residentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long total = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &total, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::vector<std::uint8_t> pngBytes()
{
    writers::PngImage image;
    image.width = Side;
    image.height = Side;
    image.color = writers::PngColor::Rgba;
    image.pixels.resize(std::size_t(Side) * Side * 4);
    for (std::uint32_t y = 0; y < Side; ++y)
        for (std::uint32_t x = 0; x < Side; ++x)
        {
            std::uint8_t* p = &image.pixels[(std::size_t(y) * Side + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = 255;
        }
    std::vector<std::uint8_t> bytes;
    std::string error;
    writers::encodePng(image, bytes, error);
    return bytes;
}

void BM_ResidentMemoryOf200Textures(benchmark::State& state)
{
    const std::unique_ptr<testsupport::HeadlessPhone> gl = testsupport::HeadlessPhone::open();
    if (!gl)
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    auto* driver =
        static_cast<COpenGLESDriver*>(createOpenGLDriver({320, 480}, false, nullptr, nullptr));
    const std::vector<std::uint8_t> png = pngBytes();
    double grown = 0;
    for (auto _ : state)
    {
        // Memory freed by the last round goes back to the system first, or
        // this round would reuse it unseen.
        glFinish();
        malloc_trim(0);
        const double before = residentBytes();
        for (int t = 0; t < TextureCount; ++t)
        {
            const std::string name = "texture" + std::to_string(t) + ".png";
            io::IReadFile* file = io::createMemoryReadFile(png.data(), static_cast<s32>(png.size()),
                                                           name.c_str(), false);
            benchmark::DoNotOptimize(driver->getTexture(file));
            file->drop();
        }
        glFinish();
        grown = residentBytes() - before;
        state.PauseTiming();
        driver->removeAllTextures();
        glFinish();
        state.ResumeTiming();
    }
    driver->drop();
    state.counters["resident_MiB"] = grown / (1024.0 * 1024.0);
    state.counters["per_texture_KiB"] = grown / 1024.0 / TextureCount;
}
BENCHMARK(BM_ResidentMemoryOf200Textures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
