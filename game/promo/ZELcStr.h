// The text table of the module's screens, one language at a time, from
// "strings.bar": a resource library with two entries per language, the
// texts as 0-ended UTF-16 little-endian code units and their end offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZELcStr
{

constexpr int kLanguageCount = 6;
constexpr int kTextCount = 41;

struct LangInfo
{
    int entry;
    int texts;
    int codeUnits;
    int indexBytes;
};

constexpr LangInfo LANG_INFO[kLanguageCount] = {
    {0, 41, 1310, 84}, {2, 41, 930, 84},  {4, 41, 1714, 84},
    {6, 41, 1640, 84}, {8, 41, 1488, 84}, {10, 41, 1696, 84},
};

// The texts of the current language, one code unit each, widened.
extern std::vector<std::int32_t> _StrMgr_Packs;
// Entry i: where text i + 1 begins, in units.
extern std::vector<std::int32_t> _StrMgr_Offsets;

void AllocStringBuffers();
void InitMemory();
void Free();
// False, with a log line, when the file or its entries for the language do
// not read or lie outside the language's row of LANG_INFO; the texts are
// then empty.
bool LoadTexts(int language, const char* name = "strings.bar");
// Text 0 to 40; empty outside that range.
std::u16string GetNSString(int index);
// An absolute name unchanged, any other the resource's path.
std::string GetFileName(const char* name);
// Byte offsets of text ends into start indexes in units, reading a fall
// between two offsets as one wrap at 65,536 bytes.
std::vector<std::int32_t> ConvertOffsets(const std::vector<std::uint16_t>& byteOffsets);

} // namespace ZELcStr
