/*
 * Turns image blocks from a file into RGBA images or textures. A block is first read into a byte
 * buffer, either inline or by way of an offset to a shared block, and the bytes are then offered
 * to the PNG loader and after it to the JPEG loader. Failures come back as null or false.
 * loadImage works in the module's shared buffer under its lock, while loadTexture uses the buffer
 * its caller supplies.
 */
#include "ZELImage.h"

#include "ZEL.h"
#include "ZELFiles.h"
#include "ZELTexture.h"

#include "IImage.h"
#include "IImageLoader.h"
#include "IReadFile.h"

// The engine's loaders, used without a video driver: the module decodes its
// images off the GL thread.
#include "videoFactories.h"

#include <mutex>

namespace zel
{

using irr::video::IImageLoader;

// Wraps the bytes in an in-memory file, lets the loader test the format, and copies the decoded
// pixels. The final false leaves ownership of the bytes with the caller, so they must stay valid
// until this returns.
static ImagePtr decodeWith(IImageLoader* loader, const std::uint8_t* bytes, std::size_t length)
{
    irr::io::IReadFile* file =
        irr::io::createMemoryReadFile(bytes, static_cast<irr::s32>(length), "promo image", false);
    if (file == nullptr)
        return nullptr;
    ImagePtr result;
    if (loader->isALoadableFileFormat(file))
    {
        // The format test reads from the file, so the position has to return to the start before
        // the real decode.
        file->seek(0);
        if (irr::video::IImage* image = loader->loadImage(file))
        {
            auto decoded = std::make_shared<Image>();
            const auto& size = image->getDimension();
            decoded->width = size.Width;
            decoded->height = size.Height;
            // Widening the width first makes the whole product size_t, so a large image does not
            // overflow 32-bit arithmetic. A 64 x 32 image takes 8192 bytes.
            decoded->rgba.resize(static_cast<std::size_t>(size.Width) * size.Height * 4);
            std::uint8_t* out = decoded->rgba.data();
            for (irr::s32 y = 0; y < size.Height; ++y)
                for (irr::s32 x = 0; x < size.Width; ++x)
                {
                    // getPixel converts from whatever colour format the loader chose, so the
                    // output order is red, green, blue, alpha in every case.
                    const irr::video::SColor pixel = image->getPixel(x, y);
                    *out++ = static_cast<std::uint8_t>(pixel.getRed());
                    *out++ = static_cast<std::uint8_t>(pixel.getGreen());
                    *out++ = static_cast<std::uint8_t>(pixel.getBlue());
                    *out++ = static_cast<std::uint8_t>(pixel.getAlpha());
                }
            // Engine objects are reference counted; the image and, further down, the file each
            // need one drop to be freed.
            image->drop();
            result = std::move(decoded);
        }
    }
    file->drop();
    return result;
}

ImagePtr imageFromBuffer(const std::uint8_t* bytes, std::size_t length)
{
    // Both loaders are created on the first call and kept for the life of the process. The length
    // limit below matches the signed 32-bit size that the memory file takes.
    static IImageLoader* const png = irr::video::createImageLoaderPNG();
    static IImageLoader* const jpeg = irr::video::createImageLoaderJPG();
    if (bytes == nullptr || length == 0 || length > 0x7FFFFFFF)
        return nullptr;
    if (ImagePtr image = decodeWith(png, bytes, length))
        return image;
    return decodeWith(jpeg, bytes, length);
}

bool bufferFromFile(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                    std::size_t& length)
{
    return readBlock(file, buffer, capacity, length, "image block");
}

bool readImageBlock(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                    std::size_t& length)
{
    length = 0;
    std::uint8_t flag = 0;
    if (!readUInt8(file, flag))
    {
        logError("image block: the file ends before its flag");
        return false;
    }
    if (flag == 0)
        return bufferFromFile(file, buffer, capacity, length);
    std::int32_t offset = 0;
    if (!readInt32(file, offset))
    {
        logError("image block: the file ends before the shared block's offset");
        return false;
    }
    // This is the position after the four offset bytes, where the caller continues. With the flag
    // at 100, resume is 105, and shared offsets from 100 to 105 are refused.
    const long resume = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    // An offset past the end, or naming the offset just read, would make
    // the reader seek outside the file or loop on one block.
    if (offset < 0 || static_cast<long>(offset) + 1 >= end ||
        (offset <= resume && offset >= resume - 5))
    {
        logError("image block: the shared offset %d lies outside the file", offset);
        std::fseek(file, resume, SEEK_SET);
        return false;
    }
    // The offset names the shared block's flag byte, and the extra one steps over it unread. The
    // target must therefore be an inline block; a reference to another reference is not followed.
    std::fseek(file, offset + 1L, SEEK_SET);
    const bool read = bufferFromFile(file, buffer, capacity, length);
    // The position is restored even when the shared block fails to read, so the next block can
    // still be found.
    std::fseek(file, resume, SEEK_SET);
    return read;
}

// Has to advance exactly as readImageBlock does for a good block: the flag plus four offset bytes,
// or the flag plus the inline block.
bool skipTexture(std::FILE* file)
{
    std::uint8_t flag = 0;
    if (!readUInt8(file, flag))
    {
        logError("image block: the file ends before its flag");
        return false;
    }
    if (flag != 0)
        return std::fseek(file, 4, SEEK_CUR) == 0;
    return skipBlock(file, ZEL::kBuffSize, "image block");
}

ImagePtr loadImage(std::FILE* file)
{
    // Held until decoding ends, because the bytes stay in the shared s_buff until then.
    std::lock_guard<std::recursive_mutex> lock(ZEL::s_buffLock);
    std::size_t length = 0;
    if (!readImageBlock(file, ZEL::s_buff, ZEL::kBuffSize, length))
        return nullptr;
    ImagePtr image = imageFromBuffer(ZEL::s_buff, length);
    if (image == nullptr)
        logError("image block: %zu bytes that decode to no image", length);
    return image;
}

// Takes no lock itself, so a caller that passes the module's shared buffer must already hold
// s_buffLock. A landscape value other than 1 counts as not landscape.
std::unique_ptr<ZELTexture> loadTexture(std::FILE* file, std::uint8_t* buffer, std::size_t capacity,
                                        int landscape, int format)
{
    std::size_t length = 0;
    if (!readImageBlock(file, buffer, capacity, length))
        return nullptr;
    ImagePtr image = imageFromBuffer(buffer, length);
    if (image == nullptr)
    {
        logError("texture block: %zu bytes that decode to no image", length);
        return nullptr;
    }
    return std::make_unique<ZELTexture>(std::move(image), landscape == 1, format);
}

} // namespace zel
