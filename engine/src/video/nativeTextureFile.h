// The native texture file: "BTEX", the tag "pvr" and a zero byte, then a
// PowerVR texture with the 52-byte legacy header ("PVR!") and its levels,
// level 0 first. Reading it needs no GL, so that it can be checked alone.
#pragma once

#include "irrTypes.h"

#include <GLES/gl.h>

#include <vector>

namespace irr::video
{

// One accepted pixel type: its GL upload and the geometry of its blocks.
struct SNativePixelType
{
    u32 Type;
    GLenum InternalFormat;
    // With the alpha flag, for PVRTC.
    GLenum AlphaInternalFormat;
    GLenum PixelFormat;
    GLenum PixelType;
    u32 BitsPerPixel;
    u32 BlockWidth;
    u32 BlockHeight;
    u32 MinimumBlocks;
    bool Compressed;
};

struct SNativeLevel
{
    u32 Width;
    u32 Height;
    // From the start of the level data.
    u64 Offset;
    u64 Size;
};

struct SNativeTexture
{
    const SNativePixelType* Format = nullptr;
    bool Alpha = false;
    // The GL internal format: the alpha variant when the flag asks for it.
    GLenum InternalFormat = 0;
    std::vector<SNativeLevel> Levels;
    // The level data, inside the bytes given to the reader.
    const u8* Data = nullptr;
};

// Bytes before the PowerVR header.
constexpr u32 NATIVE_TEXTURE_PREFIX_SIZE = 8;
constexpr u32 PVR_HEADER_SIZE = 52;
constexpr u32 PVR_PIXEL_TYPE_PVRTC_2BPP = 0x18;
constexpr u32 PVR_PIXEL_TYPE_PVRTC_4BPP = 0x19;
constexpr u32 PVR_ALPHA_FLAG = 0x8000;

// True when the eight bytes are "BTEX" and "pvr" with its zero.
bool isNativeTexturePrefix(const u8* bytes, u64 size);

// The entry of that pixel type, or null for a type that is refused.
const SNativePixelType* findNativePixelType(u32 type);

// Bytes of a level of that size.
u64 getNativeLevelSize(const SNativePixelType& format, u32 width, u32 height);

// Reads the PowerVR part (everything after the prefix). A side above
// maxSide is refused. False with the reason in `error`; `out.Data` points
// into `bytes`.
bool readNativeTexture(const u8* bytes, u64 size, u32 maxSide, SNativeTexture& out,
                       const c8*& error);

} // namespace irr::video
