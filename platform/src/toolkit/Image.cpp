/*
 * Holds a picture's RGBA bytes and turns them into an OpenGL texture the first time one is asked
 * for. The factories return null on bad input, so an image built through them has exactly four
 * bytes per pixel. The upload pads the sides to powers of two and records what share of the
 * texture the picture fills. Uploading, and destroying an image that was uploaded, need a current
 * GL context.
 */
#include "platform/toolkit/Image.h"

#include "platform/Log.h"
#include "platform/Screenshot.h"

#include <GLES/gl.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace toolkit
{

ImagePtr Image::fromRgba(int width, int height, std::vector<std::uint8_t> rgba)
{
    // The upload indexes rgba_ by width and height without further checks, so the size must match
    // exactly. The sides are widened before multiplying so that large ones do not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba));
}

ImagePtr Image::fromRgba(int width, int height, const std::uint8_t* rgba)
{
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return fromRgba(width, height, std::vector<std::uint8_t>(rgba, rgba + bytes));
}

ImagePtr Image::fromPng(const std::uint8_t* bytes, std::size_t length)
{
    if (!bytes || length == 0)
    {
        platform::logLine("toolkit: no PNG bytes");
        return nullptr;
    }
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
    std::string error;
    if (!platform::decodePng(std::vector<irr::u8>(bytes, bytes + length), rgba, width, height,
                             error))
    {
        platform::logLine("toolkit: PNG image does not decode: %s", error.c_str());
        return nullptr;
    }
    return fromRgba(width, height, std::move(rgba));
}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba))
{
}

Image::~Image()
{
    if (texture_ != 0)
    {
        const GLuint name = texture_;
        glDeleteTextures(1, &name);
    }
}

unsigned Image::texture() const
{
    if (texture_ != 0)
        return texture_;
    GLuint name = 0;
    glGenTextures(1, &name);
    // Nothing is stored on failure, so the next call tries again.
    if (name == 0)
        return 0;
    // The new texture stays bound on return, which is why DrawContext flushes and forgets its own
    // binding beforehand.
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rounds up to a power of two: 100 becomes 128, while 64 stays 64.
    const int side = std::max(1, static_cast<int>(std::bit_ceil(static_cast<unsigned>(width_))));
    const int rows = std::max(1, static_cast<int>(std::bit_ceil(static_cast<unsigned>(height_))));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (side == width_ && rows == height_)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba_.data());
    }
    else
    {
        // GL ES 1.1 wants power-of-two sides; the repeated edge keeps linear
        // filtering at the image's border from blending in empty texels.
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(side) * rows * 4);
        for (int y = 0; y < rows; ++y)
        {
            // Rows past the last repeat it, and columns do the same: a picture 3 wide in 4 texels
            // has column 2 again in column 3.
            const int sy = std::min(y, height_ - 1);
            for (int x = 0; x < side; ++x)
            {
                const int sx = std::min(x, width_ - 1);
                std::memcpy(&padded[(static_cast<std::size_t>(y) * side + x) * 4],
                            &rgba_[(static_cast<std::size_t>(sy) * width_ + sx) * 4], 4);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     padded.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A width of 100 in 128 texels gives 0.78125, where drawing must stop to leave out the
    // padding.
    u1_ = static_cast<float>(width_) / static_cast<float>(side);
    v1_ = static_cast<float>(height_) / static_cast<float>(rows);
    texture_ = name;
    return texture_;
}

} // namespace toolkit
