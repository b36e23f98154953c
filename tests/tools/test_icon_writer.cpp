#include "IconWriter.h"

#include <gtest/gtest.h>

namespace
{

const std::uint8_t* pixel(const writers::PngImage& image, std::uint32_t x, std::uint32_t y)
{
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

} // namespace

TEST(IconWriter, DrawsTheBallOnAnOpaqueSquareWithClearCorners)
{
    for (std::uint32_t size : writers::iconSizes)
    {
        SCOPED_TRACE(size);
        writers::PngImage icon = writers::makeIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.pixels.size(), std::size_t{size} * size * 4);
        EXPECT_EQ(icon.pixels, writers::makeIcon(size).pixels) << "not deterministic";
        // The rounded corners are clear (at 16 pixels the curve grazes them).
        EXPECT_LT(pixel(icon, 0, 0)[3], 32);
        EXPECT_LT(pixel(icon, size - 1, size - 1)[3], 32);
        // The ball's felt at its centre: opaque yellow-green.
        const std::uint8_t* ball = pixel(icon, size / 2, size * 43 / 100);
        EXPECT_EQ(ball[3], 255);
        EXPECT_GT(ball[1], ball[2] + 60);
        EXPECT_GT(ball[0], ball[2] + 40);
        // The court below the ball's left side: opaque blue.
        const std::uint8_t* court = pixel(icon, size / 4, size * 92 / 100);
        EXPECT_EQ(court[3], 255);
        EXPECT_GT(court[2], court[0] + 60);
    }
}
