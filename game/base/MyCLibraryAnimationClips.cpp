/*
 * Turns the bytes of a clip file into a list of named spans in milliseconds and finds clips by
 * name. Record i takes name i of the table, so the order of both must agree. read() builds a new
 * list aside and moves it in only after the last record has passed, so a failure leaves the member
 * list as it was.
 */
#include "MyCLibraryAnimationClips.h"

#include "os.h"

#include <cstring>

static irr::u32 readU16(const irr::u8* p)
{
    return static_cast<irr::u32>(p[0]) | (static_cast<irr::u32>(p[1]) << 8);
}

bool MyCLibraryAnimationClips::read(const void* bytes, std::size_t size)
{
    std::vector<Clip> read;
    const auto* p = static_cast<const irr::u8*>(bytes);
    const std::size_t records = size / RecordSize;
    for (std::size_t i = 0; i < records && i < static_cast<std::size_t>(ANIM_CLIP_COUNT); ++i)
    {
        const irr::u8* record = p + i * RecordSize;
        const irr::u32 start = readU16(record), end = readU16(record + 2),
                       key = readU16(record + 4);
        // An empty or reversed span would reach the timeline mappings and the
        // blender as a zero or negative clip length.
        if (end <= start || key < start || key > end)
        {
            irr::os::Printer::log("animclip.bin: a clip's span is empty or its key frame lies "
                                  "outside it",
                                  ANIM_CLIP_NAME[i], irr::ELL_ERROR);
            return false;
        }
        // Frames 10 to 25 become 333 to 833 ms: the integer division cuts the fraction.
        read.push_back({ANIM_CLIP_NAME[i], frameTime(start), frameTime(end), frameTime(key)});
    }
    clips = std::move(read);
    return true;
}

irr::s32 MyCLibraryAnimationClips::findClip(const char* name) const
{
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (name != nullptr && clips[i].name == name)
            return static_cast<irr::s32>(i);
    return -1;
}
