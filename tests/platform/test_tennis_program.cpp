#include "LongOptions.h"
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

namespace
{

namespace fs = std::filesystem;

std::string tennis()
{
    return (testsupport::binDir() / "tennis").string();
}

// Display-less, whatever the machine running the tests has.
constexpr const char* noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";

int runTennis(const std::string& arguments)
{
    return testsupport::runCommand(noDisplay + tennis() + " " + arguments + " 2>/dev/null");
}

// Runs the command with its standard error in `errors`; returns its status.
int runWithErrors(const std::string& command, std::string& errors)
{
    testsupport::TempDir folder;
    std::string file = folder.file("errors.txt");
    int status = testsupport::runCommand(command + " >/dev/null 2>" + file);
    errors = testsupport::readTextFile(file);
    return status;
}

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(TennisProgram, RunsThreeHeadlessFrames)
{
    EXPECT_EQ(testsupport::runCommand(tennis() + " --headless --frames 3"), 0);
}

TEST(TennisProgram, WithoutADisplayRunsHeadlessAndSaysHowToStopInOneLine)
{
    std::string errors;
    ASSERT_EQ(runWithErrors(noDisplay + tennis() + " --frames 2", errors), 0);
    EXPECT_EQ(lineCount(errors), 1u) << errors;
    EXPECT_NE(errors.find("running headless"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Ctrl+C"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--frames"), std::string::npos) << errors;
}

// A display that is set but does not answer must not turn into an unseen
// game that looks like a hang. (SDL's D-Bus connection, opened on the way,
// keeps memory for the life of the process.)
TEST(TennisProgram, ADisplayThatGivesNoWindowIsAFailureUnlessHeadless)
{
    const std::string deadDisplay = "env -u WAYLAND_DISPLAY DISPLAY=:54321 "
                                    "ASAN_OPTIONS=detect_leaks=0 ";
    std::string errors;
    EXPECT_EQ(runWithErrors(deadDisplay + tennis() + " --frames 2", errors), 1);
    EXPECT_NE(errors.find("no window on the display :54321"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
    EXPECT_EQ(runWithErrors(deadDisplay + tennis() + " --headless --frames 2", errors), 0)
        << errors;
}

// SDL comes with a window, libcurl with a request, libcrypto with a pack's
// digest, FreeType with the toolkit's text and miniupnpc with a port mapping:
// a headless start loads none of them, nor the dozens of libraries they
// depend on.
TEST(TennisProgram, LoadsSdlOnlyForAWindowAndLibcurlOnlyForARequest)
{
    struct Run
    {
        const char* environment;
        const char* arguments;
        bool sdl;
    } runs[] = {
        {noDisplay, " --headless --frames 2", false},
        {"env -u WAYLAND_DISPLAY DISPLAY=:54321 ASAN_OPTIONS=detect_leaks=0 ", " --frames 2", true},
    };
    for (const Run& run : runs)
    {
        std::string loads;
        runWithErrors(std::string(run.environment) + "LD_DEBUG=files " + tennis() + run.arguments,
                      loads);
        EXPECT_NE(loads.find("file=libGLESv1_CM.so"), std::string::npos) << "the loader's lines";
        EXPECT_EQ(loads.find("file=libSDL2") != std::string::npos, run.sdl) << run.arguments;
        EXPECT_EQ(loads.find("file=libcurl"), std::string::npos) << run.arguments;
        EXPECT_EQ(loads.find("file=libcrypto"), std::string::npos) << run.arguments;
        EXPECT_EQ(loads.find("file=libfreetype"), std::string::npos) << run.arguments;
        EXPECT_EQ(loads.find("file=libminiupnpc"), std::string::npos) << run.arguments;
    }
}

// OpenAL Soft comes with the sound device, which opens after the first frame,
// at once for an automatic match, and not while an interruption holds the
// sound down: until then neither it nor the audio libraries under it load.
TEST(TennisProgram, LoadsOpenALWhenTheSoundDeviceOpens)
{
    testsupport::TempDir folder;
    const std::string script = folder.file("interrupted.txt");
    std::ofstream(script) << "0 interruption begin\n";
    struct Run
    {
        std::string arguments;
        bool openal;
    } runs[] = {
        {" --frames 1", false},
        {" --frames 20 --script " + script, false},
        {" --frames 2", true},
        {" --frames 1 --autoplay", true},
    };
    for (const Run& run : runs)
    {
        std::string loads;
        EXPECT_EQ(runWithErrors(std::string(noDisplay) + "TENNIS_DATA_HOME=" +
                                    folder.path().string() + "/ LD_DEBUG=files " + tennis() +
                                    " --headless --fixed-dt 0.0166667" + run.arguments,
                                loads),
                  0)
            << run.arguments;
        EXPECT_NE(loads.find("file=libGLESv1_CM.so"), std::string::npos) << "the loader's lines";
        EXPECT_EQ(loads.find("file=libopenal.so.1") != std::string::npos, run.openal)
            << run.arguments;
        EXPECT_EQ(loads.find("file=libasound.so") != std::string::npos, run.openal)
            << run.arguments;
    }
}

TEST(TennisProgram, WithoutItsDataNamesTheFoldersItSearchedAndFails)
{
    testsupport::TempDir folder;
    fs::create_directory(folder.path() / "bin");
    fs::path moved = folder.path() / "bin" / "tennis";
    fs::copy_file(tennis(), moved);
    fs::path named = folder.path() / "elsewhere";
    std::string errors;
    EXPECT_EQ(runWithErrors(noDisplay + std::string("TENNIS_DATA_DIR=") + named.string() + " " +
                                moved.string() + " --headless --frames 1",
                            errors),
              1);
    for (const fs::path& searched :
         {folder.path() / "bin", named, folder.path() / "share" / "tennis"})
        EXPECT_NE(errors.find(searched.string() + "/"), std::string::npos)
            << searched << " in " << errors;

    // The same program finds the data through TENNIS_DATA_DIR.
    EXPECT_EQ(runWithErrors(noDisplay + std::string("TENNIS_DATA_DIR=") +
                                testsupport::binDir().string() + " " + moved.string() +
                                " --headless --frames 1",
                            errors),
              0)
        << errors;
}

TEST(TennisProgram, BothProgramsPrintTheirVersion)
{
    testsupport::TempDir folder;
    for (const char* program : {"tennis", "tennis-data"})
    {
        std::string out = folder.file("version.txt");
        ASSERT_EQ(testsupport::runCommand((testsupport::binDir() / program).string() +
                                          " --version >" + out),
                  0);
        std::string text = testsupport::readTextFile(out);
        EXPECT_TRUE(std::regex_match(
            text, std::regex(std::string(program) + " [0-9]+\\.[0-9]+\\.[0-9]+( \\(.+\\))?\n")))
            << text;
    }
}

// Standard output is a file here: the start-up lines must reach it while
// the game still runs, not when it ends.
TEST(TennisProgram, ARedirectedLogFillsWhileTheGameRuns)
{
    testsupport::TempDir folder;
    std::string log = folder.file("log.txt");
    std::string pidFile = folder.file("pid");
    ASSERT_EQ(testsupport::runCommand(std::string(noDisplay) + tennis() + " >" + log +
                                      " 2>&1 & echo $! >" + pidFile),
              0);
    pid_t game = std::stoi(testsupport::readTextFile(pidFile));
    bool seen = false;
    for (int attempt = 0; attempt < 600 && !seen; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = testsupport::readTextFile(log).find("Using renderer:") != std::string::npos;
    }
    bool stillRunning = kill(game, 0) == 0;
    kill(game, SIGTERM);
    for (int attempt = 0; attempt < 100 && kill(game, 0) == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(seen) << testsupport::readTextFile(log);
    EXPECT_TRUE(stillRunning);
    std::string text = testsupport::readTextFile(log);
    EXPECT_NE(text.find("Irrlicht Engine version"), std::string::npos) << text;
}

TEST(TennisProgram, LogLevelComesFromTheEnvironment)
{
    testsupport::TempDir folder;
    struct Case
    {
        const char* level;
        bool informationShown;
    };
    for (const Case& c : {Case{"", true}, Case{"debug", true}, Case{"error", false}})
    {
        std::string out = folder.file("out.txt");
        ASSERT_EQ(testsupport::runCommand(std::string(noDisplay) + "TENNIS_LOG=" + c.level + " " +
                                          tennis() + " --frames 1 >" + out + " 2>/dev/null"),
                  0);
        std::string text = testsupport::readTextFile(out);
        EXPECT_EQ(text.find("Using renderer:") != std::string::npos, c.informationShown)
            << c.level << ":\n"
            << text;
        // The extension list, shown with the information lines, ends its own line.
        std::size_t list = text.find("GL_OES_");
        EXPECT_EQ(list != std::string::npos, c.informationShown) << c.level;
        if (list != std::string::npos)
        {
            std::size_t lineEnd = text.find('\n', list);
            ASSERT_NE(lineEnd, std::string::npos);
            EXPECT_EQ(text.find("GL_", lineEnd), std::string::npos) << "list goes on past its line";
        }
    }
}

// The first screen is the start-up mark, drawn over the whole landscape
// frame: a green roundel above the name, no clear colour at the edges.
TEST(TennisProgram, ScreenshotOfTheLastFrameIsTheLandscapeLogo)
{
    testsupport::TempDir folder;
    std::string script = folder.file("quit.txt");
    std::ofstream(script) << "0.5 quit\n";
    std::string shot = folder.file("shot.png");
    ASSERT_EQ(runTennis("--headless --fixed-dt 0.1 --script " + script + " --screenshot " + shot),
              0);
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(testsupport::readRgbaPng(shot, rgba, width, height));
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    ASSERT_EQ(rgba.size(), std::size_t{480 * 320 * 4});
    const auto at = [&](int x, int y)
    { return &rgba[(static_cast<std::size_t>(y) * 480 + x) * 4]; };
    for (const auto& [x, y] : {std::pair{0, 0}, {479, 0}, {0, 319}, {479, 319}})
    {
        const irr::u8* corner = at(x, y);
        EXPECT_EQ(corner[3], 255);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 100) << x << ", " << y;
    }
    const irr::u8* roundel = at(270, 130);
    EXPECT_GT(roundel[1], roundel[0] + 40) << "green above the centre";
    int bright = 0;
    for (int y = 195; y < 240; ++y)
        for (int x = 120; x < 360; ++x)
            bright += at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 600 ? 1 : 0;
    EXPECT_GT(bright, 400) << "the name below it";
}

TEST(TennisProgram, TakesOptionValuesEitherWay)
{
    EXPECT_EQ(runTennis("--headless --frames=2 --fixed-dt=0.05"), 0);
    EXPECT_EQ(runTennis("--headless --frames 2 --fixed-dt 0.05"), 0);
}

// A bad option: status 2 and one line naming the option, what it takes and
// where to read more.
TEST(TennisProgram, RefusesBadOptionsInOneLine)
{
    struct Case
    {
        const char* arguments;
        const char* named; // in the line
    };
    const Case cases[] = {
        {"--bogus", "'--bogus'"},
        {"--frames", "--frames' needs a value: a whole number from 1 to 1000000000"},
        {"--frames 0", "'0' for --frames: a whole number from 1 to 1000000000"},
        {"--frames=-3", "'-3' for --frames"},
        {"--scale 9", "'9' for --scale: a whole number from 1 to 8"},
        {"--scale=two", "'two' for --scale"},
        {"--fixed-dt -1", "'-1' for --fixed-dt: seconds, from one nanosecond (1e-9) to 10"},
        {"--fixed-dt 1e-10", "'1e-10' for --fixed-dt"},
        {"--fixed-dt nan", "'nan' for --fixed-dt"},
        {"--headless=yes", "'--headless' takes no value"},
        {"--script=", "'' for --script: a file name"},
        {"stray", "'stray'"},
    };
    for (const Case& c : cases)
    {
        std::string errors;
        EXPECT_EQ(runWithErrors(noDisplay + tennis() + " " + c.arguments, errors), 2)
            << c.arguments;
        EXPECT_EQ(lineCount(errors), 1u) << errors;
        EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        EXPECT_NE(errors.find("Try 'tennis --help'"), std::string::npos) << errors;
    }
}

TEST(TennisProgram, RefusesBadScriptsAndUnwritableScreenshots)
{
    testsupport::TempDir folder;
    std::string script = folder.file("bad.txt");
    std::ofstream(script) << "0 touch 0 moved 1 1\n";
    struct Case
    {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"--headless --frames 1 --script " + folder.file("missing.txt"), 1},
        {"--headless --frames 1 --script " + script, 1},
        {"--headless --frames 1 --screenshot " + folder.file("no/such/folder.png"), 1},
        {"--help", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTennis(c.arguments), c.status) << c.arguments;
}

// The options `tennis --help` lists are the options the README's "Running the
// game" synopsis lists: a new option is documented in both or fails here.
TEST(TennisProgram, HelpListsTheOptionsOfTheReadme)
{
    const auto optionsIn = testsupport::longOptionsIn;
    testsupport::TempDir folder;
    const std::string out = folder.file("help.txt");
    ASSERT_EQ(testsupport::runCommand(tennis() + " --help > " + out), 0);
    std::string help = testsupport::readTextFile(out);
    // Only the option list: the lines below it name no options of their own.
    help = help.substr(0, help.find("Options take"));

    const std::string readme =
        testsupport::readTextFile((testsupport::sourceDir() / "README.md").string());
    const std::size_t section = readme.find("## Running the game");
    ASSERT_NE(section, std::string::npos);
    const std::size_t open = readme.find("```\n", section);
    const std::size_t close = readme.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::set<std::string> documented = optionsIn(readme.substr(open, close - open));
    EXPECT_GT(documented.size(), 10u);
    EXPECT_EQ(optionsIn(help), documented);
}
