#include "CImageLoaderBMP.h"

#include "CColorConverter.h"
#include "CImage.h"
#include "IReadFile.h"
#include "imageLoaderSupport.h"
#include "irrMemory.h"
#include "os.h"

#include <algorithm>
#include <cstring>

namespace irr::video
{

struct SBMPHeader
{
    u16 Id;
    u32 FileSize;
    u32 Reserved;
    u32 BitmapDataOffset;
    u32 BitmapHeaderSize;
    s32 Width;
    s32 Height;
    u16 Planes;
    u16 BPP;
    u32 Compression;
    u32 BitmapDataSize;
    u32 PixelPerMeterX;
    u32 PixelPerMeterY;
    u32 Colors;
    u32 ImportantColors;
};

constexpr std::size_t BMP_HEADER_SIZE = 54;
constexpr u16 BMP_ID = 0x4D42;
constexpr u32 BMP_RLE8 = 1;
constexpr u32 BMP_RLE4 = 2;
// Indices of 1, 4 and 8 bits never name more entries than this.
constexpr std::size_t BMP_PALETTE_ENTRIES = 256;

static SBMPHeader parseHeader(const u8* bytes)
{
    SBMPHeader header;
    header.Id = readLittle16(bytes);
    header.FileSize = readLittle32(bytes + 2);
    header.Reserved = readLittle32(bytes + 6);
    header.BitmapDataOffset = readLittle32(bytes + 10);
    header.BitmapHeaderSize = readLittle32(bytes + 14);
    header.Width = static_cast<s32>(readLittle32(bytes + 18));
    header.Height = static_cast<s32>(readLittle32(bytes + 22));
    header.Planes = readLittle16(bytes + 26);
    header.BPP = readLittle16(bytes + 28);
    header.Compression = readLittle32(bytes + 30);
    header.BitmapDataSize = readLittle32(bytes + 34);
    header.PixelPerMeterX = readLittle32(bytes + 38);
    header.PixelPerMeterY = readLittle32(bytes + 42);
    header.Colors = readLittle32(bytes + 46);
    header.ImportantColors = readLittle32(bytes + 50);
    return header;
}

bool CImageLoaderBMP::isALoadableFileExtension(const c8* fileName) const
{
    return nameContainsExtension(fileName, ".bmp", ".BMP");
}

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
    u8 id[2] = {0, 0};
    return file && file->read(id, 2) == 2 && id[0] == 0x42 && id[1] == 0x4D;
}

// The rows of the decoded image: `stride` bytes each, `rows` of them.
struct SRowLayout
{
    std::size_t stride;
    std::size_t rows;
    std::size_t size() const { return stride * rows; }
};

// Where run-length codes write: a byte index and, for 4-bit data, the nibble.
struct SRunWriter
{
    std::vector<u8>& out;
    SRowLayout layout;
    std::size_t position = 0;
    std::size_t row = 0;
    bool highNibble = true;

    bool inside() const { return position < out.size(); }
    void endOfRow()
    {
        ++row;
        position = row * layout.stride;
        highNibble = true;
    }
    void putByte(u8 value)
    {
        if (inside())
            out[position++] = value;
    }
    // Writes a nibble at the current nibble position: a high nibble takes the
    // high half of `value`, a low nibble its low half.
    void putNibble(u8 value)
    {
        if (!inside())
            return;
        u8& target = out[position];
        if (highNibble)
            target = static_cast<u8>((target & 0x0F) | (value & 0xF0));
        else
        {
            target = static_cast<u8>((target & 0xF0) | (value & 0x0F));
            ++position;
        }
        highNibble = !highNibble;
    }
};

// Decodes 8-bit (or, with `nibbles`, 4-bit) run-length data. Every read is
// checked against the data and every write against the rows, so damaged
// codes cannot reach outside either.
static void decodeRunLength(const u8* in, std::size_t size, SRunWriter& writer, bool nibbles)
{
    std::size_t read = 0;
    while (read + 1 < size && writer.inside())
    {
        const u8 count = in[read];
        const u8 code = in[read + 1];
        if (count > 0)
        {
            for (u32 i = 0; i < count; ++i)
                nibbles ? writer.putNibble(code) : writer.putByte(code);
            read += 2;
        }
        else if (code == 0)
        {
            writer.endOfRow();
            read += 2;
        }
        else if (code == 1)
        {
            return;
        }
        else if (code == 2)
        {
            if (read + 3 >= size)
                return;
            const u8 dx = in[read + 2];
            const u8 dy = in[read + 3];
            // The row counter moves too, or the next end of row would send the
            // following codes back up into rows the delta skipped.
            writer.row += dy;
            writer.position += dy * writer.layout.stride + (nibbles ? dx / 2 : dx);
            if (nibbles)
                writer.highNibble = dx % 2 == 0;
            read += 4;
        }
        else
        {
            read += 2;
            const std::size_t bytes = nibbles ? (code + 1u) / 2 : code;
            for (u32 i = 0; i < code && read + (nibbles ? i / 2 : i) < size; ++i)
            {
                if (!nibbles)
                    writer.putByte(in[read + i]);
                else
                {
                    const u8 packed = in[read + i / 2];
                    const u8 nibble = i % 2 == 0 ? packed >> 4 : packed & 0x0F;
                    writer.putNibble(static_cast<u8>(nibble << 4 | nibble));
                }
            }
            read += bytes + (bytes % 2);
        }
    }
}

static bool isSupportedDepth(u16 bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

static ECOLOR_FORMAT formatOfDepth(u16 bpp)
{
    if (bpp == 24)
        return ECF_R8G8B8;
    if (bpp == 32)
        return ECF_A8R8G8B8;
    return ECF_A1R5G5B5;
}

// The bytes of pixel data the header states, within the file's; its data
// offset is inside the file.
static std::size_t pixelDataSize(const SBMPHeader& header, std::size_t fileSize)
{
    const std::size_t available = fileSize - header.BitmapDataOffset;
    const std::size_t stated = (std::size_t(header.BitmapDataSize) + 3) & ~std::size_t(3);
    return stated == 0 ? available : std::min(stated, available);
}

static void convertRows(const u8* data, const u32* palette, CImage* image, u16 bpp, s32 padding,
                        bool flip)
{
    const s32 width = image->getDimension().Width;
    const s32 height = image->getDimension().Height;
    void* out = image->lock();
    switch (bpp)
    {
    case 1:
        CColorConverter::convert1BitTo16Bit(data, static_cast<u16*>(out), width, height, padding,
                                            flip);
        break;
    case 4:
        CColorConverter::convert4BitTo16Bit(data, static_cast<u16*>(out), width, height, palette,
                                            padding, flip);
        break;
    case 8:
        CColorConverter::convert8BitTo16Bit(data, static_cast<u16*>(out), width, height, palette,
                                            padding, flip);
        break;
    case 16:
        CColorConverter::convert16BitTo16Bit(data, static_cast<u16*>(out), width, height, padding,
                                             flip);
        break;
    case 24:
        CColorConverter::convert24BitTo24Bit(data, static_cast<u8*>(out), width, height, padding,
                                             flip, true);
        break;
    default:
        CColorConverter::convert32BitTo32Bit(data, static_cast<u32*>(out), width, height, padding,
                                             flip);
        break;
    }
    image->unlock();
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    std::vector<u8> storage;
    SFileBytes bytes;
    if (!viewRestOfFile(file, storage, bytes) || bytes.size < BMP_HEADER_SIZE)
        return refuseImage("BMP file is truncated", file);
    const SBMPHeader header = parseHeader(bytes.data);
    if (header.Id != BMP_ID)
        return nullptr;
    if (header.Compression > 2)
    {
        os::Printer::log("Compression mode not supported.", ELL_ERROR);
        return nullptr;
    }
    if (!isSupportedDepth(header.BPP))
        return nullptr;
    // Run-length rows are laid out for their own depth only; any other depth
    // would read past the decoded rows.
    if ((header.Compression == BMP_RLE8 && header.BPP != 8) ||
        (header.Compression == BMP_RLE4 && header.BPP != 4))
    {
        os::Printer::log("Compression mode not supported.", ELL_ERROR);
        return nullptr;
    }
    // A negative height means rows stored top row first.
    const s64 height = header.Height < 0 ? -s64(header.Height) : s64(header.Height);
    if (!isLoadableImageSize(header.Width, height))
        return refuseImage("Unsupported BMP image size", file);
    if (header.BitmapDataOffset < BMP_HEADER_SIZE || header.BitmapDataOffset > bytes.size)
        return refuseImage("BMP pixel data offset is invalid", file);

    // Indices beyond the file's palette find black instead of reading past it.
    std::vector<u32> palette(BMP_PALETTE_ENTRIES, 0);
    const std::size_t paletteEntries =
        std::min((header.BitmapDataOffset - BMP_HEADER_SIZE) / 4, BMP_PALETTE_ENTRIES);
    for (std::size_t i = 0; i < paletteEntries; ++i)
        palette[i] = readLittle32(bytes.data + BMP_HEADER_SIZE + 4 * i);

    const std::size_t dataSize = pixelDataSize(header, bytes.size);
    const u8* data = bytes.data + header.BitmapDataOffset;

    const std::size_t rowLength = (std::size_t(header.Width) * header.BPP + 7) / 8;
    const s32 padding = static_cast<s32>((4 - rowLength % 4) % 4);
    const SRowLayout layout{rowLength + padding, static_cast<std::size_t>(height)};

    // Uncompressed rows are converted straight from the file's bytes; the
    // converters read no padding after the last row.
    std::vector<u8> rows;
    if (header.Compression == 0)
    {
        if (dataSize < layout.stride * (layout.rows - 1) + rowLength)
            return refuseImage("BMP file is truncated", file);
    }
    else
    {
        rows.assign(layout.size(), 0);
        SRunWriter writer{rows, layout};
        decodeRunLength(data, dataSize, writer, header.Compression == BMP_RLE4);
        data = rows.data();
    }

    const ECOLOR_FORMAT format = formatOfDepth(header.BPP);
    const core::dimension2d<s32> size(header.Width, static_cast<s32>(height));
    // Every row and pixel is converted into the new image: clearing it first
    // would be one more pass over megabytes.
    u8* pixels = new (EMH_DEFAULT) u8[std::size_t(getBytesPerPixelFromFormat(format)) *
                                      std::size_t(size.Width) * static_cast<std::size_t>(height)];
    CImage* image = new (EMH_DEFAULT) CImage(format, size, pixels, true, true);
    convertRows(data, palette.data(), image, header.BPP, padding, header.Height > 0);
    return image;
}

bool CImageLoaderBMP::lendBottomFirstRows(io::IReadFile* file, SBottomFirstRows& rows) const
{
    std::vector<u8> storage;
    SFileBytes bytes;
    // Only a file's own memory outlives this call; a copy would be one more pass.
    if (!file || !file->isAllInMemory() || !viewRestOfFile(file, storage, bytes) ||
        !storage.empty() || bytes.size < BMP_HEADER_SIZE)
        return false;
    const SBMPHeader header = parseHeader(bytes.data);
    // A positive height stores the bottom row first; 32-bit rows need no padding.
    if (header.Id != BMP_ID || header.Compression != 0 || header.BPP != 32 || header.Height <= 0 ||
        !isLoadableImageSize(header.Width, header.Height) ||
        header.BitmapDataOffset < BMP_HEADER_SIZE || header.BitmapDataOffset > bytes.size)
        return false;
    const std::size_t pitch = std::size_t(header.Width) * 4;
    // What loadImage refuses as truncated is not lent either.
    if (pixelDataSize(header, bytes.size) < pitch * std::size_t(header.Height))
        return false;
    rows.pixels = bytes.data + header.BitmapDataOffset;
    rows.format = ECF_A8R8G8B8;
    rows.size = core::dimension2d<s32>(header.Width, header.Height);
    rows.pitch = static_cast<u32>(pitch);
    return true;
}

IImageLoader* createImageLoaderBMP()
{
    return new (EMH_DEFAULT) CImageLoaderBMP();
}

} // namespace irr::video
