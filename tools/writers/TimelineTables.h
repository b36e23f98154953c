// The two small tables of the players' animation timeline in readable form:
// the clip table "animclip.bin" (written by encodeAnimClips from the clip
// lines) read back for printing, and the shadow frame table "ShadowIFL.bin"
// from and to lines of (atlas, cell).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers::player
{

struct ClipRecord
{
    std::uint16_t start, end, key; // frames
};

// The whole 6-byte records of a clip table; a trailing partial record is
// reported through `partial` (its byte count) and not read.
std::vector<ClipRecord> decodeAnimClips(const std::vector<std::uint8_t>& bytes,
                                        std::size_t& partial);

// The frame table holds at most this many entries: its readers count them in
// 16 bits.
constexpr std::size_t MaxShadowTableEntries = 65535;

// "ATLAS CELL" per line ('#' starts a comment line): atlas 0 to 63, cell 0
// to 1023; false with a message naming the line otherwise, or when there
// are more than MaxShadowTableEntries lines.
bool parseShadowTable(const std::string& text, std::vector<std::uint16_t>& entries,
                      std::string& error);
// False with a message on an odd byte count or too many entries.
bool decodeShadowTable(const std::vector<std::uint8_t>& bytes, std::vector<std::uint16_t>& entries,
                       std::string& error);

} // namespace writers::player
