// Drawing by other code behind the driver (the promotion module, the view
// toolkit): after a resync the driver's copies hold again and its next draw
// comes out as if nobody else had drawn.
#include "GLDriverTest.h"

using namespace irr;
using namespace irr::video;

// Simulates a foreign renderer that changes GL directly, so the driver's remembered state no
// longer matches the context. The test draws once, lets the helper disturb the state, resyncs, and
// then expects the same draw to give the same pixel.
class GLDriverResync : public GLDriverTest
{
protected:
    ITexture* redTexture()
    {
        return makeImageTexture("red", 4, 4, [](int, int) { return SColor(255, 255, 0, 0); });
    }

    // What another program's GL drawing leaves behind.
    static void drawBehindTheDriver(GLuint foreign)
    {
        // The server and client texture units are selected separately: the first governs binding
        // and environment, the second the coordinate array.
        glActiveTexture(GL_TEXTURE1);
        glClientActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, foreign);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, foreign);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        // These calls multiply onto the current matrices, so all three stacks are left changed.
        glMatrixMode(GL_TEXTURE);
        glScalef(0.25f, 0.25f, 1.0f);
        glMatrixMode(GL_PROJECTION);
        glOrthof(0, 320, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(100, 0, 0);
        glEnable(GL_BLEND);
        // This blend keeps the destination pixel, so a draw that inherited it would show nothing.
        glBlendFunc(GL_ZERO, GL_ONE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glViewport(0, 0, 10, 10);
    }
};

TEST_F(GLDriverResync, TheCopiesHoldAgainAndTheNextDrawIsRight)
{
    ITexture* red = redTexture();
    driver->beginScene(true, true, SColor(255, 0, 0, 255));
    drawTextured(red);
    // Red sits in the lowest byte of the pixel, so opaque red reads as 0xFF0000FF.
    EXPECT_EQ(centrePixel(), 0xFF0000FFu) << "red before anything else drew";

    GLuint foreign = 0;
    glGenTextures(1, &foreign);
    glBindTexture(GL_TEXTURE_2D, foreign);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    drawBehindTheDriver(foreign);

    driver->resyncGLState();
    expectShadowStateMatchesGL("after the resync");
    expectDrawStateIsClean("after the resync");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 480);

    // Blue wipes out the first red result, so the final check can only pass through a new draw.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawTextured(red);
    EXPECT_EQ(centrePixel(), 0xFF0000FFu) << "the same draw after the other drawing";
    driver->endScene();
    glDeleteTextures(1, &foreign);
}
