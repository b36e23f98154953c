// A fresh GL context with an OpenGL ES driver on it, and the check that the
// driver's copy of the texture-unit state is what GL holds.
#pragma once

#include "../../../../engine/src/video/COGLESDriver.h"

#include "GLTestTexture.h"
#include "HeadlessPhone.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class GLDriverTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a failure for every unit whose GL state differs from the copy.
    void expectShadowStateMatchesGL(const char* when);
    // Adds a failure for a client array left enabled, a buffer object left
    // bound, or a GL light whose switch differs from the driver's lights.
    void expectDrawStateIsClean(const char* when);
    // Draws a quad over the whole screen with plain GL, in the states the
    // driver set; both units take the same texture coordinates.
    void drawScreenQuad(irr::u8 alpha = 255);
    std::uint32_t centrePixel() const { return gl->pixel(160, 240); }
    // The RGBA bytes of a pixel counted from the top row, as the 2D pass does.
    std::uint32_t pixelFromTop(int x, int y) const { return gl->pixel(x, 479 - y); }

    // A cached texture made through the driver from an image whose pixels
    // the function gives.
    irr::video::ITexture*
    makeImageTexture(const char* name, int width, int height,
                     const std::function<irr::video::SColor(int x, int y)>& color,
                     irr::video::ECOLOR_FORMAT format = irr::video::ECF_A8R8G8B8);
    // A texture loaded through the driver's cache from a file's bytes.
    irr::video::ITexture* loadTextureFile(const std::vector<std::uint8_t>& bytes, const char* name);
    // Draws the texture over the whole screen in 3D with the material's
    // filters, or into a square of 4 x 4 pixels at the centre when `tiny`.
    void drawTextured(irr::video::ITexture* texture, bool tiny = false);

    std::unique_ptr<testsupport::HeadlessPhone> gl;
    irr::video::COpenGLESDriver* driver = nullptr;
};
