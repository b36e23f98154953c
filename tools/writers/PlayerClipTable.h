// The clip table of the players' timeline: its text form (one clip a line
// with its span, key frame and motion family) and the "animclip.bin" the
// game reads.
#pragma once

#include "base/AnimClipNames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writers::player
{

constexpr int FramesPerSecond = 30;
constexpr int ClipCount = ANIM_CLIP_COUNT;
// The clip names in clip index order.
inline constexpr const char* const* ClipNames = ANIM_CLIP_NAME;

struct ClipLine
{
    std::string name;
    int start = 0, end = 0, key = 0; // frames on the timeline
    std::string family;
    std::vector<std::string> args;
};

// "clips.txt": NAME START END KEY [FAMILY ARGS...] per line, '#' starts a
// comment line. All 125 names in order; start < end, start <= key <= end,
// spans in ascending order without overlap. False with a message naming
// the line otherwise.
bool parseClipTable(const std::string& text, std::vector<ClipLine>& clips, std::string& error);

// "animclip.bin": one little-endian record of start, end and key frame
// (16 bits each) per clip.
std::vector<std::uint8_t> encodeAnimClips(const std::vector<ClipLine>& clips);

// Milliseconds of a timeline frame, as the clip table's reader counts them.
inline std::int32_t frameTime(int frame)
{
    return frame * 1000 / FramesPerSecond;
}

} // namespace writers::player
