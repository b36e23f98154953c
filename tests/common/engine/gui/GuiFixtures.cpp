/*
 * Lets GUI tests check drawing and logging in memory. The driver's draw calls append to its lists
 * instead of rendering, and a ScopedLog swaps the engine's global logger so that text events reach
 * a LogCatcher until the scope ends. The helpers below turn ARGB pixels into an engine image or
 * PNG bytes, and lay out a font bitmap.
 */
#include "GuiFixtures.h"

#include "CLogger.h"
#include "PngWriter.h"
#include "os.h"

namespace guitest
{

RecordingDriver::RecordingDriver(io::IFileSystem* fileSystem, core::dimension2d<s32> screen)
    : video::CNullDriver(fileSystem, screen)
{
}

void RecordingDriver::draw2DImage(const video::ITexture* texture,
                                  const core::position2d<s32>& destPos,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, video::SColor color,
                                  bool useAlphaChannelOfTexture)
{
    // The clip is copied by value, so the record outlives the caller's rectangle; a null clip
    // becomes clipped == false with a default rectangle.
    images.push_back(ImageDraw{texture, destPos, sourceRect, clipRect != nullptr,
                               clipRect ? *clipRect : core::rect<s32>(), color,
                               useAlphaChannelOfTexture});
}

void RecordingDriver::draw2DRectangle(video::SColor color, const core::rect<s32>& pos,
                                      const core::rect<s32>*)
{
    // A plain fill is kept as four equal corners, so tests read both overloads from one list. The
    // clip is not recorded.
    rectangles.push_back(RectangleDraw{pos, {color, color, color, color}});
}

void RecordingDriver::draw2DRectangle(const core::rect<s32>& pos, video::SColor colorLeftUp,
                                      video::SColor colorRightUp, video::SColor colorLeftDown,
                                      video::SColor colorRightDown, const core::rect<s32>*)
{
    rectangles.push_back(
        RectangleDraw{pos, {colorLeftUp, colorRightUp, colorLeftDown, colorRightDown}});
}

bool LogCatcher::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_LOG_TEXT_EVENT)
        return false;
    lines.emplace_back(event.LogEvent.Text);
    return true;
}

bool LogCatcher::contains(const std::string& text) const
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// There is one slot for the replaced logger, so scopes must not overlap: a second one would
// overwrite the first one's saved pointer.
static CLogger* savedLogger = nullptr;

ScopedLog::ScopedLog(LogCatcher& catcher)
{
    savedLogger = os::Printer::Logger;
    // The logger keeps sending to the catcher, which must therefore outlive this scope.
    os::Printer::Logger = new CLogger(&catcher);
}

ScopedLog::~ScopedLog()
{
    os::Printer::Logger->drop();
    os::Printer::Logger = savedLogger;
}

video::IImage* makeImage(video::IVideoDriver& driver, s32 width, s32 height,
                         const std::vector<u32>& pixels)
{
    video::IImage* image =
        driver.createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(width, height));
    for (s32 y = 0; y < height; ++y)
        for (s32 x = 0; x < width; ++x)
            image->setPixel(static_cast<u32>(x), static_cast<u32>(y),
                            pixels[static_cast<size_t>(y * width + x)]);
    return image;
}

std::vector<u8> encodePng(s32 width, s32 height, const std::vector<u32>& pixels)
{
    writers::PngImage png;
    png.width = static_cast<u32>(width);
    png.height = static_cast<u32>(height);
    png.color = writers::PngColor::Rgba;
    // PNG wants R, G, B, A byte order, hence the shifts: 0x80112233 becomes 11 22 33 80.
    for (u32 argb : pixels)
        for (int shift : {16, 8, 0, 24})
            png.pixels.push_back(static_cast<u8>(argb >> shift));
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(png, bytes, error)) << error;
    return bytes;
}

std::vector<u32> markedFont(s32 count, s32 width, s32 height, s32& imageWidth)
{
    constexpr u32 upperLeft = 0xFFFFFF00, lowerRight = 0xFFFF0000, background = 0xFF18FF00;
    // Cells are width + 1 apart, with one closing column. Two glyphs of 4 by 6 give an image 11
    // wide and 7 high, with cells at x = 0 and 5 and lower-right marks at (4, 6) and (9, 6).
    imageWidth = count * (width + 1) + 1;
    const s32 imageHeight = height + 1;
    std::vector<u32> pixels(static_cast<size_t>(imageWidth * imageHeight), background);
    for (s32 i = 0; i < count; ++i)
    {
        const s32 x = i * (width + 1);
        pixels[static_cast<size_t>(x)] = upperLeft;
        pixels[static_cast<size_t>(height * imageWidth + x + width)] = lowerRight;
        // One glyph pixel in the middle of each cell.
        pixels[static_cast<size_t>((height / 2) * imageWidth + x + width / 2)] = 0xFFFFFFFF;
    }
    // Written after the loop so that the marker colours win; pixel 0 already holds upperLeft from
    // the first cell. Width must be at least 2, or the second cell's mark at x = 2 would be lost.
    pixels[1] = lowerRight;
    pixels[2] = background;
    return pixels;
}

} // namespace guitest
