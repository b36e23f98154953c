// String tables (lookups, languages, refused files, a table written by
// Python) and number formatting in every language.
#include "DataFolderDevice.h"
#include "LogCapture.h"
#include "StringTableWriter.h"

#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace
{

// Copies code unit by code unit with no conversion, so a character outside the basic plane, such
// as U+1F3BE, stays a surrogate pair of two elements.
UTF16String units(const std::u16string& text)
{
    return UTF16String(text.begin(), text.end());
}

// Text is a singleton that outlives each test, so its loaded tables and language are reset on both
// sides of a test; otherwise a table cached by one test could answer a lookup in the next.
class TextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        text->clearAllTextRes();
        text->language = Text::ENGLISH;
    }
    void TearDown() override
    {
        text->clearAllTextRes();
        text->language = Text::ENGLISH;
    }

    // Takes the full file name with its language suffix, while lookups pass only the stem. A
    // failed ASSERT here returns from this helper alone, so the calling test goes on with the
    // failure recorded.
    void writeTable(const std::string& name, const std::vector<std::u16string>& strings)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(writers::encodeStringTable(strings, bytes, error)) << error;
        data.write(name, bytes);
    }

    DataFolderDevice data;
    Text* text = Text::getInstance();
};

TEST_F(TextTest, LooksUpStringsOfTheCurrentLanguage)
{
    writeTable("STR_Test.EN.bin", {u"Play", u"Options", u"Line one\nline two"});
    writeTable("STR_Test.FR.bin", {u"Jouer", u"Options", u"Réglages"});

    EXPECT_EQ(text->resolveTextRes("STR_Test"), 1);
    EXPECT_EQ(text->getText("STR_Test", 0), units(u"Play"));
    EXPECT_EQ(text->getText("STR_Test", 2), units(u"Line one\nline two"));
    // Nothing is cleared between the switches, so each lookup has to choose its table by the
    // language set at that moment.
    text->language = Text::FRENCH;
    EXPECT_EQ(text->getText("STR_Test", 0), units(u"Jouer"));
    EXPECT_EQ(text->getText("STR_Test", 2), units(u"Réglages"));
    // A language out of range reads the English table.
    text->language = 9;
    EXPECT_EQ(text->getText("STR_Test", 0), units(u"Play"));
    EXPECT_EQ(text->resolveTextRes("STR_Test"), 1);
    // Resolving also corrects the stored language: the 9 set above has become ENGLISH.
    EXPECT_EQ(text->language, Text::ENGLISH);
}

TEST_F(TextTest, BlankedAndMissingIndicesGiveTheEmptyString)
{
    std::vector<std::u16string> strings;
    // String i is "s" plus the last digit of i, so 328 holds "s8". Entries 329 and 369 hold "s9"
    // in the file and must still read as empty, while 400 is one past the end.
    for (int i = 0; i < 400; ++i)
        strings.push_back(u"s" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    writeTable("STR_Many.EN.bin", strings);

    EXPECT_EQ(text->getText("STR_Many", 328), units(u"s8"));
    for (int index : {329, 369, 400, -1, std::numeric_limits<int>::max()})
        EXPECT_TRUE(text->getText("STR_Many", index).empty()) << index;
}

TEST_F(TextTest, RecordsEndAtTheirFirstZeroOrAtTheirLength)
{
    // Header, "ab\0c" in 8 bytes, an odd 3-byte record "x" + one stray byte,
    // then a record cut short by the end of the file.
    data.write("STR_Raw.EN.bin",
               std::vector<std::uint8_t>{0x34, 0x12, 8, 0,   'a', 0,   'b', 0, 0,   0, 'c',
                                         0,    3,    0, 'x', 0,   'y', 10,  0, 'z', 0});
    // Has to exist before the first lookup, because the warning is logged while the table loads.
    LogCapture log;
    EXPECT_EQ(text->resolveTextRes("STR_Raw"), 1);
    EXPECT_EQ(text->getText("STR_Raw", 0), units(u"ab"));
    EXPECT_EQ(text->getText("STR_Raw", 1), units(u"x"));
    // The last record claims 10 bytes but only two follow. It is dropped with a warning, and the
    // two records before it stay usable.
    EXPECT_TRUE(text->getText("STR_Raw", 2).empty());
    EXPECT_TRUE(log.contains("STR_Raw.EN.bin", irr::ELL_WARNING));
}

TEST_F(TextTest, DamageTheReaderPassesOverIsSaidOnceNamingTheFile)
{
    // The tables our writer makes: header 0, records of whole units.
    std::vector<std::uint8_t> sound;
    std::string error;
    ASSERT_TRUE(writers::encodeStringTable({u"Play", u"Options", u"Help"}, sound, error)) << error;
    // One byte of the sound table to overwrite, and the words the log must then contain.
    struct Case
    {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        const char* said;
    };
    // "Play" is bytes 4 to 11 (its length at 2), "Options" 14 to 27, "Help"
    // 30 to 37.
    const Case cases[] = {
        {"a header that is not 0", 1, 0xA5, "header is 42240"},
        {"an odd length", 28, 7, "record 2 has an odd length"},
        {"a 0 inside the text", 6, 0, "record 0 ends at a 0 before its length"},
        {"a 0 in a later record", 16, 0, "record 1 ends at a 0"},
    };
    // Each case damages its own copy, so faults don't add up. Offset 1 is the header's high byte:
    // 0xA5 there gives 0xA500, which is 42240. Offset 28 is the low byte of the length of "Help",
    // turned from 8 to 7. Offsets 6 and 16 are the low bytes of the "l" in "Play" and the "p" in
    // "Options"; their high bytes are already 0, so the whole unit becomes 0.
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = sound;
        bytes[c.at] = c.value;
        std::vector<UTF16String> strings;
        LogCapture log;
        // Damage of this kind is only warned about: parsing still succeeds.
        EXPECT_TRUE(parseStringTable(bytes.data(), bytes.size(), "STR_Hurt.EN.bin", strings))
            << c.what;
        EXPECT_TRUE(log.contains("STR_Hurt.EN.bin", irr::ELL_WARNING)) << c.what;
        EXPECT_TRUE(log.contains(c.said)) << c.what;
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
    }
    // Several damaged records: still one line about them.
    std::vector<std::uint8_t> twice = sound;
    twice[6] = 0;
    twice[16] = 0;
    std::vector<UTF16String> strings;
    LogCapture log;
    parseStringTable(twice.data(), twice.size(), "STR_Hurt.EN.bin", strings);
    EXPECT_EQ(log.lines.size(), 1u);
    log.clear();
    parseStringTable(sound.data(), sound.size(), "STR_Sound.EN.bin", strings);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextTest, RefusedAndMissingTablesGiveTheSharedEmptyString)
{
    // The length is little-endian, so 0x00, 0x10 is 0x1000. All 4096 bytes are really present, so
    // the refusal comes from the length and not from a truncated file.
    std::vector<std::uint8_t> tooLong = {0, 0, 0x00, 0x10}; // a 4096-byte record
    tooLong.resize(4 + 4096, 'a');
    data.write("STR_Long.EN.bin", tooLong);
    // A single byte can't even hold the two-byte header.
    data.write("STR_Short.EN.bin", std::vector<std::uint8_t>{7});
    writeTable("STR_Empty.EN.bin", {});

    LogCapture log;
    const UTF16String& shared = text->getText("STR_Missing", 0);
    EXPECT_TRUE(shared.empty());
    for (const char* table : {"STR_Long", "STR_Short", "STR_Empty", "STR_Missing"})
    {
        // An empty table is valid and resolves to 1, but index 0 is already past its end.
        EXPECT_EQ(text->resolveTextRes(table), std::string(table) == "STR_Empty" ? 1 : 0) << table;
        // Compares addresses, not contents: every failed lookup here must return the same object.
        EXPECT_EQ(&text->getText(table, 0), &shared) << table;
    }
    EXPECT_TRUE(log.contains("STR_Long.EN.bin", irr::ELL_ERROR));
    EXPECT_TRUE(log.contains("STR_Short.EN.bin", irr::ELL_ERROR));
    // Every frame looks its texts up again: the missing file is reported once.
    int missingLines = 0;
    // STR_Missing has been asked for three times by now, once before the loop and twice in it.
    for (const LogCapture::Line& line : log.lines)
        missingLines += line.text.find("STR_Missing.EN.bin") != std::string::npos ? 1 : 0;
    EXPECT_EQ(missingLines, 1);
}

TEST_F(TextTest, ATableWrittenByPythonsCodecsReadsLikeOurs)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    const std::vector<std::u16string> strings = {u"Match point",         u"",
                                                 u"Jeu, set et match !", u"Größe ^Hgelb^h",
                                                 u"サーブ|します",       u"Mit\nZeilenumbruch",
                                                 u"\U0001F3BE ball"};
    const std::string script = data.folder.file("table.py");
    {
        // The inner block closes the stream, so the script is completely on disk before python3
        // runs it.
        std::ofstream out(script);
        out << "import codecs, struct, sys\n"
               "texts = ['Match point', '', 'Jeu, set et match !', 'Gr\\u00f6\\u00dfe ^Hgelb^h',\n"
               "         '\\u30b5\\u30fc\\u30d6|\\u3057\\u307e\\u3059', 'Mit\\nZeilenumbruch',\n"
               "         '\\U0001F3BE ball']\n"
               "data = b'\\x00\\x00'\n"
               "for t in texts:\n"
               "    body = codecs.encode(t, 'utf-16-le')\n"
               "    data += struct.pack('<H', len(body)) + body\n"
               "open(sys.argv[1], 'wb').write(data)\n";
    }
    ASSERT_EQ(testsupport::runCommand("python3 '" + script + "' '" +
                                      data.folder.file("STR_Python.EN.bin") + "'"),
              0);

    std::vector<std::uint8_t> ours;
    std::string error;
    ASSERT_TRUE(writers::encodeStringTable(strings, ours, error)) << error;
    std::ifstream in(data.folder.file("STR_Python.EN.bin"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> theirs((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // Equal bytes show that both sides store lengths in bytes, not characters, and write no byte
    // order mark; the lookups below then check the reader against the Python file.
    EXPECT_EQ(theirs, ours);
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(text->getText("STR_Python", static_cast<int>(i)), units(strings[i])) << i;
}

struct FormatCase
{
    int language;
    float value;
    int decimals;
    const char* expected;
};

// Digits past the requested decimals are cut, not rounded: 2.3f is slightly below 2.3, so it
// prints as 2.29. French and Spanish leave four-digit numbers ungrouped, but Italian doesn't.
// Infinities and NaN print a bare "0" whatever the decimals.
TEST_F(TextTest, FormatNumberUsesEachLanguagesSeparators)
{
    const float inf = std::numeric_limits<float>::infinity();
    const FormatCase cases[] = {
        {Text::ENGLISH, 1234567.5f, 1, "1,234,567.5"},
        {Text::FRENCH, 1234567.5f, 1, "1 234 567,5"},
        {Text::GERMAN, 1234567.5f, 1, "1.234.567,5"},
        {Text::SPANISH, 1234567.5f, 1, "1 234 567,5"},
        {Text::ITALIAN, 1234567.5f, 1, "1 234 567,5"},
        {Text::JAPANESE, 1234567.5f, 1, "1,234,567.5"},
        {Text::ENGLISH, 1234.0f, 0, "1,234"},
        {Text::FRENCH, 1234.0f, 0, "1234"},
        {Text::GERMAN, 1234.0f, 0, "1.234"},
        {Text::SPANISH, 1234.0f, 0, "1234"},
        {Text::ITALIAN, 1234.0f, 0, "1 234"},
        {Text::JAPANESE, 1234.0f, 0, "1,234"},
        {Text::FRENCH, 12345.0f, 0, "12 345"},
        {Text::ENGLISH, 999.0f, 0, "999"},
        {Text::ENGLISH, 0.5f, 2, "0.50"},
        {Text::GERMAN, 0.5f, 2, "0,50"},
        {Text::ENGLISH, 2.3f, 2, "2.29"},
        {Text::ENGLISH, 0.0f, 0, "0"},
        {Text::ENGLISH, -1234.5f, 1, "-1,234.5"},
        {Text::FRENCH, -0.25f, 2, "-0,25"},
        {Text::ENGLISH, inf, 2, "0"},
        {Text::ENGLISH, -inf, 0, "0"},
        {Text::ENGLISH, std::numeric_limits<float>::quiet_NaN(), 1, "0"},
        {Text::ENGLISH, 3e38f, 0, "300,000,000,549,775,575,777,803,994,281,145,270,272"},
    };
    for (const FormatCase& c : cases)
    {
        text->language = c.language;
        // The longest result, for 3e38f, has 39 digits and 12 separators, so it fits with its
        // terminator.
        char out[80];
        text->FormatNumber(c.value, out, sizeof out, c.decimals);
        EXPECT_STREQ(out, c.expected) << "language " << c.language << " value " << c.value;
    }
}

TEST_F(TextTest, FormatNumberStaysInsideItsBuffer)
{
    char out[8];
    std::memset(out, '#', sizeof out);
    // The size counts the terminator: 5 leaves room for the four characters "1,23", and out[5],
    // the first byte past the limit, must keep its '#'.
    text->FormatNumber(1234567.5f, out, 5, 3);
    EXPECT_STREQ(out, "1,23");
    EXPECT_EQ(out[5], '#');
    // With room for the terminator alone, the result is the empty string.
    text->FormatNumber(12.0f, out, 1, 0);
    EXPECT_STREQ(out, "");
    // An excessive decimal count is limited by the buffer: seven characters and the terminator
    // fill all 8 bytes.
    text->FormatNumber(0.123456789f, out, sizeof out, 1000);
    EXPECT_STREQ(out, "0.12345");
}

TEST_F(TextTest, TheSystemLanguageMapsToALanguageIndex)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The flag tells an unset variable from one set to an empty string, so each can be put back
    // exactly. The value is copied before unsetenv, which may invalidate the pointer from getenv.
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        saved.emplace_back(value != nullptr ? value : "", value != nullptr);
        unsetenv(name);
    }
    EXPECT_EQ(Text::getSysLanguage(), -1);
    const std::pair<const char*, int> cases[] = {
        {"en_GB.UTF-8", Text::ENGLISH},
        {"fr_FR", Text::FRENCH},
        {"de_DE.UTF-8", Text::GERMAN},
        {"es_ES", Text::SPANISH},
        {"it_IT", Text::ITALIAN},
        {"ja_JP.UTF-8", Text::JAPANESE},
        {"pt_BR", -1},
        {"C", -1},
    };
    for (const auto& [locale, expected] : cases)
    {
        // LC_ALL alone is enough, as the other two variables are still unset. A locale for a
        // language outside the table's six gives -1, just like no locale at all.
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(Text::getSysLanguage(), expected) << locale;
    }
    // The checks above are EXPECTs, which don't leave the test on failure, so the environment is
    // restored either way.
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (saved[i].second)
            setenv(names[i], saved[i].first.c_str(), 1);
        else
            unsetenv(names[i]);
}

} // namespace
