// The data tool's record verb: `record make` writes the bytes the game's
// record reader takes, `record dump` prints them as a source that makes the
// same bytes again; bad sources and short files fail with a message.
#include "DataTool.h"
#include "RecordWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

using datatool::readText;

// Runs the data tool as a separate process and judges it by its exit status, its messages and the
// files it leaves. A test writes a JSON source into a temporary folder, has `record make` turn it
// into a binary record, and reads that record back through `record dump` or the writer library.
// The records carry .json names but hold raw bytes, so they are compared as strings of bytes. Each
// helper stream is a temporary that closes at the end of its statement, which puts the source on
// disk before the tool starts.
int run(const std::string& arguments)
{
    return testsupport::runCommand(datatool::tool() + " " + arguments);
}

// Builds a signed 32-bit value from four bytes, lowest first. The cast to unsigned char keeps a
// byte such as 0xFA from being sign-extended over the higher bits: FA FF FF FF gives 0xFFFFFFFA,
// which is -6. The offset is not checked, so callers first make sure that the string is long
// enough.
std::int32_t wordAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                << (8 * i);
    return static_cast<std::int32_t>(word);
}

TEST(RecordVerb, LayoutFieldsLandAtTheirOffsetsAndDumpRemakesTheBytes)
{
    testsupport::TempDir dir;
    // The first element counts 1 to 14 through its fields, with -6 in place of 6, so a misplaced
    // field shows up as a wrong number. The others leave fields out, and the block comment shows
    // that a source may carry comments.
    std::ofstream(dir.file("layout.txt")) << R"({"kind": "KEYBOARDLAYOUT_LITE", "elements": [
        {"anchor0": [1, 2], "shape": 3, "rect0": [4, 5, -6, 7], "rect1": [8, 9, 10, 11],
         "anchor1": [12, 13], "id": 14},
        {"id": 3}, {}, /* the pause button */ {"rect0": [440, 0, 40, 40], "id": 4}]})";
    ASSERT_EQ(run("record make KEYBOARDLAYOUT_LITE " + dir.file("layout.txt") + " " +
                  dir.file("layout.json")),
              0);
    const std::string bytes = readText(dir.file("layout.json"));
    // Four elements of 14 words of 4 bytes: 4 * 56 = 224. This has to stop the test on failure,
    // because the reads below index the string without a check.
    ASSERT_EQ(bytes.size(), 224u);
    // Word n holds n + 1. Word 5 is the third number of "rect0", the negative one.
    for (std::size_t field = 0; field < 14; ++field)
        EXPECT_EQ(wordAt(bytes, 4 * field), field == 5 ? -6 : static_cast<int>(field) + 1) << field;
    // Elements start at 0, 56, 112 and 168. Within each, "rect0" begins at word 3, byte 12, and
    // "id" is word 13, byte 52. Fields or whole elements left out of the source read as 0.
    EXPECT_EQ(wordAt(bytes, 56 + 52), 3);
    EXPECT_EQ(wordAt(bytes, 112), 0);
    EXPECT_EQ(wordAt(bytes, 168 + 12), 440);
    EXPECT_EQ(wordAt(bytes, 168 + 52), 4);

    ASSERT_EQ(run("record dump KEYBOARDLAYOUT_LITE " + dir.file("layout.json") + " > " +
                  dir.file("dump.txt")),
              0);
    // The dump is fed back as a source, so its text must stay within what `record make` accepts.
    ASSERT_EQ(run("record make KEYBOARDLAYOUT_LITE " + dir.file("dump.txt") + " " +
                  dir.file("again.json")),
              0);
    EXPECT_EQ(readText(dir.file("again.json")), bytes);
}

TEST(RecordVerb, EveryKindRoundTripsThroughTheReader)
{
    struct Case
    {
        const char* kind;
        const char* source;
        std::size_t size;
    };
    // The sizes are those of the whole record: three values make 12 bytes and five make 20, while
    // FIELD takes 32 bytes although its source names only three fields.
    const Case cases[] = {
        {"FIELD", R"({"groundWidth": 18.5, "serviceLineDistance": 6.4, "courtLength": 23.77})", 32},
        {"MAINMENU", R"({"values": [1, -2, 3]})", 12},
        {"IGM", R"({"values": [4, 5, 6]})", 12},
        {"SPLASH", R"({"values": [1, 2, 3, 4, 5]})", 20},
    };
    for (const Case& c : cases)
    {
        // A new folder for each kind, so no output of an earlier kind can stand in for a missing
        // one.
        testsupport::TempDir dir;
        std::ofstream(dir.file("src.txt")) << c.source;
        ASSERT_EQ(run(std::string("record make ") + c.kind + " " + dir.file("src.txt") + " " +
                      dir.file("out.json")),
                  0)
            << c.kind;
        EXPECT_EQ(readText(dir.file("out.json")).size(), c.size) << c.kind;
        ASSERT_EQ(run(std::string("record dump ") + c.kind + " " + dir.file("out.json") + " > " +
                      dir.file("dump.txt")),
                  0);
        ASSERT_EQ(run(std::string("record make ") + c.kind + " " + dir.file("dump.txt") + " " +
                      dir.file("again.json")),
                  0);
        EXPECT_EQ(readText(dir.file("again.json")), readText(dir.file("out.json"))) << c.kind;
    }
    testsupport::TempDir dir;
    std::ofstream(dir.file("src.txt")) << R"({"serviceLineDistance": 6.4})";
    ASSERT_EQ(run("record make FIELD " + dir.file("src.txt") + " " + dir.file("out.json")), 0);
    ASSERT_EQ(run("record dump FIELD " + dir.file("out.json") + " > " + dir.file("dump.txt")), 0);
    // Equal bytes after a round trip do not show how the dump spells a field, so this looks at the
    // text itself.
    EXPECT_NE(readText(dir.file("dump.txt")).find("\"serviceLineDistance\": 6.4"),
              std::string::npos);
}

TEST(RecordVerb, BadSourcesAndShortFilesFail)
{
    testsupport::TempDir dir;
    struct Case
    {
        const char* kind;
        const char* source;
        const char* message;
    };
    // An empty message is found in any text, so the unclosed "{" is judged by its exit status
    // alone. 3000000000 is whole but above 2147483647, the largest signed 32-bit value, and gets
    // the same message as 1.5.
    const Case cases[] = {
        {"NOPE", "{}", "unknown record kind"},
        {"IGM", "{", ""},
        {"IGM", R"({"values": [1, 2]})", "takes 3"},
        {"IGM", R"({"values": [1.5, 2, 3]})", "whole numbers"},
        {"IGM", R"({"values": [1, 2, 3], "extra": 1})", "no field 'extra'"},
        {"IGM", R"({"kind": "SPLASH", "values": [1, 2, 3]})", "another kind"},
        {"KEYBOARDLAYOUT_LITE", R"({"elements": [{}, {}, {}]})", "4 element"},
        {"KEYBOARDLAYOUT_LITE", R"({"elements": [{}, {}, {}, {"id": 3000000000}]})",
         "whole numbers"},
        {"KEYBOARDLAYOUT_LITE", R"({"id": 1})", "\"elements\""},
    };
    for (const Case& c : cases)
    {
        std::ofstream(dir.file("src.txt"), std::ios::trunc) << c.source;
        EXPECT_NE(run(std::string("record make ") + c.kind + " " + dir.file("src.txt") + " " +
                      dir.file("out.json") + " 2> " + dir.file("err.txt")),
                  0)
            << c.source;
        EXPECT_NE(readText(dir.file("err.txt")).find(c.message), std::string::npos)
            << c.source << ": " << readText(dir.file("err.txt"));
    }
    // 200 bytes fall short of the 224 that four elements need, and the message has to name the
    // file.
    std::ofstream(dir.file("short.json"), std::ios::binary) << std::string(200, '\0');
    EXPECT_NE(run("record dump KEYBOARDLAYOUT_LITE " + dir.file("short.json") + " 2> " +
                  dir.file("err.txt")),
              0);
    EXPECT_NE(readText(dir.file("err.txt")).find("short.json"), std::string::npos);
}

// A path that is no record file is said for what it is, as the other verbs
// say it, instead of holding "no record".
TEST(RecordVerb, DumpSaysWhatAPathThatIsNoFileIs)
{
    testsupport::TempDir dir;
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test. The tool has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The link is followed to find the kind, but the message keeps the path the user gave.
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("link"));
    std::filesystem::create_directory(dir.file("folder"));
    const struct
    {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.file("fifo"), "'" + dir.file("fifo") + "' is a pipe, not a regular file"},
        {dir.file("link"), "'" + dir.file("link") + "' is a pipe, not a regular file"},
        {"/dev/null", "'/dev/null' is a device, not a regular file"},
        {dir.file("folder"), "'" + dir.file("folder") + "' is a folder, not a file"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(run("record dump IGM " + c.path + " 2> " + dir.file("err.txt")), 1) << c.path;
        const std::string err = readText(dir.file("err.txt"));
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find("holds no"), std::string::npos) << err;
    }
}

TEST(RecordVerb, BundleMakesTheControlsLayoutFromItsSource)
{
    const writers::RecordFormat* format = writers::findRecordFormat("KEYBOARDLAYOUT_LITE");
    ASSERT_NE(format, nullptr);
    testsupport::TempDir dir;
    ASSERT_EQ(run("record make KEYBOARDLAYOUT_LITE " +
                  (testsupport::sourceDir() / "data/records/KeyboardLayout_Lite.json").string() +
                  " " + dir.file("layout.json")),
              0);
    const std::string text = readText(dir.file("layout.json"));
    std::vector<writers::RecordValues> elements;
    std::string error;
    // Decoding here rather than through `record dump` gives the fields by name as numbers.
    ASSERT_TRUE(writers::decodeRecord(*format, std::vector<unsigned char>(text.begin(), text.end()),
                                      elements, error))
        << error;
    // The pad's centre is its home, the middle of the band y 228 to 262.
    const std::vector<double>& pad = elements[0]["rect0"];
    EXPECT_EQ(elements[0]["id"][0], 1);
    // (2x + w) / 2 is the centre x + w / 2, and floor settles an odd width: x 10 and w 35 give
    // 27.5, so 27.
    EXPECT_EQ(std::floor((2 * pad[0] + pad[2]) / 2), elements[0]["anchor0"][0]);
    EXPECT_EQ(std::floor((2 * pad[1] + pad[3]) / 2), 245);
    EXPECT_EQ(elements[1]["id"][0], 3);
    EXPECT_EQ(elements[3]["id"][0], 4);
}

} // namespace
