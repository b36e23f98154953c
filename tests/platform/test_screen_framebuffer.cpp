/*
 * Asks OpenGL ES itself what a ScreenFramebuffer has built, rather than relying on what the object
 * says of itself. The helpers read a renderbuffer's parameters and the names attached to the bound
 * framebuffer, and a table holds the answers wanted for the colour and the depth buffer. The tests
 * share one headless context, so what one leaves bound the next one finds.
 */
#include "FramebufferMarkers.h"

#include "platform/FramebufferFunctions.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

using platform::framebufferFunctions;
using platform::ScreenFramebuffer;

namespace
{

// Starts from -1, which no row of the table expects, so a query that fails cannot pass for an
// answer. The renderbuffer stays bound afterwards.
GLint renderbufferParameter(GLuint renderbuffer, GLenum parameter)
{
    const platform::FramebufferFunctions& gl = framebufferFunctions();
    GLint value = -1;
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, renderbuffer);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, parameter, &value);
    return value;
}

// Reads the framebuffer bound at the time, so the caller binds the one it means first.
GLint attachedName(GLenum attachment)
{
    auto query = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC>(
        eglGetProcAddress("glGetFramebufferAttachmentParameterivOES"));
    GLint name = -1;
    query(GL_FRAMEBUFFER_OES, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &name);
    return name;
}

struct Expected
{
    GLenum parameter;
    GLint colour;
    GLint depth;
};

// A colour buffer has no depth bits and a depth buffer no colour bits, hence the zeros.
constexpr Expected expectations[] = {
    {GL_RENDERBUFFER_INTERNAL_FORMAT_OES, GL_RGBA8_OES, GL_DEPTH_COMPONENT16_OES},
    {GL_RENDERBUFFER_WIDTH_OES, 320, 320},
    {GL_RENDERBUFFER_HEIGHT_OES, 480, 480},
    {GL_RENDERBUFFER_RED_SIZE_OES, 8, 0},
    {GL_RENDERBUFFER_GREEN_SIZE_OES, 8, 0},
    {GL_RENDERBUFFER_BLUE_SIZE_OES, 8, 0},
    {GL_RENDERBUFFER_ALPHA_SIZE_OES, 8, 0},
    {GL_RENDERBUFFER_DEPTH_SIZE_OES, 0, 16},
};

} // namespace

TEST(ScreenFramebuffer, IsFramebufferOneWithTheAskedFormatsAndComplete)
{
    testsupport::HeadlessPhone* gl = testsupport::HeadlessPhone::shared();
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(gl->complete());
    const ScreenFramebuffer& screen = gl->screen();
    EXPECT_EQ(screen.framebuffer(), 1u);

    screen.bind();
    EXPECT_EQ(framebufferFunctions().checkFramebufferStatus(GL_FRAMEBUFFER_OES),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0_OES),
              static_cast<GLint>(screen.colourRenderbuffer()));
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT_OES),
              static_cast<GLint>(screen.depthRenderbuffer()));
    for (const Expected& expected : expectations)
    {
        SCOPED_TRACE(testing::Message() << "parameter 0x" << std::hex << expected.parameter);
        EXPECT_EQ(renderbufferParameter(screen.colourRenderbuffer(), expected.parameter),
                  expected.colour);
        EXPECT_EQ(renderbufferParameter(screen.depthRenderbuffer(), expected.parameter),
                  expected.depth);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ScreenFramebuffer, CreationLeavesItBoundAndCleared)
{
    ASSERT_NE(testsupport::HeadlessPhone::shared(), nullptr);
    // A second screen in the same context, as a re-layout would make.
    ScreenFramebuffer second;
    // The green is set before create(), whose own clear must pick it up; the pixel read below
    // starts at zero, so 255 in its green channel can only come from that clear.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(second.create());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(second.framebuffer()));
    irr::u8 pixel[4] = {};
    glReadPixels(100, 200, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    second.destroy();
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
