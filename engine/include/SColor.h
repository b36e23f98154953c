// Colours and the pixel formats of software images.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

// Of a fixed width, so that the value a texture of another GL format answers
// (9) is a value of the type too.
enum ECOLOR_FORMAT : s32
{
    ECF_A1R5G5B5 = 0,
    ECF_R5G6B5 = 1,
    ECF_R8G8B8 = 2,
    ECF_A8R8G8B8 = 3,
    ECF_A8 = 4
};

// Bits per pixel of a format; 0 for a value that names no format.
constexpr u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
    switch (format)
    {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        return 16;
    case ECF_R8G8B8:
        return 24;
    case ECF_A8R8G8B8:
        return 32;
    case ECF_A8:
        return 8;
    }
    return 0;
}

constexpr u32 getBytesPerPixelFromFormat(ECOLOR_FORMAT format)
{
    return getBitsPerPixelFromFormat(format) / 8;
}

// ARGB to 1-5-5-5: the top five bits of each colour byte; the alpha bit is
// set for an alpha of 128 or more.
constexpr u16 A8R8G8B8toA1R5G5B5(u32 color)
{
    return static_cast<u16>(((color & 0x00F80000) >> 9) | ((color & 0x80000000) >> 16) |
                            ((color & 0x0000F800) >> 6) | ((color & 0x000000F8) >> 3));
}

constexpr u16 A8R8G8B8toR5G6B5(u32 color)
{
    return static_cast<u16>(((color & 0x00F80000) >> 8) | ((color & 0x0000FC00) >> 5) |
                            ((color & 0x000000F8) >> 3));
}

// 1-5-5-5 to ARGB, each 5-bit field widened with its top bits repeated.
constexpr u32 A1R5G5B5toA8R8G8B8(u16 pixel)
{
    const u32 red = (pixel >> 10) & 0x1F;
    const u32 green = (pixel >> 5) & 0x1F;
    const u32 blue = pixel & 0x1F;
    const u32 alpha = (pixel & 0x8000) ? 0xFF000000u : 0u;
    return alpha | (((red << 3) | (red >> 2)) << 16) | (((green << 3) | (green >> 2)) << 8) |
           ((blue << 3) | (blue >> 2));
}

// 5-6-5 to opaque ARGB, the fields shifted up without filling the low bits.
constexpr u32 R5G6B5toA8R8G8B8(u16 pixel)
{
    return 0xFF000000u | ((pixel & 0xF800u) << 8) | ((pixel & 0x07E0u) << 5) |
           ((pixel & 0x001Fu) << 3);
}

constexpr u16 R5G6B5toA1R5G5B5(u16 pixel)
{
    return static_cast<u16>((pixel & 0x001F) | ((pixel & 0xFFC0) >> 1) | 0x8000);
}

constexpr u16 A1R5G5B5toR5G6B5(u16 pixel)
{
    return static_cast<u16>((pixel & 0x001F) | ((pixel & 0x7FE0) << 1));
}

// A 32-bit colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; each
// channel 0 to 255, alpha 255 opaque. Setters keep the low 8 bits of a value.
class SColor
{
public:
    constexpr SColor() = default;
    constexpr SColor(u32 argb) : color(argb) {}
    constexpr SColor(u32 alpha, u32 red, u32 green, u32 blue)
        : color(((alpha & 0xFF) << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) |
                (blue & 0xFF))
    {
    }

    constexpr u32 getAlpha() const { return color >> 24; }
    constexpr u32 getRed() const { return (color >> 16) & 0xFF; }
    constexpr u32 getGreen() const { return (color >> 8) & 0xFF; }
    constexpr u32 getBlue() const { return color & 0xFF; }

    constexpr void setAlpha(u32 alpha) { color = ((alpha & 0xFF) << 24) | (color & 0x00FFFFFF); }
    constexpr void setRed(u32 red) { color = ((red & 0xFF) << 16) | (color & 0xFF00FFFF); }
    constexpr void setGreen(u32 green) { color = ((green & 0xFF) << 8) | (color & 0xFFFF00FF); }
    constexpr void setBlue(u32 blue) { color = (blue & 0xFF) | (color & 0xFFFFFF00); }
    constexpr void set(u32 alpha, u32 red, u32 green, u32 blue)
    {
        color = SColor(alpha, red, green, blue).color;
    }

    constexpr u16 toA1R5G5B5() const { return A8R8G8B8toA1R5G5B5(color); }

    constexpr bool operator==(const SColor& other) const { return color == other.color; }
    constexpr bool operator!=(const SColor& other) const { return color != other.color; }

    u32 color = 0;
};

// Four floats in the order red, green, blue, alpha, so that the record can be
// handed to the fixed-function pipeline as an array. Channels run 0 to 1;
// toSColor rounds and clamps them into 0 to 255.
class SColorf
{
public:
    constexpr SColorf() = default;
    constexpr SColorf(f32 red, f32 green, f32 blue, f32 alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    constexpr SColorf(SColor c)
        : r(c.getRed() / 255.0f), g(c.getGreen() / 255.0f), b(c.getBlue() / 255.0f),
          a(c.getAlpha() / 255.0f)
    {
    }

    SColor toSColor() const { return SColor(toByte(a), toByte(r), toByte(g), toByte(b)); }

    f32 r = 0.0f;
    f32 g = 0.0f;
    f32 b = 0.0f;
    f32 a = 1.0f;

private:
    static u32 toByte(f32 value)
    {
        const f32 scaled = value * 255.0f;
        if (!(scaled > 0.0f))
            return 0;
        if (scaled >= 255.0f)
            return 255;
        return static_cast<u32>(scaled + 0.5f);
    }
};

} // namespace irr::video
