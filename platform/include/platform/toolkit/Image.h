// An RGBA image the views draw: decoded from PNG bytes or handed over as
// pixels. Its GL texture is made on first draw in the current context.
#pragma once

#include "platform/toolkit/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace toolkit
{

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Image
{
public:
    // Rows top to bottom, four bytes per pixel (red, green, blue, alpha, not
    // premultiplied). Null when the size is not positive or the pixel count
    // does not match.
    static ImagePtr fromRgba(int width, int height, std::vector<std::uint8_t> rgba);
    static ImagePtr fromRgba(int width, int height, const std::uint8_t* rgba);
    // Null, with a log line, when the bytes are no PNG image libpng reads.
    static ImagePtr fromPng(const std::uint8_t* bytes, std::size_t length);

    Image(int width, int height, std::vector<std::uint8_t> rgba);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // In points: one pixel is one point.
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

    // The GL texture name in the current context, uploaded on first call
    // (linear filters, clamped edges). 0 when GL refuses it. The texture's
    // sides are powers of two; the image lies in its top left corner, its
    // last row and column repeated into the rest, up to textureExtent().
    unsigned texture() const;
    // The texture coordinates of the image's bottom right corner.
    Point textureExtent() const { return {u1_, v1_}; }
    bool hasTexture() const { return texture_ != 0; }
    // Forgets the texture without touching GL: for a context that is gone.
    void dropTexture() const { texture_ = 0; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    mutable unsigned texture_ = 0;
    mutable float u1_ = 1;
    mutable float v1_ = 1;
};

} // namespace toolkit
