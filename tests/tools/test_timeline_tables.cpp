// tennis-data animclip and shadowifl: the players' clip table and shadow
// frame table from their text forms and back.
#include "OutputFile.h"
#include "PlayerMotion.h"
#include "TestSupport.h"
#include "TimelineTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::binDir;
using testsupport::readTextFile;
using testsupport::runCommand;

namespace
{

// Runs the built tool on files inside Dir. GoogleTest builds a new fixture for each test, so files
// one test writes are not seen through another test's fixture.
class TimelineTables : public ::testing::Test
{
protected:
    // Returns what runCommand reports for the tool. Each call overwrites out.txt and err.txt, so a
    // test must read them before its next run.
    int run(const std::string& arguments)
    {
        return runCommand((binDir() / "tennis-data").string() + " " + arguments + " >" +
                          Dir.file("out.txt") + " 2>" + Dir.file("err.txt"));
    }
    void writeText(const std::string& name, const std::string& text)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool is started on it.
        std::ofstream(Dir.file(name)) << text;
    }
    std::vector<std::uint8_t> readBytes(const std::string& name)
    {
        // A file that could not be opened gives an empty vector, so a missing output shows up as a
        // size or content mismatch.
        std::ifstream in(Dir.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every clip in order, clip i on frames 10i to 10i + 8 with its key at +3.
    static std::string clipText(int skip = -1, int swapWith = -1)
    {
        // Works on a copy of the names, so a swap changes the text alone. A skipped clip loses its
        // line while the later clips keep their own frame numbers.
        std::vector<std::string> names(writers::player::ClipNames,
                                       writers::player::ClipNames + writers::player::ClipCount);
        if (swapWith >= 0)
            std::swap(names[0], names[static_cast<std::size_t>(swapWith)]);
        std::ostringstream text;
        text << "# clips\n";
        for (int i = 0; i < writers::player::ClipCount; ++i)
            if (i != skip)
                text << names[static_cast<std::size_t>(i)] << " " << 10 * i << " " << 10 * i + 8
                     << " " << 10 * i + 3 << "\n";
        return text.str();
    }
    testsupport::TempDir Dir;
};

TEST_F(TimelineTables, ClipTableWrittenAndPrinted)
{
    writeText("clips.txt", clipText());
    ASSERT_EQ(run("animclip " + Dir.file("clips.txt") + " " + Dir.file("animclip.bin")), 0)
        << readTextFile(Dir.file("err.txt"));
    const std::vector<std::uint8_t> bytes = readBytes("animclip.bin");
    // Six bytes a clip, three 16-bit values, make 750 bytes for 125 clips.
    ASSERT_EQ(bytes.size(), 750u);
    // Clip 1: frames 10, 18 and 13, little-endian.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 6, bytes.begin() + 12),
              (std::vector<std::uint8_t>{10, 0, 18, 0, 13, 0}));

    ASSERT_EQ(run("animclip " + Dir.file("animclip.bin")), 0);
    const std::string out = readTextFile(Dir.file("out.txt"));
    EXPECT_NE(out.find("PREPARE_FOR_SERVING_BACKHAND"), std::string::npos);
    // Frames print as milliseconds at 30 a second: 10, 18 and 13 become 333, 600 and 433.
    EXPECT_NE(out.find(" 333     600     433 ms"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("EXP_WIN_APP"), std::string::npos);
}

TEST_F(TimelineTables, ClipTableTextWithMissingExtraOrMisorderedNamesIsRefused)
{
    // In order: clip 7 left out, the names of clips 0 and 3 exchanged, and one line too many after
    // a full table.
    const std::string cases[] = {clipText(7), clipText(-1, 3),
                                 clipText() + "EXTRA_CLIP 2000 2010 2005\n"};
    for (const std::string& text : cases)
    {
        writeText("bad.txt", text);
        EXPECT_NE(run("animclip " + Dir.file("bad.txt") + " " + Dir.file("bad.bin")), 0);
        EXPECT_FALSE(readTextFile(Dir.file("err.txt")).empty());
    }
}

TEST_F(TimelineTables, ShadowTableWrittenAndPrinted)
{
    writeText("frames.txt", "# atlas cell\n0 0\n1 1\n5 255\n63 1023\n");
    ASSERT_EQ(run("shadowifl " + Dir.file("frames.txt") + " " + Dir.file("ShadowIFL.bin")), 0)
        << readTextFile(Dir.file("err.txt"));
    // Each entry is a little-endian 16-bit word with the atlas in the top six bits and the cell in
    // the low ten: 5 and 255 give 5 * 1024 + 255 = 0x14FF, stored as FF 14.
    EXPECT_EQ(readBytes("ShadowIFL.bin"),
              (std::vector<std::uint8_t>{0, 0, 0x01, 0x04, 0xFF, 0x14, 0xFF, 0xFF}));
    ASSERT_EQ(run("shadowifl " + Dir.file("ShadowIFL.bin")), 0);
    EXPECT_EQ(readTextFile(Dir.file("out.txt")), "0 0 0\n1 1 1\n2 5 255\n3 63 1023\n");
}

TEST(ShadowTableText, BadLinesAndOversizeTablesAreRefused)
{
    std::vector<std::uint16_t> entries;
    std::string error;
    // One value, atlas 64, cell 1024, a negative atlas, three values and non-numbers: 63 and 1023
    // are the largest that fit in six and ten bits.
    for (const char* text : {"1\n", "64 0\n", "0 1024\n", "-1 3\n", "0 1 2\n", "a b\n"})
    {
        EXPECT_FALSE(writers::player::parseShadowTable(text, entries, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << text;
    }
    std::string many;
    // The <= makes one line more than the table may hold.
    for (std::size_t i = 0; i <= writers::player::MaxShadowTableEntries; ++i)
        many += "0 1\n";
    EXPECT_FALSE(writers::player::parseShadowTable(many, entries, error));
    EXPECT_FALSE(writers::player::decodeShadowTable(
        std::vector<std::uint8_t>(2 * (writers::player::MaxShadowTableEntries + 1)), entries,
        error));
    // Three bytes cannot be split into 16-bit entries.
    EXPECT_FALSE(writers::player::decodeShadowTable({1, 2, 3}, entries, error));
}

} // namespace
