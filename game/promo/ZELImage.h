// The module's images: decoded by the engine's PNG and JPEG loaders from
// memory into 8-bit RGBA, and the image blocks of packs and the window file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace zel
{

// Rows top to bottom, four bytes per pixel: red, green, blue, alpha.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Shared: a retained image stays alive while any holder keeps it.
using ImagePtr = std::shared_ptr<const Image>;

// Null when the bytes are no PNG or JPEG image the loaders read.
ImagePtr imageFromBuffer(const std::uint8_t* bytes, std::size_t length);

// A length-prefixed block into the buffer; false when it does not fit.
bool bufferFromFile(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                    std::size_t& length);
// Reads one image block (flag byte, then the block inline or the absolute
// offset of a shared block) into the buffer; the file is left right after
// the block or the offset. False with a log line when the block is out of
// the file or the buffer.
bool readImageBlock(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                    std::size_t& length);
bool skipTexture(std::FILE* file);
// The image of the next block through the module's shared buffer; null when
// the block does not read or decode.
ImagePtr loadImage(std::FILE* file);

} // namespace zel

class ZELTexture;

namespace zel
{
// The texture of the next image block read into the buffer; null when the
// block does not read or decode.
std::unique_ptr<ZELTexture> loadTexture(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                                        int landscape, int format);
} // namespace zel
