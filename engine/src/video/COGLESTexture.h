// A texture of the OpenGL ES driver: one GL texture object made from a
// software image, from a native texture file or as a render target, plus the
// copy of the sampler parameters last given to it, so that the driver calls
// glTexParameter only for a value that changes.
#pragma once

#include "ITexture.h"

#include <GLES/gl.h>

#include <cstddef>

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CImage;
class COpenGLESDriver;
class IImage;
struct SBottomFirstRows;
struct SNativeTexture;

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

    // From a software image: converted, stretched to powers of two, turned
    // upside down and uploaded with its mip maps. The texture keeps no copy
    // of the pixels where the GL can read them back: the first lock reads
    // level 0 back and keeps that copy from then on.
    COpenGLESTexture(IImage* image, const c8* name, COpenGLESDriver* driver);
    // From rows a loader lends, uploaded as they lie with no copy made; not
    // valid where the image's upload would hand GL other bytes (a
    // conversion, a stretch, mip maps) or GL cannot read level 0 back.
    COpenGLESTexture(const SBottomFirstRows& rows, const c8* name, COpenGLESDriver* driver);
    // From a native texture file positioned at its first byte; not valid
    // when the file is refused.
    COpenGLESTexture(io::IReadFile* file, const c8* name, COpenGLESDriver* driver);
    // A render target on a framebuffer object with a 16-bit depth buffer.
    COpenGLESTexture(const core::dimension2d<s32>& size, const c8* name, COpenGLESDriver* driver);

    // Deletes the GL objects and makes the driver forget the texture.
    ~COpenGLESTexture() override;

    COpenGLESTexture(const COpenGLESTexture&) = delete;
    COpenGLESTexture& operator=(const COpenGLESTexture&) = delete;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const core::dimension2d<s32>& getOriginalSize() const override { return SourceSize; }
    const core::dimension2d<s32>& getSize() const override;
    E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1; }
    ECOLOR_FORMAT getColorFormat() const override;
    u32 getPitch() const override;
    bool hasMipMaps() const override { return HasMipMaps; }
    void regenerateMipMapLevels() override;
    bool isRenderTarget() const override { return IsRenderTarget; }

    GLuint getOpenGLTextureName() const { return TextureName; }
    bool isValid() const { return TextureName != 0; }
    void setIsRenderTarget(bool isTarget) { IsRenderTarget = isTarget; }
    // The size of the GL texture's level 0.
    const core::dimension2d<s32>& getTextureSize() const { return TextureSize; }

    // Directs drawing into the texture, or back to the screen.
    void bindRTT();
    void unbindRTT();

    SSamplerState Sampler;

protected:
    // Makes no GL object; a texture maker creates it and sets the fields.
    COpenGLESTexture(const c8* name, COpenGLESDriver* driver);

    ECOLOR_FORMAT getBestColorFormat(ECOLOR_FORMAT format) const;
    // TextureSize for SourceSize: powers of two where the GL needs them, no
    // side beyond the GL's largest.
    void fitTextureSize();
    // Whether the rows are level 0 exactly as an image of theirs would be
    // uploaded; sets the GL formats for them.
    bool takesRowsAsLent(const SBottomFirstRows& rows);
    // Makes the converted CPU copy of the image at its own size.
    void getImageData(IImage* image);
    // Uploads the CPU copy into level 0 (stretched and turned) and its mip
    // maps.
    void copyTexture(bool newTexture);
    void setFormatsFor(ECOLOR_FORMAT format);
    void uploadLevel(GLint level, s32 width, s32 height, const void* pixels, bool newTexture);
    // Level 0 from the CPU copy at the texture's size, bottom row first, in
    // bands of rows; for a texture without mip maps.
    void uploadImageBottomFirst(bool newTexture);
    // Whether the CPU copy's bytes differ from those GL takes for its format,
    // and the conversion of `count` pixels.
    bool convertsPixels() const;
    void convertPixels(const u8* in, u8* out, std::size_t count) const;
    GLint internalFormatForUpload() const;
    void uploadMipMaps(IImage* levelZero);
    bool loadNativeTexture(io::IReadFile* file);
    bool uploadNativeLevels(const SNativeTexture& native);
    void setSamplerFilters(GLint minification, GLint magnification);
    void* lockRenderTarget();
    // Whether level 0 can be read back from the GL through a framebuffer.
    bool canReadBack() const;
    // Makes the CPU copy of an image texture from level 0 as the GL holds
    // it; false, with a log line, when the GL cannot read it back.
    bool rebuildImage();
    // Level 0 as the GL holds it, upright; null when GL cannot read it.
    CImage* readLevelZero() const;
    void unlockRenderTarget();

    core::dimension2d<s32> SourceSize{0, 0};
    core::dimension2d<s32> TextureSize{0, 0};
    COpenGLESDriver* Driver;
    // The CPU copy: upright, at the source size, in getColorFormat(); made
    // while an image texture is created, and by the first lock.
    IImage* Image = nullptr;
    GLuint TextureName = 0;
    GLenum InternalFormat = GL_RGBA;
    GLenum PixelFormat = GL_RGBA;
    GLenum PixelType = GL_UNSIGNED_BYTE;
    GLuint FrameBuffer = 0;
    GLuint DepthRenderBuffer = 0;
    bool HasMipMaps = false;
    bool IsRenderTarget = false;
    bool MipMapsByGL = false;
    bool ReadOnlyLock = false;
    bool NativeTexture = false;
};

// True when the bound framebuffer is complete; logs the reason otherwise.
bool checkFBOStatus(COpenGLESDriver* driver);

} // namespace video
} // namespace irr
