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
            EXPECT_TRUE(it->second.make(source("data/sheets/" + name + ".json"), name))
                << name << ": " << it->second.error();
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
        {"keyboard", 0, 0, 434, 211},            // keyboard panel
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
        // The player roster and the court selection give these frames flags
        // of their own: Canada, Great Britain, Bulgaria, the United States
        // and Italy.
        if (country == 0 || country == 11 || country == 16 || country == 30 || country == 49)
            continue;
        const auto [it, added] = seen.emplace(flags.pixels(country), country);
        EXPECT_TRUE(added) << "country " << country << " shows the flag of " << it->second;
    }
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
