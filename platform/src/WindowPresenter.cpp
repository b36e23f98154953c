/*
 * Copies the screen's colour renderbuffer into a texture and draws that texture, turned and
 * letterboxed, into the window's framebuffer. compose runs the whole path: it creates the GL
 * objects on first use, has readFrom fill the texture, then draws one textured strip. These calls
 * need the presenter's context to be current, and the fixed state set in prepare is relied on by
 * each later draw.
 */
#include "WindowPresenter.h"

#include "platform/FramebufferFunctions.h"
#include "platform/Log.h"
#include "platform/ScreenFramebuffer.h"
#include "platform/WindowLayout.h"

namespace platform
{

// OpenGL ES 1.1 needs power-of-two textures; the screen fits in its corner.
static constexpr irr::s32 textureSize = 512;

// Triangle-strip corners as fractions of the picture: bottom left, bottom
// right, top left, top right of the window.
static constexpr irr::f32 pictureCorners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

void WindowPresenter::prepare()
{
    // A non-zero framebuffer name marks the setup as done, so compose can call this for each
    // picture.
    if (framebuffer_)
        return;
    GLuint name = 0;
    framebufferFunctions().genFramebuffers(1, &name);
    framebuffer_ = name;
    glGenTextures(1, &name);
    texture_ = name;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Allocates storage without filling it. The copy in readFrom writes into an existing image and
    // cannot create one.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureSize, textureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // Whole-number scales map every window pixel onto one screen pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glEnable(GL_TEXTURE_2D);
    // The texture's colour replaces the vertex colour, so the picture arrives untinted.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_DITHER);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void WindowPresenter::destroy()
{
    if (framebuffer_)
        framebufferFunctions().deleteFramebuffers(1, &framebuffer_);
    if (texture_)
        glDeleteTextures(1, &texture_);
    // Zeroed names let a later prepare build everything again.
    framebuffer_ = texture_ = 0;
}

// Fills the currently bound texture, so compose binds it beforehand. False means the attachment
// was incomplete and the texture keeps its earlier content.
bool WindowPresenter::readFrom(irr::u32 colourRenderbuffer)
{
    const FramebufferFunctions& gl = framebufferFunctions();
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer_);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                               colourRenderbuffer);
    GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status == GL_FRAMEBUFFER_COMPLETE_OES)
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, ScreenFramebuffer::Width,
                            ScreenFramebuffer::Height);
    // Back to the default framebuffer on success and failure alike; otherwise the drawing in
    // compose would land in the framebuffer being read.
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE_OES)
        return true;
    // Logged once per presenter, since a lasting failure would otherwise repeat with each picture.
    if (!reported_)
        logLine("presenter: cannot read the screen framebuffer (status %x)", status);
    reported_ = true;
    return false;
}

bool WindowPresenter::compose(irr::u32 colourRenderbuffer, const ShownPicture& shown)
{
    prepare();
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!readFrom(colourRenderbuffer))
        return false;

    const PictureSize picture = pictureSize(shown.rotation);
    for (int corner = 0; corner < 4; ++corner)
    {
        irr::f32 x = pictureCorners[corner][0] * static_cast<irr::f32>(picture.width);
        irr::f32 y = pictureCorners[corner][1] * static_cast<irr::f32>(picture.height);
        // Maps the picture onto clip space from -1 to 1: x = 0 gives -1 and x = width gives 1. The
        // y axis is flipped, so the picture's top, y = 0, lands at 1.
        positions_[corner * 2] = x / (static_cast<irr::f32>(picture.width) / 2.0f) - 1.0f;
        positions_[corner * 2 + 1] = 1.0f - y / (static_cast<irr::f32>(picture.height) / 2.0f);
        ViewPoint view = viewFromLandscape(shown.rotation, x, y);
        texcoords_[corner * 2] = view.x / textureSize;
        // View y counts down from the top while texture rows count up from the bottom, hence the
        // subtraction. Dividing by the texture's side rather than the screen's keeps to the used
        // corner: x = 320 gives 320 / 512 = 0.625.
        texcoords_[corner * 2 + 1] = (ViewHeight - view.y) / textureSize;
    }
    // The letterbox: black around the picture at the largest whole scale.
    const PictureArea& area = shown.area;
    glViewport(0, 0, shown.width, shown.height);
    glClear(GL_COLOR_BUFFER_BIT);
    // The viewport counts from the bottom, the area from the top. With height 701, area.y 30 and a
    // picture 640 high, the lower edge is 701 - 30 - 640 = 31.
    glViewport(area.x, shown.height - area.y - picture.height * area.scale,
               picture.width * area.scale, picture.height * area.scale);
    glVertexPointer(2, GL_FLOAT, 0, positions_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords_.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return true;
}

} // namespace platform
