/*
 * Checks that images are made from valid PNG bytes or from a pixel buffer that matches its size,
 * and that anything else gives null. For bad PNG bytes the log lines are caught and checked too.
 */
#include "TestSupport.h"

#include "platform/Log.h"
#include "platform/Screenshot.h"
#include "platform/toolkit/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using toolkit::Image;

namespace
{

std::string g_logged;

// The sink is set as a plain function, so the lines are gathered in a global, each closed by a
// newline.
void collect(const char* line)
{
    g_logged += line;
    g_logged += '\n';
}

} // namespace

TEST(UiImage, ComesFromPngBytesOrFromPixelsOfTheRightCount)
{
    testsupport::TempDir dir;
    // The alphas 128, 0 and 4 make sure that the way through PNG leaves the colours of translucent
    // pixels as they were.
    const std::vector<irr::u8> rgba = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0,
                                       1,  2,  3,  4,   5,  6,  7,  8,   9,  10, 11, 12};
    ASSERT_TRUE(platform::writePng(dir.file("two.png"), rgba, 3, 2));
    std::ifstream in(dir.file("two.png"), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto image = Image::fromPng(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->rgba(), rgba);

    EXPECT_NE(Image::fromRgba(3, 2, rgba), nullptr);
    EXPECT_EQ(Image::fromRgba(2, 2, rgba), nullptr);
    // Zero pixels do match an empty buffer, so it is the zero width that is refused here.
    EXPECT_EQ(Image::fromRgba(0, 6, std::vector<std::uint8_t>{}), nullptr);
    EXPECT_EQ(Image::fromRgba(-1, 2, rgba.data()), nullptr);
}

TEST(UiImage, BytesThatAreNoPngGiveNoImageAndALogLine)
{
    g_logged.clear();
    platform::setLogSink(collect);
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(Image::fromPng(junk, sizeof junk), nullptr);
    EXPECT_EQ(Image::fromPng(nullptr, 0), nullptr);
    // The sink is taken off before the checks, so later log lines no longer reach g_logged.
    platform::setLogSink(nullptr);
    EXPECT_NE(g_logged.find("PNG image does not decode"), std::string::npos) << g_logged;
    EXPECT_NE(g_logged.find("no PNG bytes"), std::string::npos) << g_logged;
}
