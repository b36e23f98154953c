#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

std::string tennis()
{
    return (testsupport::binDir() / "tennis").string();
}

// Display-less, whatever the machine running the tests has.
int runTennis(const std::string& arguments)
{
    return testsupport::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + tennis() + " " +
                                   arguments + " 2>/dev/null");
}

} // namespace

TEST(TennisProgram, RunsThreeHeadlessFrames)
{
    EXPECT_EQ(testsupport::runCommand(tennis() + " --headless --frames 3"), 0);
}

TEST(TennisProgram, WithoutADisplayRunsHeadlessAndSaysSoInOneLine)
{
    testsupport::TempDir folder;
    std::string log = folder.file("log.txt");
    // No display at all, and a display that does not answer (SDL's D-Bus
    // connection, opened on the way, keeps memory for the life of the process).
    for (const char* environment :
         {"env -u DISPLAY -u WAYLAND_DISPLAY ",
          "env -u WAYLAND_DISPLAY DISPLAY=:54321 ASAN_OPTIONS=detect_leaks=0 "})
    {
        SCOPED_TRACE(environment);
        ASSERT_EQ(testsupport::runCommand(environment + tennis() + " --frames 2 2>" + log), 0);
        std::ifstream in(log);
        std::string line, more;
        std::getline(in, line);
        EXPECT_NE(line.find("running headless"), std::string::npos) << line;
        EXPECT_FALSE(std::getline(in, more)) << more;
    }
}

// What the first screen shows is the game's business (its own tests check the
// colour); here the screenshot is a landscape frame of one plain colour.
TEST(TennisProgram, ScreenshotOfTheLastFrameIsTheLandscapePlainScreen)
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
    const irr::u8* plain = rgba.data();
    EXPECT_EQ(plain[3], 255);
    for (std::size_t at : {rgba.size() / 2, rgba.size() - 4})
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(rgba[at + channel], plain[channel]);
}

TEST(TennisProgram, RefusesBadOptionsAndBadScripts)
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
        {"--bogus", 2},
        {"--frames", 2},
        {"--frames 0", 2},
        {"--scale 9", 2},
        {"--fixed-dt -1", 2},
        {"--fixed-dt nan", 2},
        {"--fixed-dt 1e-10", 2},
        {"--headless --frames 1 --script " + folder.file("missing.txt"), 1},
        {"--headless --frames 1 --script " + script, 1},
        {"--headless --frames 1 --screenshot " + folder.file("no/such/folder.png"), 1},
        {"--help", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTennis(c.arguments), c.status) << c.arguments;
}
