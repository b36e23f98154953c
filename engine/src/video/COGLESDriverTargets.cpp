// The OpenGL ES driver's viewport, scissor, colour mask, render targets and
// screenshots.
#include "COGLESDriver.h"

#include "CImage.h"
#include "COGLESTexture.h"
#include "os.h"

#include <cstring>
#include <vector>

namespace irr::video
{

// A width of 0 stands for drawing to the screen; setRenderTarget stores 0 by 0 when it goes back
// there.
const core::dimension2d<s32>& COpenGLESDriver::getCurrentRenderTargetSize() const
{
    return RenderTargetSize.Width == 0 ? ScreenSize : RenderTargetSize;
}

// Clips the area to the target and turns it from a top-left origin to GL's bottom-left one. On a
// target 480 high, an area from (10, 20) to (110, 70) is 100 by 50 and gets the GL y of 480 - 20 -
// 50 = 410.
void COpenGLESDriver::setViewPort(const core::rect<s32>& area)
{
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    core::rect<s32> clipped = area;
    core::position2d<s32>& upperLeft = clipped.UpperLeftCorner;
    core::position2d<s32>& lowerRight = clipped.LowerRightCorner;
    upperLeft.X = upperLeft.X < 0 ? 0 : upperLeft.X;
    upperLeft.Y = upperLeft.Y < 0 ? 0 : upperLeft.Y;
    lowerRight.X = lowerRight.X > target.Width ? target.Width : lowerRight.X;
    lowerRight.Y = lowerRight.Y > target.Height ? target.Height : lowerRight.Y;
    // An area wholly outside the target would come out with a negative size; pulling the upper
    // left corner back makes it 0 instead. GL then keeps its old viewport, while ViewPort still
    // records the empty one.
    upperLeft.X = upperLeft.X > lowerRight.X ? lowerRight.X : upperLeft.X;
    upperLeft.Y = upperLeft.Y > lowerRight.Y ? lowerRight.Y : upperLeft.Y;
    const s32 width = clipped.getWidth();
    const s32 height = clipped.getHeight();
    if (width > 0 && height > 0)
        glViewport(upperLeft.X, target.Height - upperLeft.Y - height, width, height);
    ViewPort = clipped;
}

void COpenGLESDriver::OnResize(const core::dimension2d<s32>& size)
{
    CNullDriver::OnResize(size);
    glViewport(0, 0, size.Width, size.Height);
}

void COpenGLESDriver::setScissor(const core::rect<s32>& area)
{
    glEnable(GL_SCISSOR_TEST);
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    const s32 x = area.UpperLeftCorner.X;
    const s32 y = area.UpperLeftCorner.Y;
    const s32 w = area.getWidth();
    const s32 h = area.getHeight();
    // The rectangle is given in the turned picture, while GL wants it on the unturned target, so a
    // quarter turn swaps width and height. On a 320 by 480 target, the area at (10, 20) sized 50
    // by 30 becomes (20, 10, 30, 50) at minus 90, (260, 20, 50, 30) at 180, (270, 420, 30, 50) at
    // plus 90 and (10, 430, 50, 30) unturned.
    switch (getOrientation3D())
    {
    case EOO_MINUS_90:
        glScissor(y, x, h, w);
        break;
    case EOO_180:
        glScissor(target.Width - x - w, y, w, h);
        break;
    case EOO_PLUS_90:
        glScissor(target.Width - y - h, target.Height - x - w, h, w);
        break;
    default:
        glScissor(x, target.Height - y - h, w, h);
        break;
    }
}

void COpenGLESDriver::resetScissor()
{
    glDisable(GL_SCISSOR_TEST);
}

void COpenGLESDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    glColorMask(red, green, blue, alpha);
}

bool COpenGLESDriver::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                                      SColor color)
{
    // Checked before anything changes, so a refused texture leaves the old target in place. The
    // casts to COpenGLESTexture below rely on this check.
    if (texture && texture->getDriverType() != EDT_OGLES1)
    {
        os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.",
                         ELL_ERROR);
        return false;
    }
    // Quads queued for the old target belong in it, not in the new one.
    flushQuadBuffer();
    // The new target may still be bound as a source, and GL leaves the result undefined when a
    // texture is read while it is drawn to.
    setTexture(0, nullptr);
    ResetStates = true;
    if (RenderTarget)
        static_cast<COpenGLESTexture*>(RenderTarget)->unbindRTT();
    if (texture)
    {
        RenderTarget = texture;
        static_cast<COpenGLESTexture*>(texture)->bindRTT();
        RenderTargetSize = texture->getSize();
    }
    else
    {
        glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
        RenderTarget = nullptr;
        RenderTargetSize = core::dimension2d<s32>(0, 0);
    }
    // The 2D projection is made for the target's size.
    TransformChanged = true;
    // Clearing must wait until the new target is bound, or it would wipe the old one.
    clearTarget(clearBackBuffer, clearZBuffer, color);
    return true;
}

ITexture* COpenGLESDriver::addRenderTargetTexture(const core::dimension2d<s32>& size,
                                                  const c8* name, ECOLOR_FORMAT format)
{
    // GL makes no texture of no size or beyond its limit: drawing would go nowhere.
    const s32 maxSide = static_cast<s32>(MaxTextureSide);
    if (size.Width <= 0 || size.Height <= 0 || size.Width > maxSide || size.Height > maxSide)
    {
        os::Printer::log("Invalid size for a render target texture", ELL_ERROR);
        return nullptr;
    }
    // Mipmaps are switched off just for this creation and the caller's setting is put back below.
    // The size check returns earlier, so it has nothing to restore.
    const bool mipMaps = getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);
    setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    if (!name)
        name = "rt";
    ITexture* texture = nullptr;
    if (queryFeature(EVDF_FRAMEBUFFER_OBJECT))
    {
        // The drop gives up the reference made by new, leaving the texture to the driver's list.
        // The format argument is not used on this path, only on the other one.
        texture = new (EMH_DEFAULT) COpenGLESTexture(size, name, this);
        addTexture(texture);
        texture->drop();
    }
    else
    {
        texture = addTexture(size, name, format);
        if (texture)
        {
            texture->grab();
            static_cast<COpenGLESTexture*>(texture)->setIsRenderTarget(true);
        }
    }
    setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, mipMaps);
    return texture;
}

IImage* COpenGLESDriver::createScreenShot()
{
    // Quads still waiting in the batch would otherwise be missing from the picture.
    flushQuadBuffer();
    // The caller receives the reference made here and must drop the image. When its pixels cannot
    // be locked, it is dropped at once and null is returned.
    IImage* image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, ScreenSize);
    u8* pixels = static_cast<u8*>(image->lock());
    if (!pixels)
    {
        image->drop();
        return nullptr;
    }
    // RGBA bytes are the one read-back every GL ES takes; rows unpadded.
    const std::size_t count =
        std::size_t(ScreenSize.Width) * static_cast<std::size_t>(ScreenSize.Height);
    std::vector<u8> rgba(count * 4);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ScreenSize.Width, ScreenSize.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    const u32 pitch = image->getPitch();
    const u32 rowLength = static_cast<u32>(ScreenSize.Width);
    for (s32 y = 0; y < ScreenSize.Height; ++y)
    {
        // GL's bottom row is the picture's last.
        const u8* in = rgba.data() + std::size_t(y) * rowLength * 4;
        // With a height of 480, GL row 0 goes to image row 479. The image is stepped by its own
        // pitch, which need not be three bytes times the width.
        u8* out = pixels + std::size_t(ScreenSize.Height - 1 - y) * pitch;
        // Copies red, green and blue and steps over the alpha byte, four bytes in for three out.
        for (u32 x = 0; x < rowLength; ++x, in += 4, out += 3)
            std::memcpy(out, in, 3);
    }
    image->unlock();
    return image;
}

} // namespace irr::video
