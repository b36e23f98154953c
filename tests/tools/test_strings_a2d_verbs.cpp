// The data tool's string-table and A2D verbs: what `make` writes, `dump`
// prints back; bad input gives a message and a non-zero exit.
#include "A2DWriter.h"
#include "DataTool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using datatool::readText;
using datatool::tool;

// Writes sources to disk, runs the string-table and A2D verbs on them, and checks the dumps, the
// raw bytes and the exit statuses. Binary mode keeps line ends and odd bytes exactly as given,
// which the CRLF and broken-input cases rely on. The stream is a temporary, so the file is closed
// when the function returns and the tool can read it.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(StringsVerb, DumpPrintsBackTheSourceLines)
{
    testsupport::TempDir dir;
    writeText(dir.file("menu.txt"), "Play\r\n\nZweite\\nZeile \\\\ Ende\nサーブ\n");
    ASSERT_EQ(testsupport::runCommand(tool() + " strings make " + dir.file("menu.txt") + " " +
                                      dir.file("STR_Menu.EN.bin")),
              0);
    ASSERT_EQ(testsupport::runCommand(tool() + " strings dump " + dir.file("STR_Menu.EN.bin") +
                                      " > " + dir.file("dump.txt")),
              0);
    EXPECT_EQ(readText(dir.file("dump.txt")),
              "0\tPlay\n1\t\n2\tZweite\\nZeile \\\\ Ende\n3\tサーブ\n");
    // Four records after the header: 8, 0, 38 and 6 bytes of text.
    EXPECT_EQ(readText(dir.file("STR_Menu.EN.bin")).size(), 2u + 4 * 2 + 8 + 0 + 38 + 6);
}

TEST(A2DVerb, BinaryAndJsonFormsDumpAlike)
{
    testsupport::TempDir dir;
    writers::A2DClip clip;
    clip.TimeRange = 20.0f;
    // The fractions are exact in binary, so both forms can give back the same digits. The scales
    // and colours differ enough to show values that have changed places.
    clip.root.keys = {{0.0f, 1, 5.5f, -3.0f, 45.0f, 1.0f, 2.0f, 0.5f, 1.0f, 0.25f, 1.0f, 2, -1}};
    clip.children.resize(1);
    writeText(dir.file("src.json"), writers::encodeA2DJson(clip));
    const std::string make = tool() + " a2d make " + dir.file("src.json") + " ";
    ASSERT_EQ(testsupport::runCommand(make + dir.file("A2D_Bin.json")), 0);
    ASSERT_EQ(testsupport::runCommand(make + dir.file("A2D_Text.json") + " --json"), 0);
    // Both outputs are named .json, so the name does not tell the forms apart. The binary one
    // starts with 0xFF, a byte that JSON text in UTF-8 cannot contain.
    EXPECT_EQ(static_cast<unsigned char>(readText(dir.file("A2D_Bin.json"))[0]), 0xFFu);
    // With --json the tool gives back the writer's own text, byte for byte.
    EXPECT_EQ(readText(dir.file("A2D_Text.json")), readText(dir.file("src.json")));

    for (const char* name : {"A2D_Bin.json", "A2D_Text.json"})
        ASSERT_EQ(testsupport::runCommand(tool() + " a2d dump " + dir.file(name) + " > " +
                                          dir.file(std::string(name) + ".txt")),
                  0);
    const std::string dump = readText(dir.file("A2D_Bin.json.txt"));
    EXPECT_EQ(dump, readText(dir.file("A2D_Text.json.txt")));
    EXPECT_NE(dump.find("TimeRange 20 ticks, 1 child channels"), std::string::npos) << dump;
    EXPECT_NE(dump.find("at (5.5, -3) rot 45 scale (1, 2) argb (0.5, 1, 0.25, 1) text 2"),
              std::string::npos)
        << dump;
}

TEST(StringsAndA2DVerbs, BadInputFailsWithAMessage)
{
    testsupport::TempDir dir;
    // 0xC3 needs a continuation byte after it, and 0x28 is a plain "(".
    writeText(dir.file("bad-utf8.txt"), "ok\n\xC3\x28\n");
    writeText(dir.file("bad-escape.txt"), "a\\t\n");
    writeText(dir.file("long.txt"), std::string(2048, 'x'));
    // A single byte, less than the two-byte header of a string table.
    writeText(dir.file("short.bin"), "\x01");
    writeText(dir.file("typed.json"), R"({"TimeRange": "long"})");
    writeText(dir.file("broken.json"), R"({"TimeRange": )");
    // Starts with 0xFF bytes as the binary form does, then ends after seven bytes, in the middle
    // of a four-byte value.
    writeText(dir.file("cut.bin"), std::string(4, '\xFF') + std::string(3, '\0'));
    const struct
    {
        std::string args;
        int exitCode;
    } cases[] = {
        {"strings make " + dir.file("bad-utf8.txt") + " " + dir.file("o.bin"), 1},
        {"strings make " + dir.file("bad-escape.txt") + " " + dir.file("o.bin"), 1},
        {"strings make " + dir.file("long.txt") + " " + dir.file("o.bin"), 1},
        {"strings make " + dir.file("missing.txt") + " " + dir.file("o.bin"), 1},
        {"strings dump " + dir.file("short.bin"), 1},
        {"strings dump", 2},
        {"a2d make " + dir.file("typed.json") + " " + dir.file("o.json"), 1},
        {"a2d make " + dir.file("broken.json") + " " + dir.file("o.json"), 1},
        {"a2d dump " + dir.file("cut.bin"), 1},
        {"a2d make " + dir.file("typed.json") + " " + dir.file("o.json") + " --xml", 2},
        {"a2d", 2},
    };
    for (const auto& c : cases)
    {
        const std::string errors = dir.file("errors.txt");
        // Standard output is thrown away, so the message has to arrive on standard error to count.
        EXPECT_EQ(testsupport::runCommand(tool() + " " + c.args + " >/dev/null 2>" + errors),
                  c.exitCode)
            << c.args;
        EXPECT_FALSE(readText(errors).empty()) << c.args;
    }
    // The failing `strings make` cases share this output path, so none of them may leave a file
    // behind.
    EXPECT_FALSE(std::ifstream(dir.file("o.bin")).good());
}

} // namespace
