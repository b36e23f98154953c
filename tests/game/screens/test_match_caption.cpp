// The match-opening caption, read back from a headless automatic match a
// few seconds into the intro: its words are drawn on its bar, not under it,
// and the log stays free of the lines written on every serve.
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct CaptionRun
{
    int status = -1;
    std::string output;
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
};

// Frame 64 of 0.1 s lies inside the intro, while the caption holds still.
CaptionRun runTo(const testsupport::TempDir& home, const char* level, int frames)
{
    CaptionRun run;
    const std::string png = home.file(std::string(level) + ".png");
    const std::string out = home.file(std::string(level) + ".out");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_LOG=" + std::string(level) +
        " TENNIS_DATA_HOME=" + home.path().string() + " " +
        (testsupport::binDir() / "tennis").string() + " --headless --fixed-dt 0.1 --frames " +
        std::to_string(frames) + " --autoplay --seed 7 --screenshot " + png + " > " + out + " 2>&1";
    run.status = testsupport::runCommand(command);
    run.output = testsupport::readTextFile(out);
    testsupport::readRgbaPng(png, run.rgba, run.width, run.height);
    return run;
}

TEST(MatchCaption, TheWordsAreDrawnOverTheBar)
{
    testsupport::TempDir home;
    const CaptionRun run = runTo(home, "warning", 64);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.width, 480);
    ASSERT_EQ(run.height, 320);
    // The bar spans x 45 to 345, y 25 to 65; its blue faces and light edge
    // have no white, the caption's words are white.
    int white = 0;
    int blue = 0;
    for (int y = 28; y < 62; ++y)
        for (int x = 50; x < 340; ++x)
        {
            const irr::u8* p = &run.rgba[static_cast<std::size_t>((y * run.width + x) * 4)];
            white += p[0] > 215 && p[1] > 215 && p[2] > 215 ? 1 : 0;
            blue += p[2] > p[0] + 60 ? 1 : 0;
        }
    EXPECT_GT(blue, 290 * 34 / 2) << "the caption's bar is not up";
    EXPECT_GT(white, 200) << "the caption's words are hidden";
}

TEST(MatchCaption, PlayLinesAreLoggedOnlyAtTheDebugLevel)
{
    testsupport::TempDir home;
    // Long enough for the first serve.
    const CaptionRun info = runTo(home, "info", 400);
    const CaptionRun debug = runTo(home, "debug", 400);
    ASSERT_EQ(info.status, 0) << info.output;
    ASSERT_EQ(debug.status, 0) << debug.output;
    EXPECT_EQ(info.output.find("g_clickForServe"), std::string::npos);
    EXPECT_NE(debug.output.find("g_clickForServe"), std::string::npos);
}

} // namespace
