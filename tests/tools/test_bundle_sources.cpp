// The bundle's readable sources through the data tool: sheet descriptions
// drawn, packed and placed by `sprite make`; text tables with explicit
// indices and the clip list read by `bundle`, which refuses what the game
// could not read back.
#include "DataTool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Runs `sprite make` and `bundle` on small sources written by the tests and checks what comes out.
// Sheet tests write a JSON description, then look at the dump of the sprite and at the pixels of
// the BMP made beside it. Bundle tests change a data folder in a temporary directory, bundle it,
// and read files back out of the resulting archives with `cat`. Bad sources must end with status 1
// and a message that contains a given phrase. The world map tests sort pixels into sea and land by
// colour.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The arguments go into a shell command line as they are, which is why callers can add
// redirections such as `2> file` to them.
int run(const std::string& arguments)
{
    return testsupport::runCommand((testsupport::binDir() / "tennis-data").string() + " " +
                                   arguments);
}

// The 0xAARRGGBB pixel of a 32-bit BMP (rows stored bottom-up).
std::uint32_t bmpPixel(const std::string& bmp, int x, int y)
{
    // Reads four bytes, lowest first. The cast to unsigned char matters where char is signed: 0xFF
    // would otherwise widen to 0xFFFFFFFF and spoil the higher bytes.
    const auto u32 = [&](std::size_t at)
    {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
    };
    // The BMP header keeps the start of the pixel data at byte 10, the width at 18 and the height
    // at 22.
    const std::uint32_t offset = u32(10);
    const auto width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
    // Row 0 of the picture is the last one in the file. In a 64x16 sheet, pixel (27, 5) is in
    // stored row 10, so it starts (10 * 64 + 27) * 4 = 2668 bytes after the offset. Rows of
    // four-byte pixels need no padding.
    const std::size_t at = offset + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return u32(at); // blue, green, red, alpha bytes
}

TEST(SheetVerb, DrawsPacksAndPlacesTheModules)
{
    testsupport::TempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool opens it. The first frame takes index 0 and the next asks for 3, so
    // four frames are expected; an animation at index 2 likewise makes three.
    std::ofstream(dir.file("menu.json")) << R"({"sheet": {"width": 64},
        "modules": [
          {"size": [10, 10], "draw": [{"op": "box", "rect": [0, 0, 10, 10], "argb": "FFFF0000"}]},
          {"size": [20, 12], "draw": [{"op": "disc", "centre": [10, 6], "radius": 5,
                                       "top": "FF0000FF", "bottom": "FF0000FF"}]}],
        "frames": [[[0, -5, -5, 0]], {"index": 3, "pieces": [[1, 0, 0, 0], [3, 4, 4, 16]]}],
        "animations": [{"index": 2, "steps": [[3, 1, 0, 0, 0]]}]})";
    ASSERT_EQ(run("sprite make " + dir.file("menu.json") + " " + dir.file("menu.bsprite")), 0);
    ASSERT_EQ(run("sprite dump menu.bsprite --mount " + dir.path().string() + " > " +
                  dir.file("dump.txt") + " 2>/dev/null"),
              0);
    // The 20-wide module starts at x 0 and the 10-wide one at x 22, two pixels after it ends. The
    // piece with flags 16 (0x10) is listed as a frame, not as a module.
    const std::string dump = readText(dir.file("dump.txt"));
    // The taller module is packed first; skipped frames are empty and
    // skipped animations show frame 0.
    for (const char* line :
         {"texture 64x16\n", "  module 0: x 22 y 0 w 10 h 10\n", "  module 1: x 0 y 0 w 20 h 12\n",
          "frames 4\n", "  frame 1: 0 frame-modules", "  frame 3: 2 frame-modules",
          "    1: frame 3 at 4,4 flags 0x10\n", "animations 3\n",
          "  animation 0: 1 steps\n    0: frame 0 ticks 0", "    0: frame 3 ticks 1 at 0,0"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "in\n" << dump;

    // Sheet positions are the module's corner plus a place inside it: (27, 5) is (5, 5) in the box
    // module at x 22. The disc module is at the corner, so (10, 6) is its centre, while (1, 1) is
    // more than 10 pixels away, beyond the radius of 5. Column 40 is past the box module, which
    // ends at 32.
    const std::string bmp = readText(dir.file("menu.bmp"));
    EXPECT_EQ(bmpPixel(bmp, 27, 5), 0xFFFF0000u) << "the box inside its module";
    EXPECT_EQ(bmpPixel(bmp, 10, 6), 0xFF0000FFu) << "the disc's centre";
    EXPECT_EQ(bmpPixel(bmp, 1, 1) >> 24, 0u) << "outside the disc";
    EXPECT_EQ(bmpPixel(bmp, 40, 5), 0u) << "between modules";
}

TEST(SheetVerb, BadSheetsFailWithAMessage)
{
    testsupport::TempDir dir;
    const char* box = R"({"size": [4, 4], "draw": [{"op": "box", "rect": [0, 0, 4, 4]}]})";
    // A valid list of one module, shared by the later cases so that each of them fails for its own
    // mistake. With module 0 alone, a piece that names module 1 is out of range.
    const std::string one = std::string(R"("modules": [)") + box + "]";
    // Each case pairs a description with a phrase its message must contain. In the last one the
    // first frame has already taken index 0, so asking for 0 again breaks the rising order.
    const std::string cases[][2] = {
        {R"({"sheet": {"width": 100}, "frames": [[]]})", "power of two"},
        {R"({"sheet": {"width": 8}, "modules": [{"size": [8, 8]}], "frames": [[]]})",
         "does not fit"},
        {R"({"sheet": {"width": 8}, "modules": [{"size": [2, 2], "draw": [{"op": "star"}]}],
             "frames": [[]]})",
         "unknown drawing"},
        {R"({"sheet": {"width": 8}, "modules": [{"size": [2, 2], "draw":
             [{"op": "box", "rect": [0, 0, 2, 2], "argb": "red"}]}], "frames": [[]]})",
         "AARRGGBB"},
        {R"({"sheet": {"width": 8}, )" + one + R"(, "frames": [[[1, 0, 0, 0]]]})",
         "a piece's module"},
        {R"({"sheet": {"width": 8}, )" + one + "}", "at least one frame"},
        {R"({"sheet": {"width": 8}, )" + one +
             R"(, "frames": [[]], "animations": [[[1, 0, 0, 0, 0]]]})",
         "a step's frame"},
        {R"({"sheet": {"width": 8}, )" + one + R"(, "frames": [[], {"index": 0, "pieces": []}]})",
         "in order"},
    };
    for (const auto& [json, message] : cases)
    {
        std::ofstream(dir.file("bad.json"), std::ios::trunc) << json;
        EXPECT_EQ(run("sprite make " + dir.file("bad.json") + " " + dir.file("bad.bsprite") +
                      " 2> " + dir.file("error.txt")),
                  1)
            << json;
        EXPECT_NE(readText(dir.file("error.txt")).find(message), std::string::npos)
            << json << "\n"
            << readText(dir.file("error.txt"));
    }
}

class BundleSources : public testing::Test
{
protected:
    void SetUp() override { datatool::copyDataFolder(dir.file("data")); }
    // Empties the strings folder first, so the named table is the only one bundled. Otherwise a
    // refused table from one case would still be there in the next, and the character list would
    // hold characters of other tables.
    void writeTable(const std::string& name, const std::string& text)
    {
        std::filesystem::remove_all(dir.file("data/strings"));
        std::filesystem::create_directories(dir.file("data/strings"));
        std::ofstream(dir.file("data/strings/" + name), std::ios::binary) << text;
    }
    int bundle()
    {
        return run("bundle " + dir.file("data") + " " + dir.file("out") + " 2> " +
                   dir.file("error.txt"));
    }
    testsupport::TempDir dir;
};

// Indices come out of order and with gaps; the dump must list 0 to 5 in order, with empty texts at
// 0, 2 and 4. The comment and the blank line take no index. The 2047 letters are the longest text
// the tests expect to be accepted, as 2048 is refused further down.
TEST_F(BundleSources, ATableKeepsItsIndicesAndEscapes)
{
    writeTable("STR_Test.JP.txt", "# a comment\n3\tb\\\\c\\nd\n1\t^Hone^h|\xE4\xB8\x80\n\n5\t" +
                                      std::string(2047, 'x') + "\n");
    ASSERT_EQ(bundle(), 0) << readText(dir.file("error.txt"));
    ASSERT_EQ(run("cat STR_Test.JP.bin --mount " + dir.file("out/strings.pak") + " > " +
                  dir.file("table.bin")),
              0);
    ASSERT_EQ(run("strings dump " + dir.file("table.bin") + " > " + dir.file("dump.txt")), 0);
    EXPECT_EQ(readText(dir.file("dump.txt")), "0\t\n1\t^Hone^h|\xE4\xB8\x80\n2\t\n3\tb\\\\c\\nd\n"
                                              "4\t\n5\t" +
                                                  std::string(2047, 'x') + "\n");
    // The fonts' character list holds the table's characters after ASCII.
    ASSERT_EQ(run("cat charTable.txt --mount " + dir.file("out/sprites.pak") + " > " +
                  dir.file("chars.txt")),
              0);
    const std::string list = readText(dir.file("chars.txt"));
    // Two bytes a character: after two leading bytes come the box, the 95 printable ASCII
    // characters and one kanji, 196 bytes in all. Every other character of the table is ASCII and
    // adds nothing.
    ASSERT_EQ(list.size(), 2u + 2u * (1 + 95 + 1));
    EXPECT_EQ(list.substr(2, 2), std::string("\xA1\x25")) << "the box first";
    // The length is given because the second byte is zero, which would end a plain C string early.
    EXPECT_EQ(list.substr(4, 2), std::string(" \0", 2));
    EXPECT_EQ(list.substr(list.size() - 2), std::string("\x00\x4E", 2)) << "then the kanji";
}

TEST_F(BundleSources, TablesTheGameCouldNotReadAreRefused)
{
    // Each row is a file name, its text and a phrase of the expected message. `\\` and `\n` are
    // accepted in the test above, while `\t` is refused here. 0xC3 alone is the first byte of a
    // two-byte UTF-8 sequence that never ends. U+25A1 is the box that the character list puts
    // first, and a table may not use it.
    const std::string cases[][3] = {
        {"STR_Test.EN.txt", "1\ta\n2\tb\n1\tc\n", "line 3: index 1 is given twice"},
        {"STR_Test.EN.txt", "329\tnever shown\n", "always reads as empty"},
        {"STR_Test.EN.txt", "369\tnever shown\n", "always reads as empty"},
        {"STR_Test.EN.txt", "0\t" + std::string(2048, 'x') + "\n", "2048"},
        {"STR_Test.EN.txt", "0\ta\\tb\n", "backslash"},
        {"STR_Test.EN.txt", "0\t\xC3\n", "UTF-8"},
        {"STR_Test.EN.txt", "zero\ta\n", "an index"},
        {"STR_Test.EN.txt", "0 a\n", "a tab"},
        {"STR_Test.XX.txt", "0\ta\n", "LANG"},
        {"STR_Test.EN.txt", "0\t\xE2\x96\xA1\n", "U+25A1"},
    };
    for (const auto& [name, text, message] : cases)
    {
        writeTable(name, text);
        EXPECT_EQ(bundle(), 1) << text;
        EXPECT_NE(readText(dir.file("error.txt")).find(message), std::string::npos)
            << text << "\n"
            << readText(dir.file("error.txt"));
    }
}

// The refusal must name the clip. The second half lists the same name under a known family and
// succeeds, so neither the name nor the folder caused the failure.
TEST_F(BundleSources, ClipsOfAnUnknownFamilyAreRefused)
{
    std::filesystem::create_directories(dir.file("data/a2d"));
    std::ofstream(dir.file("data/a2d/clips.json"))
        << R"({"clips": [{"name": "A2D_Spin.json", "family": "spin"}]})";
    EXPECT_EQ(bundle(), 1);
    EXPECT_NE(readText(dir.file("error.txt")).find("A2D_Spin.json"), std::string::npos);
    std::ofstream(dir.file("data/a2d/clips.json"), std::ios::trunc)
        << R"({"clips": [{"name": "A2D_Spin.json", "family": "show", "form": "json"}]})";
    ASSERT_EQ(bundle(), 0) << readText(dir.file("error.txt"));
    ASSERT_EQ(
        run("cat A2D_Spin.json --mount " + dir.file("out/a2d.pak") + " > " + dir.file("clip.json")),
        0);
    ASSERT_EQ(run("a2d dump " + dir.file("clip.json") + " > " + dir.file("dump.txt")), 0);
    EXPECT_NE(readText(dir.file("dump.txt")).find("IsLoop false, TimeRange 10 ticks, 3 child"),
              std::string::npos)
        << readText(dir.file("dump.txt"));
}

} // namespace

// The world map's painter, on a small outline and on the tour's own map.
class WorldMapSheet : public ::testing::Test
{
protected:
    struct Pixel
    {
        int r, g, b;
        // Blue has to be strictly the largest, so greys and fully zero pixels count as land.
        bool sea() const { return b > r && b > g; }
    };
    // Makes the sheet; the map module's pixels are read from the texture.
    bool make(const std::string& description)
    {
        // On failure the message stays in error.txt and `bmp` keeps the pixels of the last sheet
        // that was made.
        std::ofstream(dir.file("map.json")) << description;
        if (run("sprite make " + dir.file("map.json") + " " + dir.file("map.bsprite") + " 2>" +
                dir.file("error.txt")) != 0)
            return false;
        bmp = readText(dir.file("map.bmp"));
        return true;
    }
    // Takes sheet coordinates, which equal map coordinates only while the map module lies at the
    // sheet's corner.
    Pixel at(int x, int y) const
    {
        const std::uint32_t argb = bmpPixel(bmp, x, y);
        return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                static_cast<int>(argb & 0xFF)};
    }
    testsupport::TempDir dir;
    std::string bmp;
};

TEST_F(WorldMapSheet, ALandAcrossTheDateLineShowsAtBothEdges)
{
    // An island from 170 to 190 degrees east, the map centred on 0: it lies
    // half at the right edge and half at the left.
    ASSERT_TRUE(make(R"({"sheet": {"width": 128}, "modules": [{"size": [120, 60], "draw": [
        {"op": "worldmap", "rect": [0, 0, 120, 60], "centre": 0, "equator": 0,
         "land": [[170, 20, 190, 20, 190, -20, 170, -20]],
         "lakes": [[178, 5, 182, 5, 182, -5, 178, -5]]}]}], "frames": [[[0, 0, 0, 0]]]})"))
        << readText(dir.file("error.txt"));
    // 360 degrees over 120 pixels is 3 degrees a pixel, with 0 at x 60. Column 1 is then about
    // 184.5 degrees east and column 118 about 175.5, both on the island but outside the lake.
    EXPECT_FALSE(at(1, 30).sea()) << "the island's western half";
    EXPECT_FALSE(at(118, 30).sea()) << "its eastern half";
    EXPECT_TRUE(at(60, 30).sea()) << "the ocean at the map's middle";
    // The lake, from 178 to 182 degrees, covers only about two thirds of each of the two edge
    // columns, so water in either one is enough.
    EXPECT_TRUE(at(119, 30).sea() || at(0, 30).sea()) << "the lake on the seam";
    EXPECT_TRUE(at(5, 5).sea()) << "north of the island";
}

TEST_F(WorldMapSheet, TheTourMapRepeatsAcrossAndItsEventsLieOnLand)
{
    const std::string sheet =
        readText(std::string(TENNIS_SOURCE_DIR) + "/data/sheets/selection_4.json");
    ASSERT_TRUE(make(sheet)) << readText(dir.file("error.txt"));
    // Copied because the next make() overwrites `bmp`.
    const std::string first = bmp;
    ASSERT_TRUE(make(sheet));
    EXPECT_EQ(first, bmp) << "the same description draws the same pixels";
    // The map is the tallest module, packed at the texture's corner.
    ASSERT_EQ(run("sprite dump map.bsprite --mount " + dir.path().string() + " > " +
                  dir.file("dump.txt") + " 2>/dev/null"),
              0);
    const std::string dump = readText(dir.file("dump.txt"));
    // Fatal on failure, because the pixel checks below rely on the map's corner and size.
    ASSERT_NE(dump.find("  module 0: x 0 y 0 w 558 h 480\n"), std::string::npos) << dump;
    ASSERT_NE(dump.find("  frame 0: 1 frame-modules"), std::string::npos);

    // Event places relative to the map's middle.
    const int events[15][2] = {{86, 2},     {-3, -39},  {-120, -64}, {-117, 101}, {-12, -63},
                               {-187, -64}, {142, 54},  {199, 59},   {-115, -45}, {-21, -29},
                               {7, -31},    {205, 116}, {8, -60},    {163, -18},  {-2, -46}};
    // The middle of 558 by 480 is (279, 240), so the first event, {86, 2}, is looked up at (365,
    // 242).
    for (const auto& event : events)
        EXPECT_FALSE(at(279 + event[0], 240 + event[1]).sea())
            << "event at " << event[0] << ", " << event[1];

    // Across the seam the right edge continues into the left one.
    int same = 0, landRows = 0;
    for (int y = 0; y < 480; ++y)
    {
        const Pixel left = at(0, y), right = at(557, y);
        same += left.sea() == right.sea() ? 1 : 0;
        landRows += left.sea() ? 0 : 1;
    }
    // Ten rows may differ, since the two columns are neighbours on the globe, not the same place,
    // and a coast can run between them.
    EXPECT_GE(same, 470);
    // Without land on the seam, the agreement above would also hold for open sea down both edges.
    EXPECT_GT(landRows, 0) << "the seam crosses the Bering Strait's land";
    int sea = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 558; x += 4)
            sea += at(x, y).sea() ? 1 : 0;
    // Every fourth pixel gives 120 rows of 140 columns, 16800 samples, so the sea must have more
    // than 9240 and fewer than 14280 of them.
    EXPECT_GT(sea, 120 * 140 * 55 / 100) << "mostly ocean";
    EXPECT_LT(sea, 120 * 140 * 85 / 100) << "with continents";
}

TEST_F(WorldMapSheet, ABadOutlineFailsWithAMessage)
{
    // The outlines have an odd count of numbers, only two points, numbers not grouped into
    // outlines, and a word in place of a number.
    for (const char* land : {R"("land": [[1, 2, 3]])", R"("land": [[0, 0, 10, 0]])",
                             R"("land": [1, 2])", R"("lakes": [["a", 0, 1, 1, 2, 2]])"})
    {
        EXPECT_FALSE(make(std::string(R"({"sheet": {"width": 64}, "modules": [{"size": [8, 8],
            "draw": [{"op": "worldmap", "rect": [0, 0, 8, 8], )") +
                          land + "}]}], \"frames\": [[]]}"))
            << land;
        EXPECT_NE(readText(dir.file("error.txt")).find("map outline"), std::string::npos)
            << readText(dir.file("error.txt"));
    }
}
