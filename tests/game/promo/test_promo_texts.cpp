// The text table "strings.bar" and the resource library under it.
#include "PromoFixtures.h"

#include "promo/ZELResLib.h"
#include "promo/ZELcStr.h"

#include <gtest/gtest.h>

using namespace promotest;
namespace promo = writers::promo;

namespace
{

// Builds texts such as "L2 text O" for language 2, text 40 (40 % 26 = 14, the letter O). The digit
// tells languages apart, but letters repeat after 26 texts, so texts 0 and 26 are equal. Text 7
// also carries two characters outside ASCII, to exercise full 16-bit units.
std::vector<std::vector<std::u16string>> sampleLanguages()
{
    std::vector<std::vector<std::u16string>> languages;
    for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < ZELcStr::kTextCount; ++i)
            texts.push_back(u"L" + std::u16string(1, static_cast<char16_t>(u'0' + language)) +
                            u" text " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                            (i == 7 ? u" \u65e5\u672c" : u""));
        languages.push_back(texts);
    }
    return languages;
}

// The limits come from the loader's own table, in row order, so the encoder refuses what the
// loader would have no room for.
std::vector<int> unitLimits()
{
    std::vector<int> limits;
    for (const ZELcStr::LangInfo& row : ZELcStr::LANG_INFO)
        limits.push_back(row.codeUnits);
    return limits;
}

// The text table is static state shared by the tests, so each one allocates the buffers before it
// loads and frees them afterwards.
class PromoTexts : public testing::Test
{
protected:
    void SetUp() override { ZELcStr::AllocStringBuffers(); }
    void TearDown() override { ZELcStr::Free(); }

    // A failed assertion here leaves only this helper: the calling test goes on, without the file
    // having been written.
    void writeTable(const std::vector<std::vector<std::u16string>>& languages)
    {
        promo::Bytes bytes;
        std::string error;
        ASSERT_TRUE(promo::encodeTextTable(languages, unitLimits(), bytes, error)) << error;
        folders.writeResource("strings.bar", bytes);
    }

    PromoFolders folders;
};

TEST_F(PromoTexts, EveryLanguageReadsItsFirstAndLastText)
{
    const auto languages = sampleLanguages();
    writeTable(languages);
    for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
    {
        // The languages are loaded one after another into the same table, so a text left over from
        // the previous one would show the wrong digit.
        ASSERT_TRUE(ZELcStr::LoadTexts(language)) << language;
        EXPECT_EQ(ZELcStr::GetNSString(0), languages[language][0]);
        EXPECT_EQ(ZELcStr::GetNSString(7), languages[language][7]);
        EXPECT_EQ(ZELcStr::GetNSString(40), languages[language][40]);
    }
    // Indexes just outside either end give an empty text.
    EXPECT_EQ(ZELcStr::GetNSString(41), u"");
    EXPECT_EQ(ZELcStr::GetNSString(-1), u"");
}

TEST_F(PromoTexts, OffsetsThatFallWrapOnceAt65536Bytes)
{
    // Byte offsets become starts in 16-bit units. 100 and 65534 halve to 50 and 32767; 4 is below
    // 65534, so 65536 is added: 65540 / 2 = 32770. The addition stays in force for 10, giving
    // 65546 / 2 = 32773.
    const std::vector<std::int32_t> starts = ZELcStr::ConvertOffsets({100, 65534, 4, 10});
    EXPECT_EQ(starts, (std::vector<std::int32_t>{50, 32767, 32770, 32773}));
}

TEST_F(PromoTexts, MalformedTablesAreRefused)
{
    const auto languages = sampleLanguages();
    promo::Bytes good;
    std::string error;
    ASSERT_TRUE(promo::encodeTextTable(languages, unitLimits(), good, error));
    std::vector<promo::Bytes> entries;
    struct Case
    {
        const char* what;
        promo::Bytes bytes;
    };
    promo::Bytes zeroCount = good;
    zeroCount[0] = 0;
    zeroCount[1] = 0;
    promo::Bytes fallingOffsets = good;
    // The index has a two-byte count and then four bytes for each entry, so this is the first byte
    // of entry 1's start.
    fallingOffsets[2 + 4 * 1] = 0xFF; // entry 1 starts after entry 2
    // Language 0 with more code units than its row allows.
    auto large = languages;
    large[0][0] = std::u16string(1400, u'x');
    promo::Bytes tooLarge;
    // With the limits the encoder itself refuses this table. Encoding it again without them yields
    // the file that puts the loader's own check to the test.
    ASSERT_FALSE(promo::encodeTextTable(large, unitLimits(), tooLarge, error));
    tooLarge.clear();
    ASSERT_TRUE(promo::encodeTextTable(large, {}, tooLarge, error));
    // An index whose count runs past its entry.
    std::vector<promo::Bytes> parts;
    parts.push_back(promo::Bytes{'a', 0, 0, 0});
    // The count says 41 offsets, but only one two-byte offset follows it.
    parts.push_back(promo::Bytes{41, 0, 4, 0});
    const Case cases[] = {
        {"zero count", zeroCount},
        {"falling offsets", fallingOffsets},
        {"too many code units", tooLarge},
        {"count past its entry", promo::encodeResourceLibrary(parts)},
        {"cut", promo::Bytes(good.begin(), good.begin() + 30)},
    };
    for (const Case& c : cases)
    {
        folders.writeResource("strings.bar", c.bytes);
        EXPECT_FALSE(ZELcStr::LoadTexts(0)) << c.what;
        EXPECT_EQ(ZELcStr::GetNSString(0), u"") << c.what;
    }
    // With the good table back in place, only the language number can be the reason for the first
    // refusal below.
    folders.writeResource("strings.bar", good);
    EXPECT_FALSE(ZELcStr::LoadTexts(6));
    EXPECT_FALSE(ZELcStr::LoadTexts(0, "missing.bar"));
}

TEST_F(PromoTexts, TheLibraryReadsEntriesForwardOnly)
{
    // The empty entry 1 starts where entry 2 does, so equal starts have to be accepted.
    const std::vector<promo::Bytes> entries = {{1, 2, 3}, {}, {4, 5}, {6}};
    folders.writeResource("lib.bar", promo::encodeResourceLibrary(entries));
    ZELResLib* library = ZELResLib::Open(folders.resource("lib.bar").c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->entryCount(), 4);
    std::vector<std::uint8_t> bytes;
    // Entries 0 and 1 are skipped on the way to entry 2, and the library cannot go back for them.
    ASSERT_TRUE(library->ReadFile(bytes, 2));
    EXPECT_EQ(bytes, entries[2]);
    EXPECT_FALSE(library->ReadFile(bytes, 0)) << "passed already";
    // The refused request above must not disturb the read position, or this next entry would be
    // lost.
    ASSERT_TRUE(library->ReadFile(bytes, 3));
    EXPECT_EQ(bytes, entries[3]);
    EXPECT_FALSE(library->ReadFile(bytes, 4));
    // Close also sets the caller's pointer to null.
    ZELResLib::Close(library);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(ZELResLib::Open(folders.resource("none.bar").c_str()), nullptr);
}

} // namespace
