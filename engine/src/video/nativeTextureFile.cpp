/*
 * Checks a PowerVR texture held in memory and describes it for upload without copying any pixels.
 * readNativeTexture tests the header field by field, looks the pixel type up in a fixed table and
 * then lays out the levels one after another, each size coming from getNativeLevelSize. The result
 * points into the caller's bytes, which must therefore outlive it. The prefix test is separate:
 * readNativeTexture expects the bytes to start at the PowerVR header itself.
 */
#include "nativeTextureFile.h"

#include "byteOrder.h"

#include <GLES/glext.h>

#include <cstring>

namespace irr::video
{

// Uncompressed types count as blocks of 1 x 1 pixel with a minimum of one, so that a single size
// formula serves them and the PVRTC types, whose levels have at least 2 x 2 blocks.
static constexpr SNativePixelType NativePixelTypes[] = {
    {0x01, GL_RGBA, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, 16, 1, 1, 1, false},
    {0x10, GL_RGBA, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, 1, 1, 1, false},
    {0x11, GL_RGBA, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, 1, 1, 1, false},
    {0x12, GL_RGBA, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, 1, 1, 1, false},
    {0x13, GL_RGB, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, 1, 1, 1, false},
    {0x15, GL_RGB, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, 1, 1, 1, false},
    {0x16, GL_LUMINANCE, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, 1, 1, 1, false},
    {0x17, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, 1, 1,
     1, false},
    {PVR_PIXEL_TYPE_PVRTC_2BPP, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
     GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 2, 8, 4, 2, true},
    {PVR_PIXEL_TYPE_PVRTC_4BPP, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
     GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 4, 4, 4, 2, true},
};

// The closing zero is part of the prefix and is compared too.
static constexpr c8 NativePrefix[NATIVE_TEXTURE_PREFIX_SIZE] = {'B', 'T', 'E', 'X',
                                                                'p', 'v', 'r', 0};
static constexpr c8 PVRTag[4] = {'P', 'V', 'R', '!'};

// Offsets inside the PowerVR header.
enum : u32
{
    // The fields read as numbers are little-endian 32-bit words; the tag is compared as four
    // characters.
    PVR_HEADER_SIZE_FIELD = 0,
    PVR_HEIGHT = 4,
    PVR_WIDTH = 8,
    PVR_MIP_MAP_COUNT = 12,
    PVR_FLAGS = 16,
    PVR_DATA_SIZE = 20,
    PVR_BITS_PER_PIXEL = 24,
    PVR_TAG = 44
};

// The size is tested first so that the comparison does not read past a short buffer.
bool isNativeTexturePrefix(const u8* bytes, u64 size)
{
    return size >= NATIVE_TEXTURE_PREFIX_SIZE &&
           std::memcmp(bytes, NativePrefix, NATIVE_TEXTURE_PREFIX_SIZE) == 0;
}

// The result points into the static table and stays valid; an unknown type gives null.
const SNativePixelType* findNativePixelType(u32 type)
{
    for (const SNativePixelType& entry : NativePixelTypes)
        if (entry.Type == type)
            return &entry;
    return nullptr;
}

// Counts whole blocks and raises each side to the minimum. At 4 bits per pixel, 16 x 16 pixels are
// 4 x 4 blocks, 128 bytes, while 4 x 4 pixels are raised to 2 x 2 blocks, 32 bytes.
u64 getNativeLevelSize(const SNativePixelType& format, u32 width, u32 height)
{
    const u64 across = width / format.BlockWidth > format.MinimumBlocks ? width / format.BlockWidth
                                                                        : format.MinimumBlocks;
    const u64 down = height / format.BlockHeight > format.MinimumBlocks
                         ? height / format.BlockHeight
                         : format.MinimumBlocks;
    return across * down * format.BlockWidth * format.BlockHeight * format.BitsPerPixel / 8;
}

// Levels after level 0 until 1 x 1.
static u32 getMaximumMipMapCount(u32 width, u32 height)
{
    // The longer side decides: 256 x 64 gives 8, as the shorter side stays at 1 once it gets
    // there.
    u32 side = width > height ? width : height;
    u32 count = 0;
    while (side > 1)
    {
        side /= 2;
        ++count;
    }
    return count;
}

// On failure error names the reason and out must not be used: it is untouched when the header is
// refused but partly filled when a level does not fit. On success error is left as it was.
bool readNativeTexture(const u8* bytes, u64 size, u32 maxSide, SNativeTexture& out,
                       const c8*& error)
{
    // Comes first because the checks below read at fixed offsets within the header.
    if (size < PVR_HEADER_SIZE)
    {
        error = "Native texture shorter than its header";
        return false;
    }
    if (core::readLittle32(bytes + PVR_HEADER_SIZE_FIELD) != PVR_HEADER_SIZE ||
        std::memcmp(bytes + PVR_TAG, PVRTag, sizeof PVRTag) != 0)
    {
        error = "Native texture without a PVR header";
        return false;
    }
    // The size must agree exactly, so both a cut-off file and one with extra bytes at its end are
    // refused.
    if (core::readLittle32(bytes + PVR_DATA_SIZE) != size - PVR_HEADER_SIZE)
    {
        error = "Native texture data size does not match the file";
        return false;
    }
    // The low byte is the pixel type; a higher bit tells whether there is alpha.
    const u32 flags = core::readLittle32(bytes + PVR_FLAGS);
    const SNativePixelType* format = findNativePixelType(flags & 0xFF);
    if (!format)
    {
        error = "Native texture of an unsupported pixel type";
        return false;
    }
    // A bit depth the type does not have would make the upload read past
    // the level.
    if (core::readLittle32(bytes + PVR_BITS_PER_PIXEL) != format->BitsPerPixel)
    {
        error = "Native texture bits per pixel do not match its pixel type";
        return false;
    }
    u32 width = core::readLittle32(bytes + PVR_WIDTH);
    u32 height = core::readLittle32(bytes + PVR_HEIGHT);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
    {
        error = "Native texture of an unsupported size";
        return false;
    }
    const u32 mipMapCount = core::readLittle32(bytes + PVR_MIP_MAP_COUNT);
    // The count leaves out level 0, so a 256 x 256 texture may state up to 8 and have 9 levels.
    // This also bounds the loop below.
    if (mipMapCount > getMaximumMipMapCount(width, height))
    {
        error = "Native texture with more levels than its size allows";
        return false;
    }

    const u64 dataSize = size - PVR_HEADER_SIZE;
    out.Format = format;
    out.Alpha = (flags & PVR_ALPHA_FLAG) != 0;
    // The alpha flag changes the format of compressed types only; the others keep theirs whatever
    // the flag says.
    out.InternalFormat =
        format->Compressed && out.Alpha ? format->AlphaInternalFormat : format->InternalFormat;
    out.Data = bytes + PVR_HEADER_SIZE;
    out.Levels.clear();
    u64 offset = 0;
    for (u32 level = 0; level <= mipMapCount; ++level)
    {
        // In 64 bits: a large level's size must not wrap round and pass.
        const u64 levelSize = getNativeLevelSize(*format, width, height);
        // Compares with what is left instead of adding to offset; offset never passes dataSize, so
        // the subtraction cannot wrap.
        if (levelSize > dataSize - offset)
        {
            error = "Native texture level runs past the end of the file";
            return false;
        }
        out.Levels.push_back({width, height, offset, levelSize});
        offset += levelSize;
        // Each side halves on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return true;
}

} // namespace irr::video
