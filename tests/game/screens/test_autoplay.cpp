// Computer against computer, the program itself on the built bundle: a
// singles match of one-game sets and a three-game doubles match play to
// their ends without drawing and exit by themselves, their point logs
// satisfy the referee, a seed repeats a run byte for byte, drawing changes
// nothing in the match, a run without a picture needs no frame time to be
// quick and repeatable, and a drawn run's last frame is a picture.
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct AutoRun
{
    int status = -1;
    std::string log;
    std::string output;
    std::string screenshot;
    // The textures held when the match was over, as the run listed them.
    std::string textures;
};

// How long a run lasts and whether it draws. A whole match must end by
// itself long before the frame limit. No frame time: the run's own.
struct Shape
{
    const char* frameTime = "0.1";
    int frames = 100000;
    bool drawn = false;
};

constexpr Shape kWholeMatch{};
// Longer frames, so that drawn runs fit the test's time.
constexpr Shape kWholeDrawnMatch{"0.2", 100000, true};
// 80 s of match time: past the first point and into the second rally.
constexpr Shape kOpeningPlain{"0.2", 400, false};
constexpr Shape kOpeningDrawn{"0.2", 400, true};
// Into the second rally at a sixtieth of a second a frame, given or not.
constexpr Shape kOpeningAtSixty{"0.0166667", 4800, false};
constexpr Shape kOpeningUnpaced{nullptr, 4800, false};

struct Match
{
    const char* name;
    const char* arguments;
};

// A singles match of one-game sets and a three-game doubles match.
constexpr Match kWholeMatches[] = {
    {"singles", "--match-settings 1,0,0,0 --seed 7"},
    {"doubles", "--match-settings 0,2,0,1 --doubles --court 3 --seed 3"},
};

// A headless automatic run on a fresh writable folder. A drawn run leaves its
// last frame as a picture.
AutoRun autoplay(const testsupport::TempDir& home, const std::string& name,
                 const std::string& arguments, const Shape& shape = kWholeMatch)
{
    const fs::path bin = testsupport::binDir();
    AutoRun run;
    const std::string log = home.file(name + ".log");
    const std::string textures = home.file(name + ".textures");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_LOG=warning TENNIS_DATA_HOME=" +
                          home.path().string() + " TENNIS_TEXTURE_LIST=" + textures + " " +
                          (bin / "tennis").string() + " --headless" +
                          (shape.frameTime ? std::string(" --fixed-dt ") + shape.frameTime : "") +
                          " --frames " + std::to_string(shape.frames) + " --autoplay " + arguments +
                          " --match-log " + log;
    if (shape.drawn)
    {
        run.screenshot = home.file(name + ".png");
        command += " --screenshot " + run.screenshot;
    }
    else
    {
        command += " --no-render";
    }
    command += " > " + home.file(name + ".out") + " 2>&1";
    run.status = testsupport::runCommand(command);
    run.log = testsupport::readTextFile(log);
    run.output = testsupport::readTextFile(home.file(name + ".out"));
    run.textures = testsupport::readTextFile(textures);
    return run;
}

void expectRefereeAccepts(const testsupport::TempDir& home, const std::string& name)
{
    const std::string command =
        "python3 " +
        (testsupport::sourceDir() / "tests" / "game" / "rules" / "tennis_reference.py").string() +
        " --log " + home.file(name + ".log") + " > " + home.file(name + ".referee") + " 2>&1";
    EXPECT_EQ(testsupport::runCommand(command), 0)
        << testsupport::readTextFile(home.file(name + ".referee"));
}

void expectAPicture(const std::string& png)
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(testsupport::readRgbaPng(png, rgba, width, height)) << png;
    std::set<irr::u32> colours;
    for (std::size_t k = 0; k + 3 < rgba.size() && colours.size() < 50; k += 4 * 97)
        colours.insert(rgba[k] | rgba[k + 1] << 8 | rgba[k + 2] << 16);
    EXPECT_GE(colours.size(), 50u) << "the last frame is not a plain colour";
}

// The log reaches the second rally: the first point's end, where the
// between-point sequence and the players' animations meet, lies behind it.
void expectPastTheFirstPoint(const AutoRun& run)
{
    EXPECT_NE(run.log.find("\npoint n=1 "), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("\nbounce n=1 "), std::string::npos) << run.log;
}

// The long matches play without drawing.
TEST(Autoplay, MatchesPlayToTheirEnds)
{
    for (const Match& match : kWholeMatches)
    {
        SCOPED_TRACE(match.name);
        testsupport::TempDir home;
        const AutoRun run = autoplay(home, match.name, match.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.log.find("\nmatch n="), std::string::npos) << run.log;
        expectRefereeAccepts(home, match.name);
    }
}

// Two runs of one seed, drawn or not, give one match. One test a case, so
// that each run pair has the test's whole time.
struct SeedCase
{
    const char* name;
    const char* arguments;
    Shape shape;
};

class OneSeed : public testing::TestWithParam<SeedCase>
{
};

// Two runs of one match, named after their shapes: each ends well and
// plays past the first point, and the two write one point log. The second.
AutoRun expectOneLog(const testsupport::TempDir& home, const std::string& arguments,
                     const Shape& first, const std::string& firstName, const Shape& second,
                     const std::string& secondName)
{
    const AutoRun one = autoplay(home, firstName, arguments, first);
    const AutoRun other = autoplay(home, secondName, arguments, second);
    EXPECT_EQ(one.status, 0) << one.output;
    EXPECT_EQ(other.status, 0) << other.output;
    expectPastTheFirstPoint(one);
    EXPECT_EQ(other.log, one.log);
    return other;
}

TEST_P(OneSeed, GivesOneMatch)
{
    const SeedCase& match = GetParam();
    testsupport::TempDir home;
    expectOneLog(home, match.arguments, match.shape, "first", match.shape, "second");
}

const SeedCase kSeedCases[] = {
    {"WholeMatchWithoutDrawing", "--match-settings 1,0,0,2 --seed 11", kWholeMatch},
    {"DrawnOpening", "--match-settings 1,0,0,0 --seed 11", kOpeningDrawn},
};

INSTANTIATE_TEST_SUITE_P(Autoplay, OneSeed, testing::ValuesIn(kSeedCases),
                         [](const testing::TestParamInfo<SeedCase>& info)
                         { return info.param.name; });

// Drawing takes nothing from the match: neither its random draws nor its
// order of steps. Cut at the same frame, a run without a picture and a drawn
// run of one seed write the same point log.
class Drawing : public testing::TestWithParam<Match>
{
};

TEST_P(Drawing, LeavesTheMatchAlone)
{
    const Match& match = GetParam();
    testsupport::TempDir home;
    const AutoRun drawn =
        expectOneLog(home, match.arguments, kOpeningPlain, "plain", kOpeningDrawn, "drawn");
    expectAPicture(drawn.screenshot);
}

const Match kDrawingCases[] = {
    {"SinglesSeed7", "--match-settings 1,0,0,0 --seed 7"},
    {"SinglesSeed11", "--match-settings 1,0,0,0 --seed 11"},
    {"DoublesSeed3", "--match-settings 0,2,0,1 --doubles --court 3 --seed 3"},
    {"DoublesSeed5", "--match-settings 0,2,0,1 --doubles --court 3 --seed 5"},
};

INSTANTIATE_TEST_SUITE_P(Autoplay, Drawing, testing::ValuesIn(kDrawingCases),
                         [](const testing::TestParamInfo<Match>& info) { return info.param.name; });

// Without a picture and without a frame time the frames do not wait for
// the clock, which would make a match last as long as it plays: each is a
// sixtieth of a second, the match of '--fixed-dt 0.0166667' point for point.
TEST(Autoplay, WithoutAPictureTheFramesAreASixtiethWithoutWaiting)
{
    testsupport::TempDir home;
    expectOneLog(home, kWholeMatches[0].arguments, kOpeningAtSixty, "fixed", kOpeningUnpaced,
                 "unpaced");
}

// The memory benchmark's bare program holds what a finished match lists: a
// line "width height bytes-per-pixel" for each texture the run still holds.
void expectATextureList(const std::string& list)
{
    std::istringstream lines(list);
    int width = 0, height = 0, bytes = 0, count = 0;
    while (lines >> width >> height >> bytes)
    {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        EXPECT_TRUE(bytes == 2 || bytes == 4) << bytes;
        ++count;
    }
    EXPECT_TRUE(lines.eof()) << list;
    // The court, the players, the HUD and the summary's sheets at least.
    EXPECT_GE(count, 10) << list;
}

// Drawn, the same matches leave their last frame as a picture.
TEST(Autoplay, DrawnMatchesEndOnAPicture)
{
    for (const Match& match : kWholeMatches)
    {
        SCOPED_TRACE(match.name);
        testsupport::TempDir home;
        const AutoRun run = autoplay(home, match.name, match.arguments, kWholeDrawnMatch);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.log.find("\nmatch n="), std::string::npos) << run.log;
        expectAPicture(run.screenshot);
        expectATextureList(run.textures);
    }
}

TEST(Autoplay, BadMatchOptionsAreRefused)
{
    const fs::path bin = testsupport::binDir();
    testsupport::TempDir home;
    const std::string noPicture = "--autoplay --no-render --screenshot " + home.file("none.png");
    const std::vector<std::string> refused = {"--match-settings 3,0,0,0",
                                              "--match-settings 0,6,0,0",
                                              "--match-settings 0,0,0",
                                              "--match-settings 0,0,0,0,0",
                                              "--court 7",
                                              "--seed -1",
                                              "--no-render",
                                              "--hear-the-end",
                                              noPicture};
    for (const std::string& options : refused)
    {
        const std::string command =
            (bin / "tennis").string() + " --headless " + options + " > /dev/null 2>&1";
        EXPECT_EQ(testsupport::runCommand(command), 2) << options;
    }
}

} // namespace
