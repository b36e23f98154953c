// The data tool's promo dump prints the promotion texts as the module reads
// them: as UTF-8, with a surrogate half that has no partner shown as U+FFFD
// rather than written out as bytes no UTF-8 reader accepts.
#include "DataTool.h"
#include "PromoWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The text counts and unit limits of the module's six languages.
constexpr int kLanguages = 6;
constexpr int kTexts = 41;
const std::vector<int> kUnitLimits = {1310, 930, 1714, 1640, 1488, 1696};

struct Case
{
    std::u16string text;
    std::string printed;
};

const Case kCases[] = {
    {u"Ace", "Ace"},
    {u"Caf\u00e9", "Caf\xc3\xa9"},
    {u"\u30c6\u30cb\u30b9", "\xe3\x83\x86\xe3\x83\x8b\xe3\x82\xb9"},
    // A pair: one four-byte character.
    {u"\xd83c\xdfbe", "\xf0\x9f\x8e\xbe"},
    // A high half before an ordinary unit: once merged with it into a
    // character outside Unicode.
    {std::u16string{u'A', char16_t(0xd800), u'B'}, "A\xef\xbf\xbd"
                                                   "B"},
    // A low half alone, and a high half at the end: once written as
    // three-byte surrogate encodings.
    {std::u16string{char16_t(0xdc00)}, "\xef\xbf\xbd"},
    {std::u16string{u'C', char16_t(0xd83d)}, "C\xef\xbf\xbd"},
    // Two high halves: neither has its partner.
    {std::u16string{char16_t(0xd800), char16_t(0xd800)}, "\xef\xbf\xbd\xef\xbf\xbd"},
};

TEST(PromoDump, TextsPrintAsTheModuleReadsThem)
{
    std::vector<std::vector<std::u16string>> languages(kLanguages);
    for (auto& texts : languages)
        for (int i = 0; i < kTexts; ++i)
            texts.push_back(u"Text " + std::u16string(1, char16_t(u'a' + i % 26)));
    const int count = static_cast<int>(std::size(kCases));
    for (int i = 0; i < count; ++i)
        languages[0][static_cast<std::size_t>(i)] = kCases[i].text;
    writers::promo::Bytes table;
    std::string error;
    ASSERT_TRUE(writers::promo::encodeTextTable(languages, kUnitLimits, table, error)) << error;

    testsupport::TempDir dir;
    {
        std::ofstream out(dir.file("strings.bar"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(table.data()),
                  static_cast<std::streamsize>(table.size()));
    }
    const std::string command = datatool::tool() + " promo dump " + dir.file("strings.bar") +
                                " > " + dir.file("out.txt") + " 2>&1";
    ASSERT_EQ(testsupport::runCommand(command), 0)
        << testsupport::readTextFile(dir.file("out.txt"));
    const std::string printed = datatool::readText(dir.file("out.txt"));
    const std::string language0 = printed.substr(0, printed.find("language 1\n"));
    for (int i = 0; i < count; ++i)
    {
        char number[8];
        std::snprintf(number, sizeof(number), "  %2d ", i);
        const std::string line = number + kCases[i].printed + "\n";
        EXPECT_NE(language0.find(line), std::string::npos) << "text " << i << " printed as:\n"
                                                           << language0;
    }
}

} // namespace
