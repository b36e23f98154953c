// PowerVR texture compression (PVRTC, 2 and 4 bits per pixel) decoded to
// RGBA bytes on the CPU, for GLs that cannot sample it themselves.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

class CPVRTCDecoder
{
public:
    // A level of width x height pixels; both must be powers of two.
    CPVRTCDecoder(u32 width, u32 height, bool twoBitsPerPixel);

    // Bytes of a level: whole blocks, at least 2 x 2 of them.
    static u64 getLevelSize(u32 width, u32 height, bool twoBitsPerPixel);
    // Where block (x, y) lies in a level of that many blocks (powers of
    // two): the bits of y and x interleaved, y lowest, then the remaining
    // bits of the longer side.
    static u32 getBlockIndex(u32 x, u32 y, u32 blocksWide, u32 blocksHigh);

    // Writes width x height RGBA pixels, rows in the order stored. Without
    // alpha every pixel is opaque. False, nothing written, when the size is
    // not a power of two or the data is shorter than the level.
    bool decode(const u8* data, u64 size, bool alpha, u8* rgba) const;

private:
    struct SBlockColors
    {
        u8 A[4];
        u8 B[4];
        bool ModulationMode;
        u32 Modulation;
    };

    void interpolate(const SBlockColors* blocks, u32 x, u32 y, u8* colorA, u8* colorB) const;
    void readModulation(const SBlockColors* blocks, u8* weights, u8* punchThrough) const;

    u32 Width;
    u32 Height;
    u32 BlockWidth;
    u32 BlockHeight;
    u32 BlocksWide;
    u32 BlocksHigh;
};

} // namespace irr::video
