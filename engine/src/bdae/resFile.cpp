/*
 * Holds a binary scene file as one block of bytes and answers bounds-checked reads by offset. Data
 * arrives through a reader, which copies it and strips the relocation table, or as an in-place
 * image that the caller owns. Both ways end in relocate, which validates the listed slots and sets
 * one bit per slot in Pointers. The pointer, text and array lookups trust a slot only when its bit
 * is set, so they find nothing until Init has succeeded.
 */
#include "resFile.h"

#include "os.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace irr::res
{

static u32 loadWord(const u8* at)
{
    // Copied bytewise because offsets given to word need not be 4-aligned.
    u32 value;
    std::memcpy(&value, at, 4);
    return value;
}

static void refuse(const c8* reason, u32 value)
{
    c8 line[96];
    std::snprintf(line, sizeof(line), "%s (%u)", reason, value);
    os::Printer::log("Binary scene file refused", line, ELL_ERROR);
}

File::~File()
{
    // release leaves Table alone, so it is freed separately.
    release();
    delete[] Table;
}

void File::release()
{
    // An in-place image belongs to the caller and is only forgotten here.
    if (Owned)
        delete[] Data;
    Data = nullptr;
    Size = 0;
    Owned = false;
    Pointers.clear();
}

void File::setInPlaceImage(u8* memory, u32 size)
{
    // Also leaves Owned false, so the new memory is never deleted here. Clearing Relocated below
    // makes the next Init check the new image.
    release();
    Data = memory;
    Size = memory ? size : 0;
    Success = false;
    Relocated = false;
}

bool File::isPointer(u32 slot) const
{
    if ((slot & 3) != 0 || !fits(slot, 4) || Pointers.empty())
        return false;
    // One bit per 4-byte word, 64 to an element: slot 260 is word 65, hence element 1, bit 1.
    return (Pointers[slot >> 8] >> ((slot >> 2) & 63)) & 1;
}

u8 File::byte(u32 offset) const
{
    return fits(offset, 1) ? Data[offset] : 0;
}

u32 File::word(u32 offset) const
{
    return fits(offset, 4) ? loadWord(Data + offset) : 0;
}

f32 File::float32(u32 offset) const
{
    const u32 bits = word(offset);
    f32 value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Tells a null from a pointer to offset 0 by the mark, not by the stored value; target stays
// untouched on false.
bool File::pointer(u32 slot, u32& target) const
{
    if (!isPointer(slot))
        return false;
    target = loadWord(Data + slot);
    return true;
}

const c8* File::text(u32 slot) const
{
    u32 at;
    if (!pointer(slot, at) || at >= Size)
        return nullptr;
    // The terminator must lie inside the image, or a caller would read past its end. The result
    // points into Data and dies with it.
    const void* end = std::memchr(Data + at, 0, Size - at);
    return end ? reinterpret_cast<const c8*>(Data + at) : nullptr;
}

// Reads a signed count followed by a pointer slot. An empty array is valid even when its slot is
// unmarked; a negative count, or elements running past the image, gives an empty Span.
Span File::array(u32 at, u32 elementSize) const
{
    if (!fits(at, 8))
        return {};
    const s32 count = int32(at);
    if (count < 0)
        return {};
    u32 first = 0;
    const bool hasPointer = pointer(at + 4, first);
    if (count == 0)
        return {first, 0, true};
    // The product is formed in 64 bits so that a huge count cannot wrap and pass. Three elements
    // of 12 bytes need 36 bytes from first to the end.
    if (!hasPointer || u64(count) * elementSize > u64(Size - first))
        return {};
    return {first, static_cast<u32>(count), true};
}

void File::setPointer(u32 slot, u32 target)
{
    if ((slot & 3) != 0 || !fits(slot, 4) || Pointers.empty())
        return;
    std::memcpy(Data + slot, &target, 4);
    mark(slot);
}

void File::setNull(u32 slot)
{
    if ((slot & 3) != 0 || !fits(slot, 4) || Pointers.empty())
        return;
    std::memset(Data + slot, 0, 4);
    // Dropping the mark is what makes the slot null for pointer.
    Pointers[slot >> 8] &= ~(u64(1) << ((slot >> 2) & 63));
}

// Leaves the marks alone: a slot marked as a pointer stays one, with value as its new target.
void File::setWord(u32 offset, u32 value)
{
    if (fits(offset, 4))
        std::memcpy(Data + offset, &value, 4);
}

int File::Init()
{
    const int result = relocateImage();
    Success = result == 0;
    return result;
}

int File::relocateImage()
{
    if (!Data || Size < 4 || std::memcmp(Data, "BRES", 4) != 0)
    {
        os::Printer::log("Binary scene file refused", "its tag is not BRES", ELL_ERROR);
        return -1;
    }
    // Running again would rebuild Pointers from the table and lose the changes made by setPointer
    // and setNull.
    if (Relocated)
        return 0;
    if (Size < HeaderSize)
    {
        refuse("shorter than its header", Size);
        return -2;
    }
    const u32 count = loadWord(Data + 16);
    if (Table)
        return relocate(Table, TableCount, true);
    const u32 tableOffset = loadWord(Data + 8);
    // The offset is tested first because the subtraction after it relies on it. Dividing the room
    // by 4 avoids overflow in count * 4.
    if (!fits(tableOffset, 0) || count > (Size - tableOffset) / 4 || (tableOffset & 3) != 0)
    {
        refuse("relocation table outside the file", count);
        return -2;
    }
    // The slot values of an in-place image stay offsets, so an image that
    // carries the relocated flag is checked and marked the same way again.
    return relocate(reinterpret_cast<const u32*>(Data + tableOffset), count, false);
}

// With the table read apart, offsets behind it move down by its size. Every
// listed slot must lie in the image, 4-aligned and outside the table, and
// hold an offset inside the image; each is listed once.
int File::relocate(const u32* table, u32 count, bool separate)
{
    const u32 tableOffset = loadWord(Data + 8);
    const u64 shift = u64(count) * 4;
    const u64 end = u64(tableOffset) + shift;
    if (separate && tableOffset != HeaderSize)
    {
        refuse("relocation table not directly after the header", tableOffset);
        return -2;
    }
    if (separate && (loadWord(Data + 4) >> 16 & RelocatedFlag) != 0)
    {
        // Offsets behind a table that is no longer in the file would be
        // taken as already moved.
        refuse("file marked as relocated", count);
        return -2;
    }
    Pointers.assign((Size / 4 + 63) / 64, 0);
    ListedCount = count;
    // With ten entries the shift is 40, so an offset of 500 behind the table becomes 460. In-place
    // offsets pass unchanged.
    auto toImage = [&](u32 fileOffset) -> u64
    { return separate && fileOffset >= end ? fileOffset - shift : fileOffset; };
    // The slots lie all over the image: fetching a few entries ahead hides
    // most of the wait for memory.
    constexpr u32 Ahead = 48;
    // Entry 0 is skipped, neither checked nor marked.
    for (u32 i = 1; i < count; ++i)
    {
        if (i + Ahead < count)
        {
            u32 next;
            std::memcpy(&next, table + i + Ahead, 4);
            const u64 nextSlot = toImage(next);
            // This entry has not been validated yet, so it is bounded before an address is formed.
            if (nextSlot < Size)
                __builtin_prefetch(Data + nextSlot, 1);
        }
        u32 entry;
        std::memcpy(&entry, table + i, 4);
        const bool inTable = entry >= tableOffset && entry < end;
        const u64 slot = toImage(entry);
        if (static_cast<s32>(entry) < 0 || inTable || (slot & 3) != 0 || slot + 4 > Size)
        {
            refuse("relocation entry outside the image", entry);
            Pointers.clear();
            return -2;
        }
        const u32 at = static_cast<u32>(slot);
        // The mark doubles as the duplicate check: a second visit would shift an already moved
        // value again.
        if (isPointer(at))
        {
            refuse("slot listed twice", entry);
            Pointers.clear();
            return -2;
        }
        const u32 value = loadWord(Data + at);
        const u64 target = toImage(value);
        // A target equal to Size is accepted, as one past the last byte.
        if (static_cast<s32>(value) < 0 || (separate && value >= tableOffset && value < end) ||
            target > Size)
        {
            refuse("pointer outside the image", value);
            Pointers.clear();
            return -2;
        }
        const u32 stored = static_cast<u32>(target);
        std::memcpy(Data + at, &stored, 4);
        mark(at);
    }
    // The flags are the upper half of the little-endian word at offset 4, the same bits tested
    // above.
    const u16 flags = static_cast<u16>(Data[6] | Data[7] << 8) | RelocatedFlag;
    Data[6] = static_cast<u8>(flags);
    Data[7] = static_cast<u8>(flags >> 8);
    Relocated = true;
    return 0;
}

int File::Init(FileReader* reader)
{
    release();
    Success = false;
    Relocated = false;
    const s32 size = reader ? reader->getSize() : 0;
    u8 header[HeaderSize];
    if (size < static_cast<s32>(HeaderSize) || reader->read(header, HeaderSize) != HeaderSize)
    {
        refuse("shorter than its header", static_cast<u32>(size < 0 ? 0 : size));
        return 1;
    }
    const u32 count = loadWord(header + 16);
    // Bounding count by the bytes behind the header keeps the sizes below from wrapping. A
    // 1000-byte file with 10 entries leaves a 960-byte image.
    if (count > (static_cast<u32>(size) - HeaderSize) / 4)
    {
        refuse("shorter than its relocation table", count);
        return 1;
    }
    const u32 tableBytes = count * 4;
    const u32 imageSize = static_cast<u32>(size) - tableBytes;
    delete[] Table;
    // At least one element, so that Table is non-null even without entries; relocateImage takes
    // that as the sign of a separate table.
    Table = new (std::nothrow) u32[count ? count : 1];
    Data = new (std::nothrow) u8[imageSize];
    if (!Table || !Data)
    {
        refuse("out of memory for", imageSize);
        delete[] Table;
        Table = nullptr;
        release();
        return 1;
    }
    Owned = true;
    Size = imageSize;
    TableCount = count;
    std::memcpy(Data, header, HeaderSize);
    const u32 rest = imageSize - HeaderSize;
    // The reads follow the file order of header, table, rest; relocate later refuses a header that
    // places the table elsewhere.
    if (static_cast<u32>(reader->read(Table, tableBytes)) != tableBytes ||
        static_cast<u32>(reader->read(Data + HeaderSize, rest)) != rest)
    {
        refuse("ends before its size", static_cast<u32>(size));
        delete[] Table;
        Table = nullptr;
        release();
        return 1;
    }
    Success = Init() == 0;
    delete[] Table;
    Table = nullptr;
    TableCount = 0;
    return Success ? 0 : 1;
}

} // namespace irr::res
