/*
 * Loads true-colour TGA pictures of 16, 24 or 32 bits, plain or run-length packed, into a new
 * image. Recognition goes by the extension or by the signature in the footer, while loading relies
 * on the header alone and does not ask for a footer. loadImage takes the bytes into memory, checks
 * the header against how many there are, unpacks run-length data into a second buffer and has
 * convertPixels fill the image. The functions share no state beyond their arguments.
 */
#include "CImageLoaderTGA.h"

#include "CColorConverter.h"
#include "CImage.h"
#include "IReadFile.h"
#include "imageLoaderSupport.h"
#include "irrMemory.h"

#include <algorithm>
#include <cstring>

namespace irr::video
{

// Filled field by field in parseHeader: alignment padding before the 16-bit members makes this
// struct larger than the 18 bytes in the file.
struct STGAHeader
{
    u8 IdLength;
    u8 ColorMapType;
    u8 ImageType;
    u16 FirstEntryIndex;
    u16 ColorMapLength;
    u8 ColorMapEntrySize;
    u16 XOrigin;
    u16 YOrigin;
    u16 ImageWidth;
    u16 ImageHeight;
    u8 PixelDepth;
    u8 ImageDescriptor;
};

constexpr u32 TGA_HEADER_SIZE = 18;
constexpr u32 TGA_FOOTER_SIZE = 26;
constexpr char TGA_SIGNATURE[] = "TRUEVISION-XFILE.";
constexpr u8 TGA_TOP_DOWN = 0x20;

static STGAHeader parseHeader(const u8* bytes)
{
    STGAHeader header;
    header.IdLength = bytes[0];
    header.ColorMapType = bytes[1];
    header.ImageType = bytes[2];
    header.FirstEntryIndex = readLittle16(bytes + 3);
    header.ColorMapLength = readLittle16(bytes + 5);
    header.ColorMapEntrySize = bytes[7];
    header.XOrigin = readLittle16(bytes + 8);
    header.YOrigin = readLittle16(bytes + 10);
    header.ImageWidth = readLittle16(bytes + 12);
    header.ImageHeight = readLittle16(bytes + 14);
    header.PixelDepth = bytes[16];
    header.ImageDescriptor = bytes[17];
    return header;
}

bool CImageLoaderTGA::isALoadableFileExtension(const c8* fileName) const
{
    return nameContainsExtension(fileName, ".tga", ".TGA");
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
    // A file shorter than the footer would give a negative seek position.
    if (!file || file->getSize() < static_cast<s32>(TGA_FOOTER_SIZE))
        return false;
    // The signature starts at byte 8; its 17 characters and the zero fill the other 18 of the 26
    // bytes.
    u8 footer[TGA_FOOTER_SIZE];
    if (!file->seek(file->getSize() - static_cast<s32>(TGA_FOOTER_SIZE)) ||
        file->read(footer, TGA_FOOTER_SIZE) != static_cast<s32>(TGA_FOOTER_SIZE))
        return false;
    // Compared with its terminating zero, over the footer's own bytes only.
    return std::memcmp(footer + 8, TGA_SIGNATURE, sizeof TGA_SIGNATURE) == 0;
}

// Expands run-length packets into `out`. A packet reaching past the end of
// the image is cut there; input that ends before the image is full fails.
static bool decodeRunLength(const std::vector<u8>& in, std::size_t start, u8* out,
                            std::size_t outSize, u32 pixelBytes)
{
    std::size_t position = start;
    std::size_t written = 0;
    while (written < outSize)
    {
        if (position >= in.size())
            return false;
        const u8 header = in[position++];
        // A header below 128 announces header + 1 literal pixels: 2 with 3-byte pixels means that
        // 9 bytes follow.
        if (header < 128)
        {
            const std::size_t bytes =
                std::min<std::size_t>((header + 1u) * pixelBytes, outSize - written);
            if (in.size() - position < bytes)
                return false;
            std::memcpy(out + written, in.data() + position, bytes);
            // This can step past the input when the copy was cut, but then the output is full and
            // the loop ends.
            position += (header + 1u) * pixelBytes;
            written += bytes;
            continue;
        }
        if (in.size() - position < pixelBytes)
            return false;
        // 128 gives one copy, 255 gives 128. outSize is a whole number of pixels, so the last copy
        // cannot overrun it.
        for (u32 i = 0; i < header - 127u && written < outSize; ++i, written += pixelBytes)
            std::memcpy(out + written, in.data() + position, pixelBytes);
        position += pixelBytes;
    }
    return true;
}

static ECOLOR_FORMAT formatOfDepth(u8 depth)
{
    switch (depth)
    {
    case 16:
        return ECF_A1R5G5B5;
    case 24:
        return ECF_R8G8B8;
    // loadImage lets only 16, 24 and 32 through, so this is the 32-bit case.
    default:
        return ECF_A8R8G8B8;
    }
}

static void convertPixels(const u8* data, CImage* image, const STGAHeader& header)
{
    // Without this bit the rows are stored bottom first and have to be turned over.
    const bool flip = !(header.ImageDescriptor & TGA_TOP_DOWN);
    const s32 width = header.ImageWidth;
    const s32 height = header.ImageHeight;
    switch (header.PixelDepth)
    {
    case 16:
        CColorConverter::convert16BitTo16Bit(data, static_cast<u16*>(image->lock()), width, height,
                                             0, flip);
        break;
    case 24:
        CColorConverter::convert24BitTo24Bit(data, static_cast<u8*>(image->lock()), width, height,
                                             0, flip, true);
        break;
    default:
        CColorConverter::convert32BitTo32Bit(data, static_cast<u32*>(image->lock()), width, height,
                                             0, flip);
        break;
    }
    image->unlock();
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    std::vector<u8> bytes;
    if (!readRestOfFile(file, bytes) || bytes.size() < TGA_HEADER_SIZE)
        return refuseImage("TGA file is truncated", file);
    const STGAHeader header = parseHeader(bytes.data());

    // The identification field and the colour map are skipped; the colour
    // map is of no use to true-colour images.
    const std::size_t pixelStart =
        TGA_HEADER_SIZE + header.IdLength +
        std::size_t(header.ColorMapType ? header.ColorMapEntrySize / 8 : 0) * header.ColorMapLength;
    // Type 2 is plain true-colour, type 10 its run-length form.
    if (header.ImageType != 2 && header.ImageType != 10)
        return refuseImage("Unsupported TGA file type", file);
    if (header.PixelDepth != 16 && header.PixelDepth != 24 && header.PixelDepth != 32)
        return refuseImage("Unsupported TGA format", file);
    if (!isLoadableImageSize(header.ImageWidth, header.ImageHeight))
        return refuseImage("Unsupported TGA image size", file);
    // Has to precede the subtraction below, which would otherwise wrap to a huge unsigned value. A
    // 10-byte identification field and 256 map entries of 24 bits put pixelStart at 18 + 10 + 768
    // = 796.
    if (pixelStart > bytes.size())
        return refuseImage("TGA file is truncated", file);

    const u32 pixelBytes = header.PixelDepth / 8;
    const std::size_t pixelCount = std::size_t(header.ImageWidth) * header.ImageHeight;
    const std::size_t dataSize = pixelCount * pixelBytes;
    const std::size_t available = bytes.size() - pixelStart;
    const u8* pixels = bytes.data() + pixelStart;
    std::vector<u8> decoded;
    // Plain pixels are used in place. For packed ones the bound below is generous: 400 bytes of
    // 24-bit data allow (400 / 4 + 1) * 128 = 12928 pixels.
    if (header.ImageType == 2)
    {
        if (available < dataSize)
            return refuseImage("TGA file is truncated", file);
    }
    else
    {
        // Every packet of at least 1 + pixelBytes bytes gives at most 128
        // pixels: refuse a header that promises more before allocating.
        if (pixelCount > (available / (1 + pixelBytes) + 1) * 128)
            return refuseImage("TGA file is truncated", file);
        decoded.assign(dataSize, 0);
        if (!decodeRunLength(bytes, pixelStart, decoded.data(), dataSize, pixelBytes))
            return refuseImage("TGA file is truncated", file);
        pixels = decoded.data();
    }

    // The pixels are copied into the image, so both buffers may go at return. The caller owns the
    // reference.
    CImage* image =
        new (EMH_DEFAULT) CImage(formatOfDepth(header.PixelDepth),
                                 core::dimension2d<s32>(header.ImageWidth, header.ImageHeight));
    convertPixels(pixels, image, header);
    return image;
}

IImageLoader* createImageLoaderTGA()
{
    return new (EMH_DEFAULT) CImageLoaderTGA();
}

} // namespace irr::video
