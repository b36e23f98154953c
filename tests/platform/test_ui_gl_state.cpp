/*
 * Sets OpenGL ES state to values that drawing the window must not leave behind, draws once and
 * reads the state back. The view tree holds a clipping view with a label inside, so clipping and
 * text both take part in the frame. The checks cover capabilities, viewport, matrices, write
 * masks, blending and the bound buffer.
 */
#include "UiFixture.h"

#include "platform/toolkit/Label.h"

#include <GLES/gl.h>

using toolkit::Rect;

namespace
{

class UiGLState : public testsupport::UiFixture
{
};

} // namespace

// What GLState.h promises the engine's driver, whatever state the game left.
TEST_F(UiGLState, DrawingLeavesTheDocumentedState)
{
    auto clipped = std::make_shared<toolkit::View>(Rect{10, 10, 100, 100});
    clipped->setClipsToBounds(true);
    auto label = std::make_shared<toolkit::Label>(Rect{0, 0, 300, 30});
    label->setText("State");
    clipped->addSubview(label);
    window_->addSubview(clipped);
    window_->setPixelSize(320, 480);

    // From here to draw() the state is the opposite of what is expected later, so a value that
    // draw() forgets to set shows up as a failure.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glViewport(5, 5, 10, 10);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 2, 2);
    glMatrixMode(GL_TEXTURE);
    // Multiplies the current texture matrix by 3; the check for 1 further down proves that it was
    // reset.
    glScalef(3, 3, 3);
    window_->draw();

    struct Flag
    {
        GLenum cap;
        bool on;
    };
    const Flag flags[] = {
        {GL_BLEND, true},        {GL_TEXTURE_2D, true},
        {GL_DEPTH_TEST, false},  {GL_CULL_FACE, false},
        {GL_ALPHA_TEST, false},  {GL_LIGHTING, false},
        {GL_FOG, false},         {GL_SCISSOR_TEST, false},
        {GL_VERTEX_ARRAY, true}, {GL_TEXTURE_COORD_ARRAY, true},
        {GL_COLOR_ARRAY, true},  {GL_NORMAL_ARRAY, false},
    };
    for (const Flag& f : flags)
        EXPECT_EQ(glIsEnabled(f.cap) == GL_TRUE, f.on) << std::hex << f.cap;

    GLint value[4] = {};
    glGetIntegerv(GL_VIEWPORT, value);
    // Elements 0 and 1 are the viewport's origin, 2 and 3 its width and height.
    EXPECT_EQ(value[2], 320);
    EXPECT_EQ(value[3], 480);
    glGetIntegerv(GL_MATRIX_MODE, value);
    EXPECT_EQ(value[0], GL_MODELVIEW);
    glGetIntegerv(GL_DEPTH_WRITEMASK, value);
    EXPECT_EQ(value[0], GL_FALSE);
    GLboolean colourMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_EQ(colourMask[0], GL_TRUE);
    EXPECT_EQ(colourMask[3], GL_TRUE);
    glGetIntegerv(GL_BLEND_SRC, value);
    EXPECT_EQ(value[0], GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, value);
    EXPECT_EQ(value[0], GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, value);
    // Zero means that no buffer is bound, so array pointers are read as plain memory addresses.
    EXPECT_EQ(value[0], 0);

    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // glOrthof(0, 320, 480, 0, -1, 1): x scale 2/320, y scale -2/480.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 320);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 480);
    // Matrices are stored by column, so 12 and 13 hold the shift. Point (0, 0) lands at (-1, 1),
    // the top left, and x 320 gives 320 * 2 / 320 - 1 = 1, the right edge.
    EXPECT_FLOAT_EQ(projection[12], -1);
    EXPECT_FLOAT_EQ(projection[13], 1);
    GLfloat texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    EXPECT_FLOAT_EQ(texture[0], 1);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[0], 1);
    EXPECT_FLOAT_EQ(modelview[12], 0);
}
