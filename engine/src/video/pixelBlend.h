// Integer blending of 16-bit (1-5-5-5) and 32-bit (ARGB) pixels.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

// The weight of a colour's alpha: 0-127 stay, 128-255 become 129-256, so that
// opaque is exactly 256.
constexpr u32 alphaWeight(u32 color)
{
    const u32 alpha = color >> 24;
    return alpha + (alpha >> 7);
}

// Moves red, green and blue of `destination` towards `color` by weight/256;
// the result's alpha byte is 0.
constexpr u32 lerp32(u32 destination, u32 color, u32 weight)
{
    const u32 rb = ((destination & 0x00FF00FF) +
                    ((((color & 0x00FF00FF) - (destination & 0x00FF00FF)) * weight) >> 8)) &
                   0x00FF00FF;
    const u32 g = ((destination & 0x0000FF00) +
                   ((((color & 0x0000FF00) - (destination & 0x0000FF00)) * weight) >> 8)) &
                  0x0000FF00;
    return rb | g;
}

// The same for 1-5-5-5 pixels with a weight of 0-32; the alpha bit is 0.
constexpr u32 lerp16(u32 destination, u32 color, u32 weight)
{
    const u32 rb =
        ((destination & 0x7C1F) + ((((color & 0x7C1F) - (destination & 0x7C1F)) * weight) >> 5)) &
        0x7C1F;
    const u32 g =
        ((destination & 0x03E0) + ((((color & 0x03E0) - (destination & 0x03E0)) * weight) >> 5)) &
        0x03E0;
    return rb | g;
}

constexpr u32 blend32(u32 destination, u32 source)
{
    const u32 alpha = source >> 24;
    if (alpha == 0)
        return destination;
    if (alpha == 255)
        return source;
    return lerp32(destination, source, alphaWeight(source));
}

// Two 1-5-5-5 pixels per word: a half whose source alpha bit is set takes the
// source; any other half keeps the destination's colour bits ORed with the
// source.
constexpr u32 blend16x2(u32 destination, u32 source)
{
    const u32 opaque = ((source >> 15) & 0x00010001) * 0xFFFF;
    return (source & opaque) | (((destination & 0x7FFF7FFF) | source) & ~opaque);
}

} // namespace irr::video
