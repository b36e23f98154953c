// The loaded image of a binary scene file and its relocation.
//
// A file stores every pointer as a 4-byte offset from its start. A 64-bit
// process cannot keep addresses in those fields, so relocation checks each
// listed slot and leaves it as an offset from the image's base; the records
// are then read through checked accessors. A listed slot holding 0 points at
// the image's start; a slot that is not listed reads as null. The image bytes
// themselves stay those of the file.
#pragma once

#include "irrTypes.h"

#include <vector>

namespace irr::res
{

// A source of the bytes of one whole file.
class FileReader
{
public:
    virtual ~FileReader() = default;
    virtual s32 read(void* buffer, u32 sizeToRead) = 0;
    virtual bool seek(s32 offset, bool relative) = 0;
    virtual s32 getSize() = 0;
};

inline constexpr u32 HeaderSize = 32;
inline constexpr u32 RootSlot = 28;
inline constexpr u16 RelocatedFlag = 0x8000;

// A run of records inside the image: the first one's offset and the count.
struct Span
{
    u32 Offset = 0;
    u32 Count = 0;
    bool Valid = false;

    explicit operator bool() const { return Valid; }
    u32 element(u32 index, u32 elementSize) const { return Offset + index * elementSize; }
};

class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Relocates the image the handle holds; the table is the separate one
    // when there is one, else the one inside the image. 0 on success (also
    // when it was relocated before), -1 when the tag is not "BRES", -2 when
    // the header or a listed slot is out of bounds (logged).
    int Init();
    // Reads a whole file into a new image with the table kept apart and
    // relocates it. 0 on success, 1 on failure (logged).
    int Init(FileReader* reader);

    // Takes memory that already holds a whole file, table included, for an
    // in-place relocation; the memory is not freed with the handle.
    void setInPlaceImage(u8* memory, u32 size);

    bool succeeded() const { return Success; }
    const u8* getImage() const { return Data; }
    u8* getImage() { return Data; }
    u32 getSize() const { return Size; }
    u32 getRelocationCount() const { return ListedCount; }

    // Checked reads: outside the image they answer 0 (or null, or an invalid
    // span) instead of reading past it.
    bool fits(u32 offset, u32 bytes) const { return offset <= Size && bytes <= Size - offset; }
    bool isPointer(u32 slot) const;
    u8 byte(u32 offset) const;
    u32 word(u32 offset) const;
    s32 int32(u32 offset) const { return static_cast<s32>(word(offset)); }
    f32 float32(u32 offset) const;
    // The offset a pointer slot holds; false when it is null or not a slot.
    bool pointer(u32 slot, u32& target) const;
    // The zero-terminated text a slot points to; null when the slot is null
    // or the text's zero does not lie inside the image.
    const c8* text(u32 slot) const;
    // A count at `at` and a pointer at `at + 4` to that many elements of
    // elementSize bytes, all inside the image. An empty array is valid.
    Span array(u32 at, u32 elementSize) const;
    // The root record, or false when the root slot is null.
    bool root(u32& offset) const { return pointer(RootSlot, offset); }

    // Writes a pointer (offset into the image) into a 4-byte field and marks
    // it as one; null clears the field and the mark.
    void setPointer(u32 slot, u32 target);
    void setNull(u32 slot);
    void setWord(u32 offset, u32 value);

private:
    int relocateImage();
    int relocate(const u32* table, u32 count, bool separate);
    void release();
    void mark(u32 slot) { Pointers[slot >> 8] |= u64(1) << ((slot >> 2) & 63); }

    u8* Data = nullptr;
    u32 Size = 0;
    bool Owned = false;
    bool Success = false;
    bool Relocated = false;
    u32 ListedCount = 0;
    // Read apart from the image; released once relocation is done.
    u32* Table = nullptr;
    u32 TableCount = 0;
    // One bit per 4-byte word: whether the word holds a pointer.
    std::vector<u64> Pointers;
};

} // namespace irr::res
