// Fixtures of the GUI tests: a null driver that records its 2D draws, a log
// receiver that keeps the lines, and images and files made in memory.
#pragma once

#include "../../../../engine/src/gui/CGUIEnvironment.h"
#include "../../../../engine/src/video/CNullDriver.h"
#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "SColor.h"
#include "rect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guitest
{

using namespace irr;

struct ImageDraw
{
    const video::ITexture* texture;
    core::position2d<s32> position;
    core::rect<s32> source;
    bool clipped;
    core::rect<s32> clip;
    video::SColor color;
    bool alpha;
};

struct RectangleDraw
{
    core::rect<s32> rect;
    video::SColor corners[4]; // upper-left, upper-right, lower-left, lower-right
};

class RecordingDriver : public video::CNullDriver
{
public:
    RecordingDriver(io::IFileSystem* fileSystem, core::dimension2d<s32> screen);

    using video::CNullDriver::draw2DImage;
    using video::CNullDriver::draw2DRectangle;

    void draw2DImage(const video::ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     video::SColor color, bool useAlphaChannelOfTexture) override;
    void draw2DRectangle(video::SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip) override;
    void draw2DRectangle(const core::rect<s32>& pos, video::SColor colorLeftUp,
                         video::SColor colorRightUp, video::SColor colorLeftDown,
                         video::SColor colorRightDown, const core::rect<s32>* clip) override;

    // The base driver answers no turn; the GL driver keeps what it is given.
    void setOrthoOrientation(video::E_ORTHO_ORIENTATION orientation) override
    {
        Orientation = orientation;
    }
    video::E_ORTHO_ORIENTATION getOrthoOrientation() override { return Orientation; }

    video::E_ORTHO_ORIENTATION Orientation = video::EOO_NONE;
    std::vector<ImageDraw> images;
    std::vector<RectangleDraw> rectangles;
};

// Keeps every log line; absorbs them so that nothing is printed.
class LogCatcher : public IEventReceiver
{
public:
    bool OnEvent(const SEvent& event) override;
    bool contains(const std::string& text) const;

    std::vector<std::string> lines;
};

// Installs a logger for the test's duration that sends its lines to `catcher`.
class ScopedLog
{
public:
    explicit ScopedLog(LogCatcher& catcher);
    ~ScopedLog();
};

// An environment over a recording driver, with its log lines kept.
struct GuiTest : testing::Test
{
    LogCatcher log;
    ScopedLog scope{log};
    io::IFileSystem* fileSystem = io::createFileSystem();
    RecordingDriver* driver = new RecordingDriver(fileSystem, {480, 320});
    gui::CGUIEnvironment* environment = new gui::CGUIEnvironment(fileSystem, driver, nullptr);

    ~GuiTest() override
    {
        environment->drop();
        driver->drop();
        fileSystem->drop();
    }
};

// A 32-bit image of ARGB pixels, rows top first.
video::IImage* makeImage(video::IVideoDriver& driver, s32 width, s32 height,
                         const std::vector<u32>& pixels);

// The bytes of a PNG file of ARGB pixels, rows top first.
std::vector<u8> encodePng(s32 width, s32 height, const std::vector<u32>& pixels);

// An image font of `count` glyphs, each `width` by `height` pixels, in one
// row, with marker colours in the top-left pixels.
std::vector<u32> markedFont(s32 count, s32 width, s32 height, s32& imageWidth);

} // namespace guitest
