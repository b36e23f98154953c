// links: game_ui game_shell engine
// The sprite loader over arbitrary bytes (with a texture beside the file),
// then every frame and animation painted into the null driver.
#include "ui/ASprite.h"

#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "fuzzMemoryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{

// Keeps the engine's log lines out of the fuzzer's output.
class QuietLog : public irr::IEventReceiver
{
public:
    bool OnEvent(const irr::SEvent& event) override
    {
        return event.EventType == irr::EET_LOG_TEXT_EVENT;
    }
};

// A 2 x 2 BMP of 32 bits per pixel.
const std::uint8_t kTexture[] = {'B', 'M', 70, 0,   0, 0,   0,  0, 0,   0,   54,  0,   0,   0,
                                 40,  0,   0,  0,   2, 0,   0,  0, 2,   0,   0,   0,   1,   0,
                                 32,  0,   0,  0,   0, 0,   16, 0, 0,   0,   0,   0,   0,   0,
                                 0,   0,   0,  0,   0, 0,   0,  0, 0,   0,   0,   0,   255, 0,
                                 0,   255, 0,  255, 0, 255, 0,  0, 255, 255, 255, 255, 255, 255};

// A new file each time: truncating the old one made the file system write
// it back to disk at every input.
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    ::unlink(path.c_str());
    if (std::FILE* out = std::fopen(path.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

// About this many frame pieces, of at most this many frames and animations,
// are painted for one input: a piece that names a frame paints up to 4,096
// nested ones.
constexpr int kPiecesPerInput = 1024;
constexpr int kFramesPerInput = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QuietLog quiet;
    // In memory where the system allows: each input is a file written anew.
    static const std::string folder = []
    {
        const std::string& path = fuzzScratchFolder("fuzz_sprite");
        writeFile(path + "/fuzz.bmp", kTexture, sizeof(kTexture));
        writeFile(path + "/fuzz.bsprite", nullptr, 0);
        return path;
    }();
    static irr::IrrlichtDevice* device = []
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.WindowWidth = 320;
        parameters.WindowHeight = 480;
        parameters.EventReceiver = &quiet;
        irr::IrrlichtDevice* made = irr::createDeviceEx(parameters);
        made->getFileSystem()->addFolderFileArchive((folder + "/").c_str());
        ASprite::initStatic(made->getVideoDriver());
        global_device = made;
        return made;
    }();

    writeFile(folder + "/fuzz.bsprite", data, size);
    ASprite sprite(device, device->getFileSystem(), "fuzz.bsprite");
    sprite.Initialize();
    g_frame_dt = 50.0f;
    ASprite::Begin2D();
    // Each frame once, its mirror flags taken from its index so that the
    // frames cover every combination, while the pieces painted stay within a
    // budget. Painting every frame eight times over, each of up to 65,535
    // pieces, spent almost all the time on the same few paths.
    int pieces = 0;
    for (int frame = 0; frame < sprite.getFrameCount() && frame < kFramesPerInput; ++frame)
    {
        pieces += sprite.getFModules(frame);
        if (pieces > kPiecesPerInput)
            break;
        sprite.PaintFrame(frame, 10, 20, 0, 1, 1, -1, frame & 7);
    }
    for (int animation = 0; animation < sprite.getAnimationCount() && animation < kFramesPerInput;
         ++animation)
    {
        int frame = 0, ticks = 0, dx = 0, dy = 0, flags = 0;
        if (sprite.getAFrame(animation, 0, frame, ticks, dx, dy, flags))
            pieces += 4 * sprite.getFModules(frame);
        if (pieces > kPiecesPerInput)
            break;
        for (int paint = 0; paint < 4; ++paint)
        {
            sprite.PaintLoopAFrame(animation, 0, 5, 5, 0, 1, 1, -1, paint % 2 == 0, paint);
            sprite.isAFrameEnd(animation);
        }
    }
    ASprite::End2D();
    return 0;
}
