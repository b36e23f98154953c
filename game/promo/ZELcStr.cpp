/*
 * Loads one language's texts into two shared tables, the code units and the start offsets, and
 * hands out single texts by index. LoadTexts sizes the tables when needed, checks both library
 * entries against the language's row, and fills the tables only once every check has passed.
 * GetNSString then reads from them without touching the file. A failed load zeroes both tables, so
 * the previous language's texts do not survive it.
 */
#include "ZELcStr.h"

#include "ZELFiles.h"
#include "ZELResLib.h"

#include <algorithm>

namespace ZELcStr
{

std::vector<std::int32_t> _StrMgr_Packs;
std::vector<std::int32_t> _StrMgr_Offsets;

static int largestUnits()
{
    int largest = 0;
    for (const LangInfo& row : LANG_INFO)
        largest = std::max(largest, row.codeUnits);
    return largest;
}

void InitMemory()
{
    _StrMgr_Offsets.assign(kTextCount, 0);
}

void AllocStringBuffers()
{
    // Sized for the largest language, 1714 units by the present rows, so changing language needs
    // no new allocation.
    _StrMgr_Packs.assign(static_cast<std::size_t>(largestUnits()), 0);
    InitMemory();
}

// Afterwards GetNSString returns empty texts, and the next LoadTexts allocates again because it
// finds _StrMgr_Packs empty.
void Free()
{
    _StrMgr_Packs.clear();
    _StrMgr_Packs.shrink_to_fit();
    _StrMgr_Offsets.clear();
    _StrMgr_Offsets.shrink_to_fit();
}

std::string GetFileName(const char* name)
{
    char path[zel::kPathSize];
    if (!zel::GetFileName(name, false, path))
        return std::string();
    return path;
}

std::vector<std::int32_t> ConvertOffsets(const std::vector<std::uint16_t>& byteOffsets)
{
    std::vector<std::int32_t> starts;
    std::int32_t previous = 0;
    for (const std::uint16_t offset : byteOffsets)
    {
        std::int32_t start = offset >> 1;
        // A 16-bit byte offset reaches only 32767 units. Byte offsets 65534 and 10 become 32767
        // and 5; 5 is below 32767, so it becomes 32773. Offsets after that are below the previous
        // start too and get the same addition.
        if (start < previous)
            start += 32768;
        starts.push_back(start);
        previous = start;
    }
    return starts;
}

static bool fail(const char* why, int language)
{
    zel::logError("strings.bar, language %d: %s", language, why);
    // With all units and offsets zero, each text starts on a terminator and reads empty.
    std::fill(_StrMgr_Packs.begin(), _StrMgr_Packs.end(), 0);
    std::fill(_StrMgr_Offsets.begin(), _StrMgr_Offsets.end(), 0);
    return false;
}

bool LoadTexts(int language, const char* name)
{
    // Comes before the first check, so that even a failed load leaves tables of full size.
    if (_StrMgr_Packs.empty())
        AllocStringBuffers();
    if (language < 0 || language >= kLanguageCount)
        return fail("no such language", language);
    const LangInfo& row = LANG_INFO[language];
    const std::string path = GetFileName(name);
    ZELResLib* library = ZELResLib::Open(path.c_str());
    if (library == nullptr)
        return fail("the file does not open", language);
    std::vector<std::uint8_t> texts;
    std::vector<std::uint8_t> index;
    const int textBytes = library->entrySize(row.entry);
    const int indexBytes = library->entrySize(row.entry + 1);
    // Bounds both entries before they are read: whole 16-bit units that fit the row, and an index
    // with room for at least its count.
    const bool sized = textBytes >= 0 && textBytes <= 2 * row.codeUnits && textBytes % 2 == 0 &&
                       indexBytes >= 2 && indexBytes <= row.indexBytes;
    const bool read =
        sized && library->ReadFile(texts, row.entry) && library->ReadFile(index, row.entry + 1);
    // Closed before the results are judged, so none of the returns below leaves the library open.
    ZELResLib::Close(library);
    if (!sized)
        return fail("the entries do not fit the language's row", language);
    if (!read)
        return fail("the entries are cut short", language);
    const std::size_t count = index[0] | index[1] << 8;
    // The index is a two-byte count and two bytes per text: 41 texts need 2 + 2 * 41 = 84 bytes.
    if (count > static_cast<std::size_t>(row.texts) || 2 + 2 * count > index.size())
        return fail("the text count does not fit its entry", language);
    std::vector<std::uint16_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i)
        offsets[i] = static_cast<std::uint16_t>(index[2 + 2 * i] | index[3 + 2 * i] << 8);
    const std::vector<std::int32_t> starts = ConvertOffsets(offsets);
    const std::int32_t units = textBytes / 2;
    for (const std::int32_t start : starts)
        if (start > units)
            return fail("a text ends beyond the language's texts", language);
    std::fill(_StrMgr_Packs.begin(), _StrMgr_Packs.end(), 0);
    for (std::int32_t i = 0; i < units; ++i)
        _StrMgr_Packs[static_cast<std::size_t>(i)] =
            texts[2 * static_cast<std::size_t>(i)] | texts[2 * static_cast<std::size_t>(i) + 1]
                                                         << 8;
    InitMemory();
    // Texts the index does not list begin at the end, so they read empty.
    for (int i = 0; i < kTextCount; ++i)
        _StrMgr_Offsets[static_cast<std::size_t>(i)] =
            i < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(i)] : units;
    return true;
}

std::u16string GetNSString(int index)
{
    if (index < 0 || index >= kTextCount || _StrMgr_Offsets.size() < kTextCount)
        return std::u16string();
    // Offsets hold the ends of texts, so text 16 starts at entry 15, and text 0 has no entry and
    // starts at 0.
    const std::size_t start =
        index == 0 ? 0
                   : static_cast<std::size_t>(_StrMgr_Offsets[static_cast<std::size_t>(index) - 1]);
    std::u16string text;
    for (std::size_t i = start; i < _StrMgr_Packs.size() && _StrMgr_Packs[i] != 0; ++i)
        text.push_back(static_cast<char16_t>(_StrMgr_Packs[i]));
    return text;
}

} // namespace ZELcStr
