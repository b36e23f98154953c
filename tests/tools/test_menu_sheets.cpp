// The multiplayer menu's pictures in the bundle's sheets: flags drawn from
// their designs, court plans from the courts' colours, and every frame the
// menu's screens draw present, filled and of the size the screens give it.
#include "MenuArt.h"
#include "TestSupport.h"
#include "mpmenu/MenuTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int run(const std::string& arguments)
{
    return testsupport::runCommand((testsupport::binDir() / "tennis-data").string() + " " +
                                   arguments);
}

struct Rgba
{
    int r = 0, g = 0, b = 0, a = 0;
};

// A sheet made by `sprite make`, read back through `sprite dump` and its
// texture.
class Sheet
{
public:
    struct Piece
    {
        int module, x, y;
    };
    struct Box
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
    };

    bool make(const std::string& description, const std::string& name = "sheet")
    {
        const std::string json = m_dir.file(name + ".json");
        std::ofstream(json) << description;
        if (run("sprite make " + json + " " + m_dir.file(name + ".bsprite") + " 2>" +
                m_dir.file("error.txt")) != 0 ||
            run("sprite dump " + name + ".bsprite --mount " + m_dir.path().string() + " > " +
                m_dir.file("dump.txt") + " 2>/dev/null") != 0)
            return false;
        bytes = readText(m_dir.file(name + ".bsprite"));
        m_bmp = readText(m_dir.file(name + ".bmp"));
        bmp = m_bmp;
        parse(readText(m_dir.file("dump.txt")));
        return true;
    }
    std::string error() const { return readText(m_dir.file("error.txt")); }

    Box box(int frame) const
    {
        Box b;
        const auto it = frames.find(frame);
        if (it == frames.end() || it->second.empty())
            return b;
        b = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const Piece& p : it->second)
        {
            const auto& m = modules.at(p.module);
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x + m[2]);
            b.y1 = std::max(b.y1, p.y + m[3]);
        }
        return b;
    }
    // The frame's pixel at (x, y) from its reference point (the last
    // piece drawn over it wins).
    Rgba at(int frame, int x, int y) const
    {
        Rgba out;
        for (const Piece& p : frames.at(frame))
        {
            const auto& m = modules.at(p.module);
            const int u = x - p.x, v = y - p.y;
            if (u >= 0 && v >= 0 && u < m[2] && v < m[3])
                out = texel(m[0] + u, m[1] + v);
        }
        return out;
    }
    // The share of the frame's box that is not transparent.
    double coverage(int frame) const
    {
        const Box b = box(frame);
        int filled = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                filled += at(frame, x, y).a > 0 ? 1 : 0;
        return b.width() * b.height() == 0 ? 0.0 : double(filled) / (b.width() * b.height());
    }
    // The frame's pixels, row by row, as bytes.
    std::string pixels(int frame) const
    {
        const Box b = box(frame);
        std::string out;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
            {
                const Rgba c = at(frame, x, y);
                out += {char(c.r), char(c.g), char(c.b), char(c.a)};
            }
        return out;
    }

    std::map<int, std::vector<int>> modules; // x, y, w, h
    std::map<int, std::vector<Piece>> frames;
    std::map<int, int> animationSteps;
    std::string bytes, bmp;

private:
    void parse(const std::string& dump)
    {
        modules.clear();
        frames.clear();
        animationSteps.clear();
        std::istringstream in(dump);
        const std::regex module(R"(\s*module (\d+): x (\d+) y (\d+) w (\d+) h (\d+))");
        const std::regex frame(R"(\s*frame (\d+): \d+ frame-modules.*)");
        const std::regex piece(R"(\s*\d+: module (\d+) at (-?\d+),(-?\d+) flags.*)");
        const std::regex animation(R"(\s*animation (\d+): (\d+) steps)");
        int current = -1;
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, m, module))
                modules[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                                            std::stoi(m[5])};
            else if (std::regex_match(line, m, frame))
                frames[current = std::stoi(m[1])];
            else if (std::regex_match(line, m, piece) && current >= 0)
                frames[current].push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
            else if (std::regex_match(line, m, animation))
                animationSteps[std::stoi(m[1])] = std::stoi(m[2]);
    }
    // The texel of the 32-bit BMP (rows stored bottom-up, blue first).
    Rgba texel(int x, int y) const
    {
        const auto u32 = [&](std::size_t at)
        {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = v << 8 | static_cast<unsigned char>(m_bmp[at + static_cast<std::size_t>(i)]);
            return v;
        };
        const std::uint32_t offset = u32(10);
        const auto width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
        const std::size_t at =
            offset + (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                         4;
        const std::uint32_t bgra = u32(at);
        return {int(bgra >> 16 & 0xFF), int(bgra >> 8 & 0xFF), int(bgra & 0xFF),
                int(bgra >> 24 & 0xFF)};
    }

    testsupport::TempDir m_dir;
    std::string m_bmp;
};

std::string source(const std::string& relative)
{
    return readText(std::string(TENNIS_SOURCE_DIR) + "/" + relative);
}

void expectColour(const Rgba& c, int r, int g, int b, int tolerance, const std::string& what)
{
    EXPECT_LE(std::abs(c.r - r), tolerance) << what << ": red " << c.r << " not " << r;
    EXPECT_LE(std::abs(c.g - g), tolerance) << what << ": green " << c.g << " not " << g;
    EXPECT_LE(std::abs(c.b - b), tolerance) << what << ": blue " << c.b << " not " << b;
}

TEST(FlagDesigns, ALayerThatCannotBeReadIsNamed)
{
    const char* bad[] = {"h",
                         "v 0055A4 FFFFFG",
                         "h FF0000*0",
                         "h FF0000*x",
                         "disc FF0000",
                         "star FF0000 0.1 0.5",
                         "sun FF0000 0.2 100",
                         "poly FF0000 0 0 1 1",
                         "union 0 0 0.5",
                         "h FFFFFF; blob FF0000 1"};
    for (const char* design : bad)
    {
        std::string drawings, error;
        EXPECT_FALSE(writers::flagDrawings(design, 0, 0, 58, 40, drawings, error)) << design;
        EXPECT_NE(error.find("cannot be read"), std::string::npos) << design << ": " << error;
    }
    std::string drawings, error;
    EXPECT_FALSE(writers::flagDrawings(" ; ", 0, 0, 58, 40, drawings, error));
    EXPECT_NE(error.find("no layer"), std::string::npos) << error;
    EXPECT_FALSE(writers::flagDrawings("h FFFFFF", 0, 0, 0, 40, drawings, error));
}

// Flags and a court plan through the sheet's own drawing: each layer lands
// where its design says.
TEST(FlagDesigns, TheSheetDrawsTheDesignsInPlace)
{
    Sheet sheet;
    ASSERT_TRUE(sheet.make(R"({"sheet": {"width": 256}, "modules": [
        {"size": [60, 40], "draw": [{"op": "flag", "rect": [0, 0, 60, 40],
                                     "design": "v 0055A4 FFFFFF*2 EF4135"}]},
        {"size": [60, 40], "draw": [{"op": "flag", "rect": [0, 0, 60, 40],
                                     "design": "h C8102E; cross FFFFFF 0.2 0.3; disc 000000 0.1 0.8 0.8"}]},
        {"size": [150, 84], "draw": [{"op": "courtplan", "rect": [0, 0, 150, 84],
                                      "court": [0.8, 0.4, 0.2], "runoff": [0.1, 0.5, 0.2]}]}],
      "frames": [[[0, 0, 0, 0]], [[1, 0, 0, 0]], [[2, 0, 0, 0]]]})"))
        << sheet.error();
    // Bands of weights 1, 2, 1.
    expectColour(sheet.at(0, 7, 20), 0x00, 0x55, 0xA4, 2, "hoist band");
    expectColour(sheet.at(0, 30, 20), 0xFF, 0xFF, 0xFF, 2, "wide middle band");
    expectColour(sheet.at(0, 20, 5), 0xFF, 0xFF, 0xFF, 2, "middle band from a quarter across");
    expectColour(sheet.at(0, 53, 20), 0xEF, 0x41, 0x35, 2, "fly band");
    EXPECT_GE(sheet.at(0, 0, 0).a, 128) << "the dark edge";
    EXPECT_LE(sheet.at(0, 0, 0).r, 0x20);
    // The cross's upright at 0.3 across, its bar at mid-height.
    expectColour(sheet.at(1, 18, 5), 0xFF, 0xFF, 0xFF, 2, "upright");
    expectColour(sheet.at(1, 45, 20), 0xFF, 0xFF, 0xFF, 2, "bar");
    expectColour(sheet.at(1, 45, 8), 0xC8, 0x10, 0x2E, 2, "field");
    expectColour(sheet.at(1, 48, 32), 0x00, 0x00, 0x00, 2, "disc");
    // The court in its colour, the ground around it in the runoff's, the
    // baselines in the lines' colour and the net across.
    expectColour(sheet.at(2, 30, 55), 204, 102, 51, 2, "court");
    expectColour(sheet.at(2, 4, 60), 26, 128, 51, 2, "ground");
    EXPECT_GT(sheet.at(2, 12, 60).g, 200) << "a baseline";
    EXPECT_LT(sheet.at(2, 75, 60).g, 180) << "the net's dark cord";
}

class MenuSheets : public ::testing::Test
{
protected:
    static Sheet& sheet(const std::string& name)
    {
        static std::map<std::string, Sheet> sheets;
        auto [it, added] = sheets.try_emplace(name);
        if (added)
        {
            EXPECT_TRUE(it->second.make(source("data/sheets/" + name + ".json"), name))
                << name << ": " << it->second.error();
        }
        return it->second;
    }
};

TEST_F(MenuSheets, TheSameSourcesMakeTheSameBytes)
{
    for (const char* name : {"selection_2", "interface_1", "interface_2", "MainMenu_bg"})
    {
        const Sheet& first = sheet(name);
        Sheet again;
        ASSERT_TRUE(again.make(source(std::string("data/sheets/") + name + ".json"), name));
        EXPECT_EQ(first.bytes, again.bytes) << name;
        EXPECT_TRUE(first.bmp == again.bmp) << name << "'s texture";
    }
}

// Each frame the menu's screens draw: filled, and as large as the place
// the screen draws it in (0: any size).
TEST_F(MenuSheets, EveryFrameTheMenuDrawsIsFilledAtItsSize)
{
    struct Row
    {
        const char* sheet;
        int first, last;
        int width, height;
        bool centred = true; // on the place it is drawn at
    };
    const Row rows[] = {
        {"selection_2", 0, 58, 58, 40},           // flags, buttons of 58 by 40
        {"selection_2", 59, 59, 58, 40},          // no country
        {"selection_2", 81, 88, 150, 84},         // court pictures on the court card
        {"interface_1", 10, 10, 10, 210},         // scroll track of 210
        {"interface_1", 11, 11, 14, 35},          // scroll thumb of 35
        {"interface_1", 68, 68, 226, 224, false}, // a ranking board beside the other
        {"interface_1", 69, 69, 202, 30},         // name and password fields
        {"interface_1", 70, 70, 372, 30},         // e-mail field
        {"interface_1", 71, 72, 26, 24},          // opt-in box
        {"interface_1", 82, 82, 144, 2},          // score line
        {"interface_2", 10, 11, 0, 0},
        {"interface_2", 14, 19, 0, 0},
        {"interface_2", 20, 21, 233, 80}, // large menu buttons
        {"interface_2", 22, 23, 0, 0},
        {"interface_2", 33, 33, 40, 30},  // a session row's level badge
        {"interface_2", 36, 37, 0, 0},    // column pictures
        {"interface_2", 38, 38, 414, 24}, // the header bar over rows of 414
        {"interface_2", 39, 39, 0, 0},
        {"interface_2", 40, 41, 414, 50},        // session rows
        {"interface_2", 42, 42, 256, 84},        // player cards
        {"interface_2", 44, 44, 194, 160},       // court card
        {"MainMenu_bg", 30, 30, 480, 35, false}, // title bar, hanging from the top
        {"MainMenu_bg", 33, 34, 82, 44},         // back, OK, start
        {"MainMenu_bg", 35, 36, 0, 0},
        {"MainMenu_bg", 37, 38, 106, 44}, // the account forms' buttons
        {"MainMenu_bg", 39, 40, 0, 0},
        {"InGameSumary", 28, 37, 56, 56, false}, // portraits, placed for the summary
        {"InGameSumary", 38, 38, 56, 56},        // the placeholder portrait
        {"keyboard", 0, 0, 434, 220, false},     // keyboard panel under its text field
        {"keyboard", 2, 7, 54, 34},              // Enter, CAP, BackSpace
        {"keyboard", 8, 9, 144, 34},             // Space
        {"keyboard", 10, 16, 0, 0},              // keys, pop-up, board, page arrows
    };
    for (const Row& row : rows)
        for (int frame = row.first; frame <= row.last; ++frame)
        {
            const Sheet& s = sheet(row.sheet);
            const std::string what = std::string(row.sheet) + " frame " + std::to_string(frame);
            const Sheet::Box b = s.box(frame);
            ASSERT_GT(b.width() * b.height(), 0) << what << " is empty";
            EXPECT_GT(s.coverage(frame), 0.2) << what << " is mostly transparent";
            if (row.width != 0)
            {
                EXPECT_EQ(b.width(), row.width) << what;
                EXPECT_EQ(b.height(), row.height) << what;
                if (row.centred)
                {
                    EXPECT_EQ(b.x0, -row.width / 2) << what;
                    EXPECT_EQ(b.y0, -row.height / 2) << what;
                }
            }
        }
    // The waiting animations loop over frames of their own.
    for (int animation : {1, 2})
        EXPECT_GE(sheet("MainMenu_bg").animationSteps[animation], 2) << animation;
}

TEST_F(MenuSheets, EveryCountryHasAFlagOfItsOwn)
{
    const Sheet& flags = sheet("selection_2");
    std::map<std::string, int> seen;
    for (int country = 0; country < mpmenu::kCountryCount; ++country)
    {
        const auto [it, added] = seen.emplace(flags.pixels(country), country);
        EXPECT_TRUE(added) << "country " << country << " shows the flag of " << it->second;
    }
}

// Flag frame n is the flag of country n of the country table: two places
// of each flag, as far across and down the flag, in the flag's colours.
TEST_F(MenuSheets, EachFlagFrameShowsItsCountrysFlag)
{
    struct Sample
    {
        float across, down;
        std::uint32_t rgb;
    };
    struct Row
    {
        const char* code;
        Sample first, second;
    };
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    const Row rows[] = {
        {"CH", {0.1f, 0.1f, 0xDA291C}, {0.5f, 0.5f, kWhite}},
        {"TR", {0.1f, 0.1f, 0xE30A17}, {0.9f, 0.9f, 0xE30A17}},
        {"IT", {0.15f, 0.5f, 0x009246}, {0.85f, 0.5f, 0xCE2B37}},
        {"AT", {0.5f, 0.15f, 0xED2939}, {0.5f, 0.5f, kWhite}},
        {"NL", {0.5f, 0.15f, 0xAE1C28}, {0.5f, 0.85f, 0x21468B}},
        {"GR", {0.05f, 0.05f, 0x0D5EAF}, {0.7f, 0.16f, kWhite}},
        {"HU", {0.5f, 0.15f, 0xCD2A3E}, {0.5f, 0.85f, 0x436F4D}},
        {"NO", {0.1f, 0.1f, 0xBA0C2F}, {0.36f, 0.5f, 0x00205B}},
        {"FI", {0.1f, 0.1f, kWhite}, {0.36f, 0.5f, 0x002F6C}},
        {"FR", {0.15f, 0.5f, 0x0055A4}, {0.85f, 0.5f, 0xEF4135}},
        {"CA", {0.1f, 0.5f, 0xD52B1E}, {0.5f, 0.15f, kWhite}},
        {"US", {0.1f, 0.1f, 0x3C3B6E}, {0.8f, 0.06f, 0xB22234}},
        {"PL", {0.5f, 0.25f, kWhite}, {0.5f, 0.75f, 0xDC143C}},
        {"DE", {0.5f, 0.15f, 0x000000}, {0.5f, 0.5f, 0xDD0000}},
        {"RO", {0.15f, 0.5f, 0x002B7F}, {0.5f, 0.5f, 0xFCD116}},
        {"JM", {0.1f, 0.5f, 0x000000}, {0.5f, 0.5f, 0xFED100}},
        {"GB", {0.5f, 0.5f, 0xC8102E}, {0.3f, 0.12f, 0x012169}},
        {"BE", {0.15f, 0.5f, 0x000000}, {0.5f, 0.5f, 0xFDDA24}},
        {"PA", {0.75f, 0.25f, 0xDA121A}, {0.25f, 0.75f, 0x072357}},
        {"SG", {0.7f, 0.25f, 0xEF3340}, {0.7f, 0.75f, kWhite}},
        {"PH", {0.8f, 0.25f, 0x0038A8}, {0.8f, 0.75f, 0xCE1126}},
        {"SE", {0.1f, 0.1f, 0x006AA7}, {0.36f, 0.5f, 0xFECC00}},
        {"LI", {0.7f, 0.25f, 0x002B7F}, {0.7f, 0.75f, 0xCE1126}},
        {"CO", {0.5f, 0.25f, 0xFCD116}, {0.5f, 0.9f, 0xCE1126}},
        {"DK", {0.1f, 0.1f, 0xC8102E}, {0.8f, 0.5f, kWhite}},
        {"CL", {0.05f, 0.1f, 0x0039A6}, {0.5f, 0.8f, 0xD52B1E}},
        {"ZA", {0.8f, 0.15f, 0xE03C31}, {0.8f, 0.85f, 0x001489}},
        {"LT", {0.5f, 0.15f, 0xFDB913}, {0.5f, 0.85f, 0xC1272D}},
        {"NZ", {0.1f, 0.85f, 0x00247D}, {0.25f, 0.25f, 0xC8102E}},
        {"AU", {0.1f, 0.85f, 0x012169}, {0.25f, 0.25f, 0xC8102E}},
        {"RU", {0.5f, 0.15f, kWhite}, {0.5f, 0.5f, 0x0039A6}},
        {"AR", {0.5f, 0.15f, 0x74ACDF}, {0.2f, 0.5f, kWhite}},
        {"CN", {0.8f, 0.8f, 0xEE1C25}, {0.17f, 0.26f, 0xFFDE00}},
        {"HK", {0.1f, 0.1f, 0xDE2910}, {0.5f, 0.3f, kWhite}},
        {"MO", {0.1f, 0.1f, 0x00785E}, {0.5f, 0.2f, 0xFCD116}},
        {"BR", {0.05f, 0.5f, 0x009C3B}, {0.5f, 0.62f, 0x002776}},
        {"CZ", {0.8f, 0.25f, kWhite}, {0.1f, 0.5f, 0x11457E}},
        {"SK", {0.8f, 0.5f, 0x0B4EA2}, {0.8f, 0.85f, 0xEE1C25}},
        {"UY", {0.8f, 0.16f, 0x0038A8}, {0.8f, 0.94f, kWhite}},
        {"ES", {0.5f, 0.1f, 0xAA151B}, {0.5f, 0.5f, 0xF1BF00}},
        {"NE", {0.5f, 0.15f, 0xE05206}, {0.5f, 0.85f, 0x0DB02B}},
        {"NI", {0.5f, 0.15f, 0x0067C6}, {0.15f, 0.5f, kWhite}},
        {"IE", {0.15f, 0.5f, 0x169B62}, {0.85f, 0.5f, 0xFF883E}},
        {"PY", {0.5f, 0.15f, 0xD52B1E}, {0.5f, 0.85f, 0x0038A8}},
        {"LV", {0.5f, 0.2f, 0x9E3039}, {0.5f, 0.5f, kWhite}},
        {"MT", {0.75f, 0.5f, 0xCF142B}, {0.4f, 0.5f, kWhite}},
        {"EE", {0.5f, 0.15f, 0x0072CE}, {0.5f, 0.5f, 0x000000}},
        {"HN", {0.5f, 0.15f, 0x0073CF}, {0.2f, 0.5f, kWhite}},
        {"EC", {0.5f, 0.25f, 0xFFDD00}, {0.2f, 0.9f, 0xED1C24}},
        {"HR", {0.15f, 0.15f, 0xFF0000}, {0.15f, 0.85f, 0x171796}},
        {"CY", {0.1f, 0.1f, kWhite}, {0.5f, 0.38f, 0xD57800}},
        {"SV", {0.5f, 0.15f, 0x0F47AF}, {0.15f, 0.5f, kWhite}},
        {"GT", {0.15f, 0.5f, 0x4997D0}, {0.5f, 0.15f, kWhite}},
        {"PT", {0.15f, 0.5f, 0x006600}, {0.85f, 0.5f, 0xFF0000}},
        {"PR", {0.8f, 0.1f, 0xED0000}, {0.05f, 0.5f, 0x0050F0}},
        {"MX", {0.15f, 0.5f, 0x006847}, {0.85f, 0.5f, 0xCE1126}},
        {"PE", {0.15f, 0.5f, 0xD91023}, {0.5f, 0.2f, kWhite}},
        {"MD", {0.15f, 0.5f, 0x0046AE}, {0.85f, 0.5f, 0xCC092F}},
        {"JP", {0.1f, 0.1f, kWhite}, {0.5f, 0.5f, 0xBC002D}},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(mpmenu::kNoCountry));
    const Sheet& flags = sheet("selection_2");
    for (int country = 0; country < mpmenu::kNoCountry; ++country)
    {
        const Row& row = rows[country];
        const Sheet::Box b = flags.box(country);
        ASSERT_EQ(b.width(), 58) << row.code;
        ASSERT_EQ(b.height(), 40) << row.code;
        for (const Sample& sample : {row.first, row.second})
        {
            const int x = b.x0 + static_cast<int>(sample.across * 58.0f);
            const int y = b.y0 + static_cast<int>(sample.down * 40.0f);
            expectColour(flags.at(country, x, y), int(sample.rgb >> 16),
                         int(sample.rgb >> 8 & 0xFF), int(sample.rgb & 0xFF), 40,
                         "frame " + std::to_string(country) + " (" + row.code + ") at " +
                             std::to_string(x) + "," + std::to_string(y));
        }
    }
}

// Each player's card is drawn in the colours of his model: hair, face and
// shirt as "players.txt" gives them, on the front card and, darker, on the
// cards further round the wheel.
TEST_F(MenuSheets, EachPlayersCardWearsTheColoursOfHisModel)
{
    std::istringstream looks(source("data/match/players.txt"));
    const Sheet& cards = sheet("selection_1");
    struct Place
    {
        const char* what;
        int column; // of "players.txt"
        int x, y;   // from the card's place on the wheel
    };
    const Place places[] = {{"hair", 4, 82, -57}, {"face", 3, 82, -44}, {"shirt", 6, 73, -20}};
    int players = 0;
    for (std::string line; std::getline(looks, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        ASSERT_GE(words.size(), 7u) << line;
        const int slot = std::stoi(words[0]);
        for (const Place& place : places)
        {
            const unsigned long rgb =
                std::stoul(words[static_cast<std::size_t>(place.column)], nullptr, 16);
            const int r = int(rgb >> 16), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
            const std::string what = "player " + std::to_string(slot) + "'s " + place.what;
            expectColour(cards.at(2 + 2 * slot, place.x, place.y), r, g, b, 8, what);
            expectColour(cards.at(3 + 2 * slot, place.x, place.y), r * 6 / 10, g * 6 / 10,
                         b * 6 / 10, 8, what + " further round");
        }
        ++players;
    }
    EXPECT_EQ(players, 10);
}

// A court's picture in its surface's colour, as the court descriptions give
// it, so that the session screen shows the court the match is played on.
TEST_F(MenuSheets, EachCourtPictureShowsItsCourtsColours)
{
    const std::string courts = source("data/match/courts.json");
    const Sheet& pictures = sheet("selection_2");
    for (int court = 0; court < mpmenu::kCourtCount; ++court)
    {
        const std::regex entry("\\{\"index\": " + std::to_string(court) +
                               ",[^{]*(\\{[^}]*\\})?[^{]*\"court\": \\[([0-9.]+), ([0-9.]+), "
                               "([0-9.]+)\\]");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(courts, m, entry)) << "court " << court;
        const int frame = mpmenu::frame_id[court];
        // Between the near service line and the baseline, away from every
        // line and from the light on the far half.
        const Rgba c = pictures.at(frame, -40, 8);
        const auto byte = [&](int i) { return static_cast<int>(std::stof(m[i]) * 255 + 0.5f); };
        // Grass courts carry lighter mowing bands.
        expectColour(c, byte(2), byte(3), byte(4), 26,
                     "court " + std::to_string(court) + " in frame " + std::to_string(frame));
    }
}

} // namespace
