/*
 * Turns the bytes of a binary clip table into a list of named animation spans and looks clips up
 * in it by name. The data holds no names: the record at position i takes the name at position i of
 * the fixed array, so the array's order is part of the data format. read decodes each record
 * through readU16, checks its span and replaces the stored list only when no record was refused.
 * findClip scans the list read stored and returns a position, which is then also the clip's index
 * in the name array.
 */
#include "MyCLibraryAnimationClips.h"

#include "os.h"

#include <cstring>

// Indexed by record position. Inserting or removing a name shifts the names of the clips after it,
// and swapping two names swaps their spans, so the order may change only together with the data.
// For example, the record at i = 3 becomes SERVE and the one at i = 4 STILL. The array has one
// element more than ANIM_CLIP_COUNT for the closing null, which is not a clip.
const char* const ANIM_CLIP_NAME[ANIM_CLIP_COUNT + 1] = {"PREPARE_FOR_SERVING_FOREHAND",
                                                         "PREPARE_FOR_SERVING_BACKHAND",
                                                         "PREPARE_FOR_SERVING",
                                                         "SERVE",
                                                         "STILL",
                                                         "PREPARE_FOR_RECEIVING",
                                                         "READY_FOR_SMASH",
                                                         "SMASH",
                                                         "READY_FOR_SMASH_HIGH",
                                                         "SMASH_HIGH",
                                                         "READY_FOR_FOREHAND_LOW",
                                                         "HITTING_FOR_FOREHAND_LOW",
                                                         "READY_FOR_FOREHAND_MIDDLE",
                                                         "HITTING_FOR_FOREHAND_MIDDLE",
                                                         "READY_FOR_FOREHAND_HIGH",
                                                         "HITTING_FOR_FOREHAND_HIGH",
                                                         "READY_FOR_BACKHAND_LOW",
                                                         "HITTING_FOR_BACKHAND_LOW",
                                                         "READY_FOR_BACKHAND_MIDDLE",
                                                         "HITTING_FOR_BACKHAND_MIDDLE",
                                                         "READY_FOR_BACKHAND_HIGH",
                                                         "HITTING_FOR_BACKHAND_HIGH",
                                                         "READY_FOR_FOREHAND_SLICE_LOW",
                                                         "SLICE_FOR_FOREHAND_LOW",
                                                         "READY_FOR_FOREHAND_SLICE_MIDDLE",
                                                         "SLICE_FOR_FOREHAND_MIDDLE",
                                                         "READY_FOR_FOREHAND_SLICE_HIGH",
                                                         "SLICE_FOR_FOREHAND_HIGH",
                                                         "READY_FOR_BACKHAND_SLICE_LOW",
                                                         "SLICE_FOR_BACKHAND_LOW",
                                                         "READY_FOR_BACKHAND_SLICE_MIDDLE",
                                                         "SLICE_FOR_BACKHAND_MIDDLE",
                                                         "READY_FOR_BACKHAND_SLICE_HIGH",
                                                         "SLICE_FOR_BACKHAND_HIGH",
                                                         "HITTING_FOR_BACKHAND_FB_DOUBLE",
                                                         "HITTING_FOR_BACKHAND_LR_DOUBLE",
                                                         "HIT_BETWEEN_LEGS",
                                                         "FOREHAND_DIVING",
                                                         "BACKHAND_DIVING",
                                                         "FOREHAND_RETURN_IN_DIFFICULTY",
                                                         "BACKHAND_RETURN_IN_DIFFICULTY",
                                                         "FRONT_RETURN_IN_DIFFICULTY",
                                                         "BACK_RETURN_IN_DIFFICULTY_L",
                                                         "BACK_RETURN_IN_DIFFICULTY_R",
                                                         "FOREHAND_STROKE_CLOSE",
                                                         "BACKHAND_STROKE_CLOSE",
                                                         "VOLLEY_MIDCOURT_FORHAND",
                                                         "VOLLEY_MIDCOURT_BACKHAND",
                                                         "HIT_FAIL_LEFT",
                                                         "HIT_FAIL_RIGHT",
                                                         "QUICK_FOREHAND_LOW",
                                                         "QUICK_FOREHAND_MIDDLE",
                                                         "QUICK_FOREHAND_HIGH",
                                                         "QUICK_BACKHAND_LOW",
                                                         "QUICK_BACKHAND_MIDDLE",
                                                         "QUICK_BACKHAND_HIGH",
                                                         "QUICK2_FOREHAND_LOW",
                                                         "QUICK2_FOREHAND_MIDDLE",
                                                         "QUICK2_FOREHAND_HIGH",
                                                         "QUICK2_BACKHAND_LOW",
                                                         "QUICK2_BACKHAND_MIDDLE",
                                                         "QUICK2_BACKHAND_HIGH",
                                                         "LOOK_BACK_LEFT",
                                                         "LOOK_BACK_RIGHT",
                                                         "FOREHAND_STROKE_FAIL",
                                                         "BACKHAND_STROKE_FAIL",
                                                         "FOREHAND_VOLLEY",
                                                         "BACKHAND_VOLLEY",
                                                         "FOREHAND_VOLLEY_HIGH",
                                                         "BACKHAND_VOLLEY_HIGH",
                                                         "FOREHAND_STEP_VOLLEY",
                                                         "FOREHAND_STEP_VOLLEY_HIGH",
                                                         "BACKHAND_STEP_VOLLEY",
                                                         "BACKHAND_STEP_VOLLEY_HIGH",
                                                         "SMASH_VOLLEY",
                                                         "START_LEFT",
                                                         "START_RIGHT",
                                                         "START_FORWARD",
                                                         "START_BACKWARD_L",
                                                         "START_BACKWARD_R",
                                                         "RUN_LEFT",
                                                         "RUN_RIGHT",
                                                         "RUN_FORWARD",
                                                         "RUN_BACKWARD_L",
                                                         "RUN_BACKWARD_R",
                                                         "STOP_LEFT",
                                                         "STOP_RIGHT",
                                                         "STOP_FORWARD",
                                                         "STOP_BACKWARD_L",
                                                         "STOP_BACKWARD_R",
                                                         "HARD_STOP_L",
                                                         "HARD_STOP_R",
                                                         "HARD_STOP_F",
                                                         "HARD_STOP_B_L",
                                                         "HARD_STOP_B_R",
                                                         "RUN_FAIL_LEFT",
                                                         "RUN_FAIL_RIGHT",
                                                         "STEP_LEFT",
                                                         "STEP_RIGHT",
                                                         "STEP_FORWARD",
                                                         "STEP_BACKWARD",
                                                         "STANDBY",
                                                         "EXP_WIN_WALK",
                                                         "EXP_LOSE_WALK",
                                                         "EXP_WIN_KNEE",
                                                         "EXP_LOSE_RACKET",
                                                         "EXP_LOSE_SWING",
                                                         "EXP_LOSE_KICK",
                                                         "EXP_JUMP",
                                                         "EXP_SWEAT",
                                                         "EXP_SHOE",
                                                         "EXP_RELAX",
                                                         "EXP_BLEND_LEGS",
                                                         "EXP_BLEND_FEET",
                                                         "EXP_READY_UPBODY",
                                                         "EXP_READY_UNDERBODY",
                                                         "EXP_WIN_SHAKE",
                                                         "EXP_WIN_FIST",
                                                         "EXP_LOSE_AKIMBO",
                                                         "EXP_WIN_FIST2",
                                                         "EXP_SIT_DRINK",
                                                         "EXP_SIT_SWEAT",
                                                         "EXP_SIT_LOOP",
                                                         "EXP_STAND_UP",
                                                         "EXP_WIN_APP",
                                                         nullptr};

// Joins two bytes, low byte first, into a value from 0 to 65535. The bytes 2C 01 in hexadecimal
// give 44 + 256 = 300. Going byte by byte makes the result independent of the machine's byte order
// and of the alignment of p. The caller must make sure that both bytes lie in the buffer.
static irr::u32 readU16(const irr::u8* p)
{
    return static_cast<irr::u32>(p[0]) | (static_cast<irr::u32>(p[1]) << 8);
}

// Replaces the clip list with the one decoded from bytes. One bad record refuses the whole table:
// the result is false and the previous list stays as it was. A short table is no failure: with
// fewer records than names the later clips are simply absent, and with less than one whole record
// the list becomes empty and the result is still true. Nothing stored points into bytes, so the
// caller may release the buffer afterwards.
bool MyCLibraryAnimationClips::read(const void* bytes, std::size_t size)
{
    // Filled apart from the member, so that a refusal halfway through leaves no partly replaced
    // list behind.
    std::vector<Clip> read;
    const auto* p = static_cast<const irr::u8*>(bytes);
    // The division rounds down, so the bytes of an incomplete last record are ignored and never
    // read.
    const std::size_t records = size / RecordSize;
    // Stops at whichever ends first, the data or the names. Records beyond ANIM_CLIP_COUNT have no
    // name and are skipped without a message; the bound also keeps i away from the array's closing
    // null.
    for (std::size_t i = 0; i < records && i < static_cast<std::size_t>(ANIM_CLIP_COUNT); ++i)
    {
        const irr::u8* record = p + i * RecordSize;
        // Three 16-bit frame numbers lie at offsets 0, 2 and 4 of the record, so RecordSize must
        // not drop below 6, or the last key would be read past the buffer. The bytes 10 00 2C 01
        // 20 00 in hexadecimal give start 16, end 300 and key 32, which the test below accepts.
        // The key may equal either end of the span, but start and end may not be equal.
        const irr::u32 start = readU16(record), end = readU16(record + 2),
                       key = readU16(record + 4);
        // An empty or reversed span would reach the timeline mappings and the
        // blender as a zero or negative clip length.
        if (end <= start || key < start || key > end)
        {
            // The log names the clip by its position in the name array, which shows which record
            // to look at in the data.
            irr::os::Printer::log("animclip.bin: a clip's span is empty or its key frame lies "
                                  "outside it",
                                  ANIM_CLIP_NAME[i], irr::ELL_ERROR);
            return false;
        }
        // The span is checked on the whole frame numbers first; only then does frameTime convert
        // them. Each accepted record adds exactly one clip, which keeps list positions and name
        // indices equal.
        read.push_back({ANIM_CLIP_NAME[i], frameTime(start), frameTime(end), frameTime(key)});
    }
    // Reached only when the loop refused nothing. Positions that findClip returned earlier may lie
    // past the end of the new list if it is shorter.
    clips = std::move(read);
    return true;
}

// Searches from the front and returns the position of the first match, or -1 when there is none.
// After a table of at least four records, SERVE gives 3; after one of three records it gives -1,
// although the name array contains it. Callers must therefore test for -1 before they use the
// result as an index.
irr::s32 MyCLibraryAnimationClips::findClip(const char* name) const
{
    // The null test stands before the comparison, so a null name is never compared and ends in -1,
    // as does a search in an empty list.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (name != nullptr && clips[i].name == name)
            return static_cast<irr::s32>(i);
    return -1;
}
