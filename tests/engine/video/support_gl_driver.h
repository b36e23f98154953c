// A fresh GL context with an OpenGL ES driver on it, and the check that the
// driver's copy of the texture-unit state is what GL holds.
#pragma once

#include "../../../engine/src/video/COGLESDriver.h"

#include "support_gl_context.h"
#include "support_gl_texture.h"

#include <gtest/gtest.h>

#include <memory>

class GLDriverTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a failure for every unit whose GL state differs from the copy.
    void expectShadowStateMatchesGL(const char* when);
    // Draws a quad over the whole screen with plain GL, in the states the
    // driver set; both units take the same texture coordinates.
    void drawScreenQuad(irr::u8 alpha = 255);
    std::uint32_t centrePixel() const { return gl->pixel(160, 240); }

    std::unique_ptr<GLTestContext> gl;
    irr::video::COpenGLESDriver* driver = nullptr;
};
