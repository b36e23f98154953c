// A window on the headless context's screen framebuffer, the run loop reset
// and the bundle's fonts, for the view toolkit's tests.
#pragma once

#include "FramebufferMarkers.h"

#include "platform/toolkit/Image.h"
#include "platform/toolkit/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace testsupport
{

using Rgba = std::array<std::uint8_t, 4>;

class UiFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the window over a black framebuffer.
    void drawFrame();
    // The framebuffer's pixel under a window point (top left origin).
    Rgba pixel(float x, float y) const;
    // Framebuffer pixels in a rectangle of window points brighter than the
    // level in any of red, green and blue.
    int litPixels(const toolkit::Rect& rect, int level = 96) const;
    // The leftmost and rightmost lit columns (points) in a band, -1 if none.
    std::pair<int, int> litColumns(const toolkit::Rect& band, int level = 96) const;
    // For looking at a frame while writing a test.
    void savePortrait(const std::string& path) const;

    HeadlessPhone* gl_ = nullptr;
    std::shared_ptr<toolkit::Window> window_;
};

// A solid image.
toolkit::ImagePtr solidImage(int width, int height, Rgba colour);

} // namespace testsupport
