/*
 * Draws a window into an offscreen framebuffer and answers questions about the pixels that come
 * out. SetUp binds the shared context's framebuffer and makes the key window, drawFrame paints it,
 * and the readers take whatever the bound framebuffer holds at that moment, so a test draws before
 * it asks. Window points count from the top of a 320 by 480 surface and GL rows from the bottom,
 * with one pixel to a point.
 */
#include "UiFixture.h"

#include "TestSupport.h"

#include "platform/Screenshot.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TextEngine.h"

#include <GLES/gl.h>

#include <vector>

namespace testsupport
{

void UiFixture::SetUp()
{
    gl_ = HeadlessPhone::shared();
    ASSERT_NE(gl_, nullptr);
    ASSERT_TRUE(gl_->complete());
    gl_->screen().bind();
    toolkit::RunLoop::main().reset(0);
    const std::string fonts = (binDir() / "fonts").string();
    if (toolkit::TextEngine::shared().fontFolder() != fonts)
        toolkit::TextEngine::shared().setFontFolder(fonts);
    ASSERT_TRUE(toolkit::TextEngine::shared().ready()) << "fonts missing in " << fonts;
    window_ = std::make_shared<toolkit::Window>();
    window_->makeKey();
}

void UiFixture::TearDown()
{
    // An observer left in place would outlive the test whose state it may refer to.
    toolkit::Alert::setObserver({});
    toolkit::RunLoop::main().reset(0);
    window_.reset();
}

void UiFixture::drawFrame()
{
    glViewport(0, 0, 320, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window_->draw();
}

Rgba UiFixture::pixel(float x, float y) const
{
    Rgba rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The last window row, 479, is GL row 0. Fractions are cut off: y = 10.7 becomes 10 and reads
    // GL row 469.
    glReadPixels(static_cast<GLint>(x), 479 - static_cast<GLint>(y), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

namespace
{

std::vector<std::uint8_t> readBand(const toolkit::Rect& rect, int& x0, int& y0, int& w, int& h)
{
    x0 = static_cast<int>(rect.x);
    y0 = static_cast<int>(rect.y);
    w = static_cast<int>(rect.width);
    h = static_cast<int>(rect.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows bottom up: row r of the read is window row y0 + h - 1 - r.
    glReadPixels(x0, 480 - y0 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool lit(const std::uint8_t* p, int level)
{
    return p[0] > level || p[1] > level || p[2] > level;
}

} // namespace

int UiFixture::litPixels(const toolkit::Rect& rect, int level) const
{
    int x0, y0, w, h;
    const auto rgba = readBand(rect, x0, y0, w, h);
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        count += lit(&rgba[i], level) ? 1 : 0;
    return count;
}

std::pair<int, int> UiFixture::litColumns(const toolkit::Rect& band, int level) const
{
    int x0, y0, w, h;
    const auto rgba = readBand(band, x0, y0, w, h);
    int first = -1, last = -1;
    // Columns are scanned from left to right and one lit pixel settles a column, so the
    // upside-down row order does not matter. With a band starting at x = 100 and light in its
    // columns 3 to 7, the result is {103, 107}.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (lit(&rgba[(static_cast<std::size_t>(y) * w + x) * 4], level))
            {
                if (first < 0)
                    first = x0 + x;
                last = x0 + x;
                break;
            }
    return {first, last};
}

void UiFixture::savePortrait(const std::string& path) const
{
    int x0, y0, w, h;
    auto rgba = readBand({0, 0, 320, 480}, x0, y0, w, h);
    std::vector<irr::u8> flipped(rgba.size());
    // Rows change places end for end, so output row 0 is GL row 479, the top of the window.
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(h - 1 - y) * w * 4], w * 4,
                    &flipped[static_cast<std::size_t>(y) * w * 4]);
    platform::writePng(path, flipped, w, h);
}

toolkit::ImagePtr solidImage(int width, int height, Rgba colour)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return toolkit::Image::fromRgba(width, height, std::move(rgba));
}

} // namespace testsupport
