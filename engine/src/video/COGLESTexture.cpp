#include "COGLESTexture.h"

#include "COGLESDriver.h"

#include <GLES/glext.h>

namespace irr::video
{

COpenGLESTexture::COpenGLESTexture(const c8* name, COpenGLESDriver* driver)
    : ITexture(name), Driver(driver)
{
}

COpenGLESTexture::~COpenGLESTexture()
{
    // The driver would otherwise skip binding a new texture that happens to
    // be made at this one's address.
    if (Driver)
        Driver->textureDestroyed(this);
    if (TextureName)
        glDeleteTextures(1, &TextureName);
}

void* COpenGLESTexture::lock(bool)
{
    return nullptr;
}

void COpenGLESTexture::unlock() {}

ECOLOR_FORMAT COpenGLESTexture::getColorFormat() const
{
    if (InternalFormat == GL_RGB && PixelType == GL_UNSIGNED_SHORT_5_6_5)
        return ECF_R5G6B5;
    if (InternalFormat == GL_RGB && PixelType == GL_UNSIGNED_BYTE)
        return ECF_R8G8B8;
    if (InternalFormat == GL_RGBA && PixelType == GL_UNSIGNED_SHORT_5_5_5_1)
        return ECF_A1R5G5B5;
    if (InternalFormat == GL_RGBA && PixelType == GL_UNSIGNED_BYTE)
        return ECF_A8R8G8B8;
    if (InternalFormat == GL_ALPHA)
        return ECF_A8;
    return static_cast<ECOLOR_FORMAT>(9);
}

} // namespace irr::video
