/*
 * Holds one GL texture and, when needed, a CPU copy of its pixels. A texture is made from an
 * image, from rows lent by the caller, from a native file with its own levels, or empty as a
 * render target. Images run top row first and GL bottom row first, so image uploads reverse the
 * rows and reading back reverses them again. lock hands out the copy, rebuilt from GL if it was
 * dropped, and unlock uploads it unless the lock was read-only. For images and lent rows,
 * setFormatsFor has to run before anything is sent.
 */
#include "COGLESTexture.h"

#include "CImage.h"
#include "COGLESDriver.h"
#include "CPVRTCDecoder.h"
#include "IImageLoader.h"
#include "IReadFile.h"
#include "nativeTextureFile.h"
#include "os.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace irr::video
{

// Sets GL_UNPACK_ALIGNMENT to 1 for its lifetime: rows of 1 or 2 pixels
// (the last mip levels) are not padded to 4 bytes in memory.
class SUnpackAlignment
{
public:
    SUnpackAlignment()
    {
        // The old value is kept and put back by the destructor, so code elsewhere that relies on
        // its own alignment is not affected. With an alignment of 4, GL would step 4 bytes for a
        // row of one 16-bit pixel that takes only 2.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &Saved);
        if (Saved != 1)
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~SUnpackAlignment()
    {
        if (Saved != 1)
            glPixelStorei(GL_UNPACK_ALIGNMENT, Saved);
    }
    // A copy would restore the alignment a second time, possibly after someone else had changed
    // it.
    SUnpackAlignment(const SUnpackAlignment&) = delete;
    SUnpackAlignment& operator=(const SUnpackAlignment&) = delete;

private:
    // 4 is GL's initial alignment.
    GLint Saved = 4;
};

// Null stands for no error and also for codes not listed here, so logGLError reports neither.
static const c8* glErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return nullptr;
    }
}

// Logs a GL error by name; true when there was one.
static bool logGLError()
{
    const c8* name = glErrorName(glGetError());
    if (!name)
        return false;
    os::Printer::log(name, ELL_ERROR);
    return true;
}

// 300 gives 512, 256 stays 256, and zero or less gives 1.
static s32 nextPowerOfTwo(s32 side)
{
    s32 result = 1;
    while (result < side)
        result <<= 1;
    return result;
}

// Swaps rows first with last, second with second-to-last and so on.
static void flipRows(u8* pixels, u32 pitch, s32 rows)
{
    // One spare row is enough, as rows are swapped in pairs. Of 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays. With fewer than two rows nothing moves.
    std::vector<u8> row(pitch);
    for (s32 top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    {
        u8* a = pixels + std::size_t(top) * pitch;
        u8* b = pixels + std::size_t(bottom) * pitch;
        std::memcpy(row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row.data(), pitch);
    }
}

// Level 0 as GL holds it: the image stretched to the level's size, bottom
// row first. An image of the level's own size is copied row by row in
// reverse, one pass over pixels that may be megabytes.
static void fillLevelZero(IImage* image, CImage& level)
{
    const core::dimension2d<s32>& size = level.getDimension();
    const u32 pitch = level.getPitch();
    u8* out = static_cast<u8*>(level.lock());
    // The direct copy needs equal size, format and pitch, because whole rows are moved without
    // looking at pixels. In an image of 4 rows, row 0 lands in row 3.
    if (image->getDimension() == size && image->getColorFormat() == level.getColorFormat() &&
        image->getPitch() == pitch)
    {
        const u8* in = static_cast<const u8*>(image->lock());
        for (s32 y = 0; y < size.Height; ++y)
            std::memcpy(out + std::size_t(size.Height - 1 - y) * pitch, in + std::size_t(y) * pitch,
                        pitch);
        image->unlock();
        return;
    }
    // The buffer from newLevelZero is uninitialised, so it is cleared before the scaler writes to
    // it.
    std::memset(out, 0, std::size_t(pitch) * static_cast<std::size_t>(size.Height));
    image->copyToScaling(&level);
    // The scaler writes the top row first, so the turn to GL's order comes afterwards.
    flipRows(out, pitch, size.Height);
}

// A level-0 buffer for fillLevelZero, which writes every byte of it.
static CImage* newLevelZero(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    // Widened before multiplying, so that the product is not computed in 32-bit signed arithmetic.
    // The array goes to the image, and the callers here only drop the image.
    const std::size_t bytes = std::size_t(getBytesPerPixelFromFormat(format)) *
                              static_cast<std::size_t>(size.Width) *
                              static_cast<std::size_t>(size.Height);
    return new (EMH_DEFAULT) CImage(format, size, new (EMH_DEFAULT) u8[bytes], true, true);
}

// B, G, R, A in memory (a little-endian ARGB word) to R, G, B, A.
static void swapRedAndBlue(const u8* in, u8* out, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4)
    {
        const u8 blue = in[0];
        out[0] = in[2];
        out[1] = in[1];
        out[2] = blue;
        out[3] = in[3];
    }
}

// Reads the low byte first, one byte at a time, so the result depends neither on the alignment of
// the pointer nor on the byte order of the processor.
static u16 load16(const u8* p)
{
    return static_cast<u16>(p[0] | p[1] << 8);
}

static void store16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

// 1-5-5-5 words (alpha on top) to the 5-5-5-1 words GL takes.
static void toRGBA5551(const u8* in, u8* out, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, in += 2, out += 2)
    {
        const u16 p = load16(in);
        // The 15 colour bits move up by one and alpha drops to bit 0. Opaque red, 0xFC00, becomes
        // 0xF800 | 1 = 0xF801.
        store16(out, static_cast<u16>((p & 0x7FFF) << 1 | p >> 15));
    }
}

// B-G-R-A 5-5-5-1 words to R-G-B-A 5-5-5-1, which every GL takes.
static void swapBGRA5551(const u8* in, u8* out, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, in += 2, out += 2)
    {
        const u16 p = load16(in);
        // The top and third fields trade places, while green (mask 0x07C0) and alpha (bit 0) stay.
        // Opaque blue, 0xF801 in BGRA order, becomes 0x003F.
        const u16 first = (p >> 11) & 31;
        const u16 third = (p >> 1) & 31;
        store16(out, static_cast<u16>(third << 11 | (p & 0x07C0) | first << 1 | (p & 1)));
    }
}

// Whether pixels of the format differ from the bytes GL takes in the pixel format.
static bool convertsFormat(ECOLOR_FORMAT format, GLenum pixelFormat)
{
    return format == ECF_A1R5G5B5 || (format == ECF_A8R8G8B8 && pixelFormat == GL_RGBA);
}

COpenGLESTexture::COpenGLESTexture(const c8* name, COpenGLESDriver* driver)
    : ITexture(name), Driver(driver)
{
}

// Without a usable image the object exists but no GL texture is made for it.
COpenGLESTexture::COpenGLESTexture(IImage* image, const c8* name, COpenGLESDriver* driver)
    : ITexture(name), Driver(driver), PixelFormat(GL_BGRA_EXT), HasMipMaps(true)
{
    getImageData(image);
    // Has to be settled before copyTexture, which picks the filters and the upload path by it.
    HasMipMaps = Driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);
    if (!Image)
        return;
    glGenTextures(1, &TextureName);
    // Comes before canReadBack is asked, because that tests InternalFormat, which is set on the
    // way through copyTexture.
    copyTexture(true);
    // The GL holds the pixels now; a lock reads them back when it needs them.
    // Where it cannot, the copy stays: a blank one uploaded at unlock would
    // wipe the texture.
    if (canReadBack())
    {
        Image->drop();
        Image = nullptr;
    }
    else if (Image == image)
    {
        // The caller may change its image later: the copy that stays is ours.
        Image = new (EMH_DEFAULT) CImage(image->getColorFormat(), image);
        // Gives back the reference that getImageData took on the caller's image.
        image->drop();
    }
}

// Uploads straight from the caller's memory without any copy. Rows that would need converting,
// stretching or mip maps are refused, and then no GL texture is made.
COpenGLESTexture::COpenGLESTexture(const SBottomFirstRows& rows, const c8* name,
                                   COpenGLESDriver* driver)
    : ITexture(name), SourceSize(rows.size), Driver(driver)
{
    if (!takesRowsAsLent(rows))
        return;
    glGenTextures(1, &TextureName);
    Driver->bindTextureForUpload(this);
    if (Driver->testGLError())
        os::Printer::log("Could not bind Texture", ELL_ERROR);
    // The filter uses no mip maps because none are made on this path. GL's initial minification
    // filter expects them and would leave the texture incomplete.
    setSamplerFilters(GL_LINEAR, GL_LINEAR);
    const SUnpackAlignment alignment;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormatForUpload(), TextureSize.Width, TextureSize.Height,
                 0, PixelFormat, PixelType, rows.pixels);
    if (Driver->testGLError())
        os::Printer::log("Could not glTexImage2D", ELL_ERROR);
}

// Has side effects even when it refuses: the texture size and the GL formats are set on the way,
// since the last test compares them.
bool COpenGLESTexture::takesRowsAsLent(const SBottomFirstRows& rows)
{
    if (!rows.pixels || SourceSize.Width <= 0 || SourceSize.Height <= 0 ||
        Driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS) ||
        getBestColorFormat(rows.format) != rows.format)
        return false;
    fitTextureSize();
    setFormatsFor(rows.format);
    // GL ES takes rows with no gap between them.
    const std::size_t rowBytes =
        std::size_t(SourceSize.Width) * getBytesPerPixelFromFormat(rows.format);
    // A 32-bit image 100 pixels wide needs a pitch of exactly 400. A1R5G5B5 never passes because
    // it is always converted, and neither does ECF_A8, which cannot be read back: with no CPU copy
    // kept, a later lock depends on that.
    return TextureSize == SourceSize && rows.pitch == rowBytes &&
           !convertsFormat(rows.format, PixelFormat) && canReadBack();
}

COpenGLESTexture::COpenGLESTexture(io::IReadFile* file, const c8* name, COpenGLESDriver* driver)
    : ITexture(name), Driver(driver), NativeTexture(true)
{
    // A null file leaves the texture empty without a message. A file that fails to load is logged
    // and also leaves no GL texture.
    if (file && !loadNativeTexture(file))
        os::Printer::log("Could not read native texture", file->getFileName(), ELL_ERROR);
    // Set after loading, because only then is it known whether the file brought more than one
    // level.
    if (TextureName)
        setSamplerFilters(HasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
}

// Makes an empty colour texture and, where framebuffer objects exist, a framebuffer with a 16-bit
// depth buffer to draw into it. Without them the texture is filled later by unbindRTT, which
// copies from the current framebuffer.
COpenGLESTexture::COpenGLESTexture(const core::dimension2d<s32>& size, const c8* name,
                                   COpenGLESDriver* driver)
    : ITexture(name), SourceSize(size), TextureSize(size), Driver(driver), IsRenderTarget(true)
{
    const COpenGLESDriver::SFramebufferFunctions& f = Driver->getFramebufferFunctions();
    GLint previous = 0;
    // The framebuffer functions are null when unavailable, and genFramebuffers stands for the
    // whole set here and below.
    if (f.genFramebuffers)
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
        f.genRenderbuffers(1, &DepthRenderBuffer);
        f.bindRenderbuffer(GL_RENDERBUFFER_OES, DepthRenderBuffer);
        f.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, size.Width,
                              size.Height);
        f.genFramebuffers(1, &FrameBuffer);
        f.bindFramebuffer(GL_FRAMEBUFFER_OES, FrameBuffer);
    }

    glGenTextures(1, &TextureName);
    Driver->bindTextureForUpload(this);
    // A render target has a single level, and with GL's initial filter, which wants mip maps, it
    // could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampler records what GL now holds. The magnification filter needs no call, as GL_LINEAR is
    // its initial value.
    Sampler.MinFilter = GL_LINEAR;
    Sampler.MagFilter = GL_LINEAR;
    Sampler.WrapS = GL_CLAMP_TO_EDGE;
    Sampler.WrapT = GL_CLAMP_TO_EDGE;
    // Null pixels only reserve the storage, so the contents are undefined until something is drawn
    // or uploaded.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.Width, size.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    if (!f.genFramebuffers)
        return;

    f.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, TextureName,
                           0);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                              DepthRenderBuffer);
    glGetError();
    if (!checkFBOStatus(Driver))
    {
        std::printf("FBO=%u, Color=%u, Depth=%u, Stencil=%u\n", FrameBuffer, TextureName,
                    DepthRenderBuffer, 0u);
        // An incomplete framebuffer is given up but the texture stays. The names go back to 0
        // because bindRTT, unbindRTT and the destructor test them to choose between the two ways
        // of working.
        f.deleteFramebuffers(1, &FrameBuffer);
        f.deleteRenderbuffers(1, &DepthRenderBuffer);
        FrameBuffer = 0;
        DepthRenderBuffer = 0;
    }
    // Back to whatever was drawn into: making a target while drawing into
    // another must not send the rest of that drawing to the screen.
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
}

COpenGLESTexture::~COpenGLESTexture()
{
    // The driver would otherwise skip binding a new texture that happens to
    // be made at this one's address.
    if (Driver)
        Driver->textureDestroyed(this);
    // The functions that delete these objects come from the driver, so without a driver they
    // cannot be released here.
    if (Driver && (FrameBuffer || DepthRenderBuffer))
    {
        const COpenGLESDriver::SFramebufferFunctions& f = Driver->getFramebufferFunctions();
        if (FrameBuffer)
            f.deleteFramebuffers(1, &FrameBuffer);
        if (DepthRenderBuffer)
            f.deleteRenderbuffers(1, &DepthRenderBuffer);
    }
    if (TextureName)
        glDeleteTextures(1, &TextureName);
    if (Image)
        Image->drop();
}

// Reports the size of the source and not that of the GL texture: an image of 300 x 200 stretched
// to 512 x 256 still answers 300 x 200.
const core::dimension2d<s32>& COpenGLESTexture::getSize() const
{
    return Image ? Image->getDimension() : SourceSize;
}

// 0 when no CPU copy exists. A caller that wants to step through rows has to lock first and ask
// for the pitch afterwards.
u32 COpenGLESTexture::getPitch() const
{
    return Image ? Image->getPitch() : 0;
}

// Derived from the GL formats and not from Image, which is often gone after the upload.
// InternalFormat stays GL_RGBA for BGRA uploads too, so both kinds of 32-bit texture answer
// ECF_A8R8G8B8.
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
    // Reached by compressed native textures, among others, whose internal format matches none of
    // the tests above.
    return static_cast<ECOLOR_FORMAT>(9);
}

// First the creation flags choose between 16 and 32 bits, then the no-alpha flag replaces the
// result by its counterpart without alpha. With that flag and ETCF_ALWAYS_16_BIT, R8G8B8 becomes
// A1R5G5B5 and then R5G6B5.
ECOLOR_FORMAT COpenGLESTexture::getBestColorFormat(ECOLOR_FORMAT format) const
{
    ECOLOR_FORMAT best = ECF_A8R8G8B8;
    switch (format)
    {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        // R5G6B5 also becomes A1R5G5B5 here, and stays as it is only when the no-alpha flag turns
        // it back below.
        best = Driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
        break;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        best = Driver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT) ||
                       Driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED)
                   ? ECF_A1R5G5B5
                   : ECF_A8R8G8B8;
        break;
    case ECF_A8:
        best = ECF_A8;
        break;
    }
    if (Driver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL))
    {
        if (best == ECF_A1R5G5B5)
            best = ECF_R5G6B5;
        else if (best == ECF_A8R8G8B8)
            best = ECF_R8G8B8;
    }
    return best;
}

// Sets Image, SourceSize and TextureSize. On a missing image or one with an empty side it logs and
// leaves Image alone, which the constructor checks.
void COpenGLESTexture::getImageData(IImage* image)
{
    if (!image)
    {
        os::Printer::log("No image for OpenGL texture.", ELL_ERROR);
        return;
    }
    SourceSize = image->getDimension();
    if (SourceSize.Width <= 0 || SourceSize.Height <= 0)
    {
        os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
        return;
    }
    fitTextureSize();
    const ECOLOR_FORMAT format = getBestColorFormat(image->getColorFormat());
    // An image already in the texture's format is uploaded from as it is:
    // the constructor keeps a copy of its own only where GL cannot read the
    // pixels back, so the caller's image is never held on to.
    if (format == image->getColorFormat())
    {
        // Grabbed because the constructor drops Image later in either case. A converted image, by
        // contrast, is ours from the start.
        Image = image;
        Image->grab();
        return;
    }
    Image = new (EMH_DEFAULT) CImage(format, image);
}

// Without support for other sizes, 3000 x 500 becomes 4096 x 512, and a limit of 2048 then gives
// 2048 x 512. Each side is cut by itself, so the proportions may change.
void COpenGLESTexture::fitTextureSize()
{
    TextureSize = SourceSize;
    if (!Driver->queryFeature(EVDF_TEXTURE_NPOT))
        TextureSize = core::dimension2d<s32>(nextPowerOfTwo(SourceSize.Width),
                                             nextPowerOfTwo(SourceSize.Height));
    // GL refuses larger textures: the image is scaled down to fit instead.
    const s32 maxSide = static_cast<s32>(Driver->getMaxTextureSide());
    // A limit of 0 is taken as not known and cuts nothing.
    if (maxSide > 0)
    {
        TextureSize.Width = TextureSize.Width < maxSide ? TextureSize.Width : maxSide;
        TextureSize.Height = TextureSize.Height < maxSide ? TextureSize.Height : maxSide;
    }
}

void COpenGLESTexture::setFormatsFor(ECOLOR_FORMAT format)
{
    switch (format)
    {
    case ECF_A1R5G5B5:
        InternalFormat = GL_RGBA;
        PixelFormat = GL_RGBA;
        PixelType = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case ECF_R5G6B5:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case ECF_R8G8B8:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8R8G8B8:
        InternalFormat = GL_RGBA;
        // With BGRA support the image's bytes can go up as they are. Otherwise convertsFormat sees
        // GL_RGBA here and asks for a swap of every pixel.
        PixelFormat = Driver->hasBGRATextures() ? GL_BGRA_EXT : GL_RGBA;
        PixelType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8:
        InternalFormat = GL_ALPHA;
        PixelFormat = GL_ALPHA;
        break;
    default:
        os::Printer::log("Unsupported texture format", ELL_ERROR);
        break;
    }
}

// Needs Image and a PixelFormat already set by setFormatsFor.
bool COpenGLESTexture::convertsPixels() const
{
    return convertsFormat(Image->getColorFormat(), PixelFormat);
}

// Only to be called when convertsPixels is true: every format other than A1R5G5B5 is treated as
// 32-bit pixels and has its red and blue swapped.
void COpenGLESTexture::convertPixels(const u8* in, u8* out, std::size_t count) const
{
    // 1-5-5-5 words have alpha on top, where GL expects it at the bottom.
    if (Image->getColorFormat() == ECF_A1R5G5B5)
        toRGBA5551(in, out, count);
    else
        swapRedAndBlue(in, out, count);
}

GLint COpenGLESTexture::internalFormatForUpload() const
{
    // GL ES takes the BGRA bytes only with BGRA as the internal format too.
    return PixelFormat == GL_BGRA_EXT ? GL_BGRA_EXT : static_cast<GLint>(InternalFormat);
}

// Expects the texture to be bound and the rows to be bottom first with no gap between them.
// newTexture defines the level's storage, otherwise the texels of an existing level of the same
// size are replaced.
void COpenGLESTexture::uploadLevel(GLint level, s32 width, s32 height, const void* pixels,
                                   bool newTexture)
{
    const u8* data = static_cast<const u8*>(pixels);
    const std::size_t count = std::size_t(width) * static_cast<std::size_t>(height);
    std::vector<u8> converted;
    if (convertsPixels())
    {
        // Converts into a buffer of its own. The caller's pixels have to keep their format, since
        // the smaller levels are scaled from them afterwards.
        converted.resize(count * Image->getBytesPerPixel());
        convertPixels(data, converted.data(), count);
        data = converted.data();
    }
    const SUnpackAlignment alignment;
    if (newTexture)
        glTexImage2D(GL_TEXTURE_2D, level, internalFormatForUpload(), width, height, 0, PixelFormat,
                     PixelType, data);
    else
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, PixelFormat, PixelType, data);
}

// Rows handed to GL at a time when level 0 comes straight from the image.
static constexpr std::size_t BandBytes = 64 * 1024;

void COpenGLESTexture::uploadImageBottomFirst(bool newTexture)
{
    const s32 width = TextureSize.Width;
    const s32 height = TextureSize.Height;
    const std::size_t rowBytes = std::size_t(width) * Image->getBytesPerPixel();
    const u32 pitch = Image->getPitch();
    // As many whole rows as fit in 64 KB, but at least one and at most the image's height. At 1000
    // pixels of 4 bytes a row takes 4000 bytes, so a band has 16 rows.
    const s32 bandRows = static_cast<s32>(
        std::max<std::size_t>(1, std::min<std::size_t>(BandBytes / rowBytes, std::size_t(height))));
    std::vector<u8> band(rowBytes * static_cast<std::size_t>(bandRows));
    const bool converts = convertsPixels();
    const u8* pixels = static_cast<const u8*>(Image->lock());
    const SUnpackAlignment alignment;
    // Reserves the whole level without data first, because the bands below can only fill storage
    // that exists.
    if (newTexture)
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormatForUpload(), width, height, 0, PixelFormat,
                     PixelType, nullptr);
    for (s32 bottom = 0; bottom < height; bottom += bandRows)
    {
        // The last band may be shorter: 100 rows in bands of 16 end with one of 4.
        const s32 rows = std::min(bandRows, height - bottom);
        // GL's row `bottom + k` is the image's row `height - 1 - bottom - k`.
        for (s32 k = 0; k < rows; ++k)
        {
            // With a height of 100, the first row of the band at 16 is image row 83. The step is
            // the image's pitch, which may be larger than the bytes of a row.
            const u8* in = pixels + std::size_t(height - 1 - bottom - k) * pitch;
            u8* out = band.data() + std::size_t(k) * rowBytes;
            if (converts)
                convertPixels(in, out, static_cast<std::size_t>(width));
            else
                std::memcpy(out, in, rowBytes);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, bottom, width, rows, PixelFormat, PixelType,
                        band.data());
    }
    Image->unlock();
}

// Sends Image to GL as level 0 and its mip maps. newTexture is true once, from the constructor,
// and later uploads after a lock replace the texels in the storage made then.
void COpenGLESTexture::copyTexture(bool newTexture)
{
    Driver->bindTextureForUpload(this);
    if (Driver->testGLError())
        os::Printer::log("Could not bind Texture", ELL_ERROR);
    if (!Image)
    {
        os::Printer::log("No image for OpenGL texture to upload", ELL_ERROR);
        return;
    }
    setFormatsFor(Image->getColorFormat());
    if (newTexture)
    {
        // Has to be set before level 0 is uploaded, since GL builds the smaller levels at the
        // moment level 0 changes.
        MipMapsByGL = HasMipMaps && Driver->queryFeature(EVDF_MIP_MAP_AUTO_UPDATE);
        if (MipMapsByGL)
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
        setSamplerFilters(HasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
    }

    // Without mip maps and without a stretch, level 0 is the image's rows in
    // reverse order: they go to GL a band at a time, with no flipped copy of
    // the whole image in between (a megabyte for a screen-sized texture, each
    // page of it new memory).
    if (!HasMipMaps && Image->getDimension() == TextureSize)
    {
        uploadImageBottomFirst(newTexture);
        if (Driver->testGLError())
            os::Printer::log("Could not glTexImage2D", ELL_ERROR);
        return;
    }
    CImage* level0 = newLevelZero(Image->getColorFormat(), TextureSize);
    fillLevelZero(Image, *level0);
    uploadLevel(0, TextureSize.Width, TextureSize.Height, level0->lock(), newTexture);
    if (Driver->testGLError())
        os::Printer::log("Could not glTexImage2D", ELL_ERROR);
    // Reuses the stretched and flipped level 0, so the smaller levels come out bottom row first
    // without another flip.
    uploadMipMaps(level0);
    level0->drop();
}

void COpenGLESTexture::uploadMipMaps(IImage* levelZero)
{
    // Nothing to do when GL makes the levels itself, when none are wanted, or when no pixels are
    // at hand.
    if (MipMapsByGL || !HasMipMaps || !Image)
        return;
    s32 width = TextureSize.Width;
    s32 height = TextureSize.Height;
    if (width <= 1 && height <= 1)
        return;
    // Sized for level 0, which is enough for each smaller level in turn.
    std::vector<u8> buffer(levelZero->getImageDataSizeInBytes());
    GLint level = 0;
    while (width > 1 || height > 1)
    {
        // Halves each side until both are 1: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1 as levels 1 to 3.
        // A side that has reached 1 stays there.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++level;
        // Each level is scaled from level 0 and not from the one before it, so scaling losses do
        // not add up.
        levelZero->copyToScaling(buffer.data(), width, height, levelZero->getColorFormat(), 0);
        uploadLevel(level, width, height, buffer.data(), true);
    }
}

// Rebuilds only the levels below level 0, which itself is not sent again. It works from the CPU
// copy, so it does nothing when that has been dropped.
void COpenGLESTexture::regenerateMipMapLevels()
{
    if (MipMapsByGL || !HasMipMaps || !Image || IsRenderTarget || !TextureName)
        return;
    Driver->bindTextureForUpload(this);
    CImage* level0 = newLevelZero(Image->getColorFormat(), TextureSize);
    fillLevelZero(Image, *level0);
    uploadMipMaps(level0);
    level0->drop();
}

void COpenGLESTexture::setSamplerFilters(GLint minification, GLint magnification)
{
    // glTexParameteri acts on whichever texture is bound, so this one is bound first. Sampler then
    // records the values GL was given.
    Driver->bindTextureForUpload(this);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    Sampler.MinFilter = minification;
    Sampler.MagFilter = magnification;
}

bool COpenGLESTexture::loadNativeTexture(io::IReadFile* file)
{
    u8 prefix[NATIVE_TEXTURE_PREFIX_SIZE];
    // Reads and checks the prefix first, so a file of another kind is refused before its contents
    // are loaded.
    if (file->read(prefix, sizeof prefix) != static_cast<s32>(sizeof prefix) ||
        !isNativeTexturePrefix(prefix, sizeof prefix))
    {
        os::Printer::log("Native texture without its BTEX pvr prefix", ELL_ERROR);
        return false;
    }
    // What is left after the prefix. The offsets of the levels count from there and not from the
    // start of the file.
    const s32 size = file->getSize() - file->getPos();
    if (size <= 0)
    {
        os::Printer::log("Native texture shorter than its header", ELL_ERROR);
        return false;
    }
    std::vector<u8> bytes(static_cast<std::size_t>(size));
    if (file->read(bytes.data(), static_cast<u32>(size)) != size)
    {
        os::Printer::log("Native texture file could not be read whole", ELL_ERROR);
        return false;
    }
    SNativeTexture native;
    const c8* error = nullptr;
    if (!readNativeTexture(bytes.data(), bytes.size(), Driver->getMaxTextureSide(), native, error))
    {
        os::Printer::log(error, ELL_ERROR);
        return false;
    }
    InternalFormat = native.InternalFormat;
    // Compressed data has no separate pixel format, so the internal format stands in for it.
    PixelFormat = native.Format->Compressed ? native.InternalFormat : native.Format->PixelFormat;
    PixelType = native.Format->Compressed ? GL_UNSIGNED_BYTE : native.Format->PixelType;
    SourceSize = core::dimension2d<s32>(static_cast<s32>(native.Levels[0].Width),
                                        static_cast<s32>(native.Levels[0].Height));
    // Native levels are never stretched, so both sizes are the same.
    TextureSize = SourceSize;
    // The file's levels are sampled whenever it carries them. The game loads
    // with mip-map creation off, which left the levels of its large match
    // textures unused and their far rows shimmering; the flag only governs
    // levels made from images.
    HasMipMaps = native.Levels.size() > 1;
    return uploadNativeLevels(native);
}

// All or nothing: if one level fails, the whole texture is removed again and both sizes become 0.
bool COpenGLESTexture::uploadNativeLevels(const SNativeTexture& native)
{
    glGenTextures(1, &TextureName);
    if (!TextureName)
        return false;
    // Old errors are cleared first, otherwise the check after a level would blame it for something
    // that happened before.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    Driver->bindTextureForUpload(this);
    bool ok = !logGLError();
    const SNativePixelType& format = *native.Format;
    // Without the extension, PVRTC is decoded here and sent as RGBA bytes.
    const bool decode =
        format.Compressed &&
        !Driver->queryOpenGLFeature(COpenGLESExtensionHandler::IRR_IMG_texture_compression_pvrtc);
    const SUnpackAlignment alignment;
    std::vector<u8> converted;
    for (u32 level = 0; ok && level < native.Levels.size(); ++level)
    {
        const SNativeLevel& info = native.Levels[level];
        const u8* data = native.Data + info.Offset;
        const GLsizei w = static_cast<GLsizei>(info.Width);
        const GLsizei h = static_cast<GLsizei>(info.Height);
        const GLint glLevel = static_cast<GLint>(level);
        if (decode)
        {
            converted.resize(std::size_t(info.Width) * info.Height * 4);
            const CPVRTCDecoder decoder(info.Width, info.Height,
                                        format.Type == PVR_PIXEL_TYPE_PVRTC_2BPP);
            if (!decoder.decode(data, info.Size, native.Alpha, converted.data()))
            {
                os::Printer::log("PVRTC level of a size that cannot be decoded", ELL_ERROR);
                ok = false;
                break;
            }
            // Decoded levels go up as plain RGBA, although the InternalFormat member keeps the
            // compressed format of the file.
            glTexImage2D(GL_TEXTURE_2D, glLevel, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         converted.data());
        }
        else if (format.Compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, glLevel, InternalFormat, w, h, 0,
                                   static_cast<GLsizei>(info.Size), data);
        else if (format.PixelFormat == GL_BGRA_EXT)
        {
            // GL ES refuses BGRA with 5-5-5-1 words.
            converted.resize(std::size_t(info.Size));
            // The words are reordered into a separate buffer, as the file's data is const, and
            // then go up as RGBA with the same pixel type.
            swapBGRA5551(data, converted.data(), std::size_t(info.Width) * info.Height);
            glTexImage2D(GL_TEXTURE_2D, glLevel, GL_RGBA, w, h, 0, GL_RGBA, format.PixelType,
                         converted.data());
        }
        else
            glTexImage2D(GL_TEXTURE_2D, glLevel, static_cast<GLint>(InternalFormat), w, h, 0,
                         PixelFormat, PixelType, data);
        // Checked after each level, so the first failure ends the loop and the name logged belongs
        // to that level.
        if (logGLError())
        {
            if (format.Compressed && w != h)
                os::Printer::log(
                    "glCompressedTexImage2D failed possibly because the texture is not square",
                    ELL_ERROR);
            ok = false;
        }
    }
    if (ok)
        return true;
    SourceSize = core::dimension2d<s32>(0, 0);
    TextureSize = SourceSize;
    // The driver has to forget the texture before its GL name goes, as in the destructor. The zero
    // name then tells the constructor to leave the filters alone.
    Driver->textureDestroyed(this);
    glDeleteTextures(1, &TextureName);
    TextureName = 0;
    return false;
}

void* COpenGLESTexture::lock(bool readOnly)
{
    // Remembered until unlock, which uses it to decide whether the pixels go back to GL.
    if (readOnly)
        ReadOnlyLock = true;
    if (IsRenderTarget)
        return lockRenderTarget();
    if (!Image)
    {
        // Native levels are uploaded as they come and keep no CPU copy; an
        // empty copy would be uploaded over them at unlock.
        if (NativeTexture)
        {
            os::Printer::log("Native textures cannot be locked", getName().c_str(), ELL_WARNING);
            return nullptr;
        }
        // Rebuilds the dropped copy by reading the texture back. It stays in Image after unlock,
        // so the next lock costs no read.
        if (!TextureName || !rebuildImage())
            return nullptr;
    }
    return Image->lock();
}

// The pixels of the framebuffer object as an upright A8R8G8B8 image: GL's
// rows run bottom first. The framebuffer binding is restored afterwards.
static void readFramebuffer(const COpenGLESDriver::SFramebufferFunctions& f, GLuint frameBuffer,
                            IImage* target)
{
    const core::dimension2d<s32>& size = target->getDimension();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, frameBuffer);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Makes the rows arrive without padding: with an alignment of 8, a row of 3 RGBA pixels would
    // take 16 bytes instead of 12 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t count = std::size_t(size.Width) * static_cast<std::size_t>(size.Height);
    std::vector<u8> rgba(count * 4);
    glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    u8* pixels = static_cast<u8*>(target->lock());
    // Writes all pixels in one run, so the target has to be A8R8G8B8 with no gap between its rows.
    // The flip afterwards turns it upright.
    swapRedAndBlue(rgba.data(), pixels, count);
    flipRows(pixels, target->getPitch(), size.Height);
    target->unlock();
}

// GL ES has no call to read a texture, so it is attached to a temporary framebuffer and read from
// there. Returns null without framebuffer support or when the attachment is refused. The caller
// drops the image.
CImage* COpenGLESTexture::readLevelZero() const
{
    const COpenGLESDriver::SFramebufferFunctions& f = Driver->getFramebufferFunctions();
    if (!f.genFramebuffers)
        return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    GLuint frameBuffer = 0;
    f.genFramebuffers(1, &frameBuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, frameBuffer);
    f.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, TextureName,
                           0);
    const bool complete =
        f.checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    CImage* levelZero = nullptr;
    if (complete)
    {
        levelZero = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, TextureSize);
        readFramebuffer(f, frameBuffer, levelZero);
    }
    // The old binding is restored before the delete, because deleting a bound framebuffer makes GL
    // fall back to framebuffer 0.
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    f.deleteFramebuffers(1, &frameBuffer);
    return levelZero;
}

// Level 0 was stretched from the source with nearest-pixel scaling; every
// source pixel that the stretch sampled is taken back from a texel it went
// to, so the copy is the source itself and not a second resampling of it.
// Source pixels the stretch skipped (a texture shrunk to GL's largest size)
// come from scaling level 0 back down.
static CImage* unstretch(CImage* levelZero, const core::dimension2d<s32>& sourceSize)
{
    // The caller owns the result and still has to drop levelZero itself.
    CImage* source = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, sourceSize);
    // A first version of every pixel. The loop at the end overwrites those whose exact value can
    // be recovered.
    levelZero->copyToScaling(source);
    const core::dimension2d<s32>& textureSize = levelZero->getDimension();
    if (textureSize == sourceSize)
        return source;
    // Each pixel of `origins` holds its own position; stretched like the
    // source was, each texel holds the source position it came from.
    CImage origins(ECF_A8R8G8B8, sourceSize);
    u32* position = static_cast<u32*>(origins.lock());
    for (s32 y = 0; y < sourceSize.Height; ++y)
        for (s32 x = 0; x < sourceSize.Width; ++x)
            *position++ = static_cast<u32>(y) << 16 | static_cast<u32>(x);
    CImage stretched(ECF_A8R8G8B8, textureSize);
    // Has to be the same scaler that fillLevelZero used, otherwise the positions would not match
    // the texels.
    origins.copyToScaling(&stretched);
    const u32* from = static_cast<const u32*>(stretched.lock());
    const u32* texel = static_cast<const u32*>(levelZero->lock());
    u32* out = static_cast<u32*>(source->lock());
    const std::size_t texels =
        std::size_t(textureSize.Width) * static_cast<std::size_t>(textureSize.Height);
    // For a source 10 pixels wide, a texel marked 0x00020005 goes to index 2 x 10 + 5 = 25.
    // Several texels may carry the same mark, but then they were copied from the same pixel.
    for (std::size_t i = 0; i < texels; ++i)
        out[std::size_t(from[i] >> 16) * std::size_t(sourceSize.Width) + (from[i] & 0xFFFF)] =
            texel[i];
    return source;
}

bool COpenGLESTexture::canReadBack() const
{
    // GL draws into, and so reads back, colour textures only.
    return Driver->getFramebufferFunctions().genFramebuffers && InternalFormat != GL_ALPHA;
}

// Fills Image from level 0 as GL holds it, undoing the stretch. On failure Image stays null and
// lock returns null.
bool COpenGLESTexture::rebuildImage()
{
    CImage* levelZero = canReadBack() ? readLevelZero() : nullptr;
    if (!levelZero)
    {
        os::Printer::log("Could not read the texture's pixels back for a lock", getName().c_str(),
                         ELL_ERROR);
        return false;
    }
    CImage* source = unstretch(levelZero, SourceSize);
    levelZero->drop();
    const ECOLOR_FORMAT format = getColorFormat();
    if (format == ECF_A8R8G8B8)
    {
        // The reference moves to Image, so source is not dropped on this path.
        Image = source;
        return true;
    }
    // The copy is in the texture's own format: callers read its pixels by
    // getColorFormat().
    Image = new (EMH_DEFAULT) CImage(format, source);
    source->drop();
    return true;
}

// After a writable lock the whole image is sent again, mip maps included, into the existing
// storage. The copy is kept for the next lock.
void COpenGLESTexture::unlock()
{
    if (IsRenderTarget)
        unlockRenderTarget();
    else if (Image)
    {
        Image->unlock();
        if (!ReadOnlyLock)
            copyTexture(false);
    }
    ReadOnlyLock = false;
}

// The image is made at the first lock and kept. With a framebuffer every lock reads the current
// pixels into it, and without one the caller gets the image as last left, at first all zero.
void* COpenGLESTexture::lockRenderTarget()
{
    if (!Image)
    {
        Image = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, SourceSize);
        Image->fill(SColor(0));
    }
    u8* pixels = static_cast<u8*>(Image->lock());
    if (!pixels)
        return nullptr;
    if (FrameBuffer)
        readFramebuffer(Driver->getFramebufferFunctions(), FrameBuffer, Image);
    return pixels;
}

void COpenGLESTexture::unlockRenderTarget()
{
    if (!Image)
        return;
    Image->unlock();
    // Nothing was changed, so converting and uploading can be spared.
    if (ReadOnlyLock)
        return;
    const std::size_t count =
        std::size_t(SourceSize.Width) * static_cast<std::size_t>(SourceSize.Height);
    std::vector<u8> rgba(count * 4);
    // Works on a copy, so Image itself stays upright and in its own format for the next lock.
    swapRedAndBlue(static_cast<const u8*>(Image->lock()), rgba.data(), count);
    flipRows(rgba.data(), static_cast<u32>(SourceSize.Width) * 4, SourceSize.Height);
    Driver->bindTextureForUpload(this);
    const SUnpackAlignment alignment;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SourceSize.Width, SourceSize.Height, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba.data());
}

// Without a framebuffer object only the viewport changes, and the drawing lands in the corner of
// whatever framebuffer is bound.
void COpenGLESTexture::bindRTT()
{
    const core::dimension2d<s32>& size = getSize();
    glViewport(0, 0, size.Width, size.Height);
    if (FrameBuffer)
        Driver->getFramebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER_OES, FrameBuffer);
}

void COpenGLESTexture::unbindRTT()
{
    if (FrameBuffer)
    {
        // The screen's framebuffer, the first one the GL view made.
        Driver->getFramebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER_OES, 1);
        return;
    }
    // Without a framebuffer object the picture was drawn into the current framebuffer, so it is
    // copied from its lower left corner now. This has to happen before that area is drawn over.
    // GL_RGB keeps no alpha.
    const core::dimension2d<s32>& size = getSize();
    Driver->bindTextureForUpload(this);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size.Width, size.Height, 0);
}

// Tests the framebuffer that is bound at the moment, so the caller binds the one it means first. A
// status not listed here logs only the general line.
bool checkFBOStatus(COpenGLESDriver* driver)
{
    const GLenum status =
        driver->getFramebufferFunctions().checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    const c8* message = nullptr;
    switch (status)
    {
    case GL_FRAMEBUFFER_COMPLETE_OES:
        return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES:
        message = "FBO has one or several incomplete image attachments";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES:
        message = "FBO missing an image attachment";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES:
        message = "FBO has one or several image attachments with different dimensions";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_OES:
        message = "FBO has one or several image attachments with different internal formats";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_OES:
        message = "FBO format unsupported";
        break;
    default:
        break;
    }
    if (message)
        os::Printer::log(message, ELL_ERROR);
    os::Printer::log("FBO error", ELL_ERROR);
    return false;
}

} // namespace irr::video
