// A texture of the OpenGL ES driver: one GL texture object, plus the copy of
// the sampler parameters last given to it, so that the driver calls
// glTexParameter only for a value that changes.
#pragma once

#include "ITexture.h"

#include <GLES/gl.h>

namespace irr::video
{

class COpenGLESDriver;

class COpenGLESTexture : public ITexture
{
public:
    // The values last set on the GL texture object.
    struct SSamplerState
    {
        GLint MinFilter = GL_NEAREST;
        GLint MagFilter = GL_NEAREST;
        GLfloat MaxAnisotropy = 1.0f;
        GLint WrapS = GL_REPEAT;
        GLint WrapT = GL_REPEAT;
    };

    // Deletes the GL texture object and makes the driver forget the texture.
    ~COpenGLESTexture() override;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const core::dimension2d<s32>& getOriginalSize() const override { return SourceSize; }
    const core::dimension2d<s32>& getSize() const override { return SourceSize; }
    E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1; }
    ECOLOR_FORMAT getColorFormat() const override;
    u32 getPitch() const override { return 0; }
    bool hasMipMaps() const override { return HasMipMaps; }
    void regenerateMipMapLevels() override {}
    bool isRenderTarget() const override { return IsRenderTarget; }

    GLuint getOpenGLTextureName() const { return TextureName; }

    SSamplerState Sampler;

protected:
    // Makes no GL object; a texture maker creates it and sets the fields.
    COpenGLESTexture(const c8* name, COpenGLESDriver* driver);

    core::dimension2d<s32> SourceSize{0, 0};
    COpenGLESDriver* Driver;
    GLuint TextureName = 0;
    GLenum InternalFormat = GL_RGBA;
    GLenum PixelFormat = GL_RGBA;
    GLenum PixelType = GL_UNSIGNED_BYTE;
    bool HasMipMaps = false;
    bool IsRenderTarget = false;
};

} // namespace irr::video
