/*
 * Colours single pixels by means of GL clears: paintMarkers blanks the picture, then fills the
 * markers in order, so a later one wins on a shared pixel.
 */
#include "FramebufferMarkers.h"

#include <GLES/gl.h>

namespace testsupport
{

void fillFramebufferPixel(irr::s32 x, irr::s32 y, const irr::u8 rgba[4])
{
    // glClear ignores the viewport but keeps to the scissor box, here one pixel. Left on, the box
    // would also confine the next full clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClearColor(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void paintMarkers(const Marker* markers, std::size_t count)
{
    glViewport(0, 0, 320, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t at = 0; at < count; ++at)
        fillFramebufferPixel(markers[at].x, markers[at].y, markers[at].rgba);
}

} // namespace testsupport
