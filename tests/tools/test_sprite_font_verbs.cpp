// The data tool's sprite and sprite-font verbs: `sprite make` writes what
// `sprite dump` reads back through the engine; the character list and the
// sprite font come out as the game reads them; bad input gives a message and
// a non-zero exit.
#include "DataTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using datatool::readText;

// Has the tool make sprites, character lists and sprite fonts in a temporary folder, then checks
// the dumped text or the raw bytes. `sprite dump` takes a name inside a mounted folder, not a
// path, so the tests mount the temporary folder itself. The font test is a chain: the character
// list it makes first is the input of the sprite font, whose dump is then checked.
int run(const std::string& arguments)
{
    return testsupport::runCommand(datatool::tool() + " " + arguments);
}

TEST(SpriteVerb, DumpPrintsTheTablesThatMakeWrote)
{
    testsupport::TempDir dir;
    // 261 is 256 + 5 and does not fit a byte: the dump shows the source's flags 1 as 0x41, with
    // 0x40 added for the 256. The sprite has only two modules, so `sprite make` does not hold that
    // number against the list. Flag 16 makes an entry refer to a frame, which is why [0, 5, 5, 16]
    // prints as "frame 0".
    std::ofstream(dir.file("menu.json")) << R"({"header": 3,
               "texture": {"width": 40, "height": 20,
                           "fill": [{"rect": [0, 0, 10, 10], "argb": "FFFF0000"}]},
               "modules": [[0, 0, 10, 10], [10, 0, 10, 10]],
               "frames": [[[0, 0, 0, 0], [261, 10, -2, 1]], [[0, 5, 5, 16]]],
               "animations": [[[1, 2, 3, 4, 1]]]})";
    ASSERT_EQ(run("sprite make " + dir.file("menu.json") + " " + dir.file("menu.bsprite")), 0);
    // The texture is written beside the sprite under the same base name.
    EXPECT_TRUE(std::filesystem::exists(dir.file("menu.bmp")));
    ASSERT_EQ(run("sprite dump menu.bsprite --mount " + dir.path().string() + " > " +
                  dir.file("dump.txt") + " 2>/dev/null"),
              0);
    const std::string dump = readText(dir.file("dump.txt"));
    // The 40x20 texture comes out as 64x32, each side raised to the next power of two. The newline
    // in each string pins the end of the line, so a longer number cannot match.
    for (const char* line :
         {"texture 64x32\n", "modules 2\n", "  module 1: x 10 y 0 w 10 h 10\n",
          "    1: module 261 at 10,-2 flags 0x41\n", "    0: frame 0 at 5,5 flags 0x10\n",
          "    0: frame 1 ticks 2 at 3,4 flags 0x01\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "in\n" << dump;
}

TEST(SpriteVerb, BadInputFailsWithAMessage)
{
    testsupport::TempDir dir;
    struct Case
    {
        const char* json;
        const char* message;
    };
    // The empty message matches any output, so the broken JSON is judged by its exit status alone.
    const Case cases[] = {
        {"{", ""},
        {R"({"modules": []})", "texture"},
        {R"({"texture": {"width": 4, "height": 4}, "modules": [[0, 0, 70000, 1]]})", "module"},
        {R"({"texture": {"width": 4, "height": 4}, "frames": [[[1024, 0, 0, 0]]]})",
         "frame-module"},
        {R"({"texture": {"width": 4, "height": 4, "fill": [{"rect": [0, 0, 1, 1]}]}})", "argb"},
    };
    for (const Case& c : cases)
    {
        std::ofstream(dir.file("bad.json"), std::ios::trunc) << c.json;
        EXPECT_EQ(run("sprite make " + dir.file("bad.json") + " " + dir.file("bad.bsprite") +
                      " 2> " + dir.file("error.txt")),
                  1)
            << c.json;
        EXPECT_NE(readText(dir.file("error.txt")).find(c.message), std::string::npos) << c.json;
    }
    EXPECT_EQ(run("sprite dump missing.bsprite --mount " + dir.path().string() + " 2>/dev/null"),
              1);
    // A missing argument is a usage error with status 2, while a sprite that cannot be found gives
    // 1.
    EXPECT_EQ(run("sprite make only-one-argument 2>/dev/null"), 2);
}

TEST(FontVerb, CharacterListAndSpriteFont)
{
    testsupport::TempDir dir;
    // The two texts share a and b. Each character is listed once, in the order it first appears:
    // a, b, é.
    ASSERT_EQ(run("font chartable " + dir.file("charTable.txt") + " 'ab' 'ba\xC3\xA9'"), 0);
    // A byte order mark and three UTF-16 units, low byte first: 2 + 3 * 2 = 8 bytes. The length is
    // given because the text contains zero bytes, and the literal is split because the escape \xFE
    // would otherwise take in the "a" as another hex digit.
    EXPECT_EQ(readText(dir.file("charTable.txt")), std::string("\xFF\xFE"
                                                               "a\0b\0\xE9\0",
                                                               8));
    // Needs the Liberation fonts installed at this path; without them the test stops here.
    ASSERT_EQ(run("font sprite /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "
                  "16 " +
                  dir.file("charTable.txt") + " " + dir.file("bigblue.bsprite")),
              0);
    ASSERT_EQ(run("sprite dump bigblue.bsprite --mount " + dir.path().string() + " > " +
                  dir.file("dump.txt") + " 2>/dev/null"),
              0);
    const std::string dump = readText(dir.file("dump.txt"));
    // One module for each of the three characters, so the byte order mark is not counted as one.
    EXPECT_NE(dump.find("modules 3\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("frame 0: 3 frame-modules from 0\n"), std::string::npos) << dump;

    // 0xC3 opens a two-byte UTF-8 character whose second byte is missing.
    EXPECT_EQ(run("font chartable " + dir.file("x.txt") + " '\xC3' 2>/dev/null"), 1);
    EXPECT_EQ(run("font sprite /nonexistent.ttf 16 " + dir.file("charTable.txt") + " " +
                  dir.file("x.bsprite") + " 2>/dev/null"),
              1);
    EXPECT_EQ(run("font sprite /nonexistent.ttf big " + dir.file("charTable.txt") + " " +
                  dir.file("x.bsprite") + " 2>/dev/null"),
              1);
}

} // namespace
