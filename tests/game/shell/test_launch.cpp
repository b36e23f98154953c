#include "MenuBackdrop.h"
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

struct Run
{
    const char* frames;
    bool logo; // the start-up mark shows; else the first start's menu
};

class HeadlessRun : public testing::TestWithParam<Run>
{
};

TEST_P(HeadlessRun, ShowsTheLogoThenTheScreenAfterIt)
{
    testsupport::TempDir folder;
    const std::string script = folder.file("input.txt");
    std::ofstream(script) << "0.1 touch 0 began 100 200\n"
                             "0.2 touch 0 moved 120 210\n"
                             "0.3 touch 0 ended 120 210\n"
                             "0.3 tilt 0.1 -0.2 -0.9\n"
                             "0.35 focus lost\n"
                             "0.4 focus gained\n"
                             "0.42 interruption begin\n"
                             "0.45 interruption end\n";
    const std::string screenshot = folder.file("screen.png");
    const std::string command = "TENNIS_DATA_HOME=" + folder.file("home") + " " +
                                (testsupport::binDir() / "tennis").string() +
                                " --headless --frames " + GetParam().frames +
                                " --fixed-dt 0.0166 --script " + script + " --screenshot " +
                                screenshot + " > " + folder.file("log.txt") + " 2>&1";
    ASSERT_EQ(testsupport::runCommand(command), 0) << command;

    irr::s32 width = 0;
    irr::s32 height = 0;
    std::vector<irr::u8> pixels;
    testsupport::readRgbaPng(screenshot, pixels, width, height);
    ASSERT_EQ(width, 480);
    ASSERT_EQ(height, 320);
    // The logo reaches every edge; what follows it at a first start does not.
    std::size_t white = 0;
    std::size_t grey = 0;
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4)
    {
        white += pixels[at] >= 250 && pixels[at + 1] >= 250 && pixels[at + 2] >= 250 ? 1 : 0;
        grey += pixels[at] == 0x2E && pixels[at + 1] == 0x2E && pixels[at + 2] == 0x2E ? 1 : 0;
    }
    if (GetParam().logo)
    {
        EXPECT_EQ(grey, 0u);
        EXPECT_LT(white, pixels.size() / 4 / 50) << "the clear colour shows through";
    }
    else
    {
        // The first start's language choice: its board drawn over the menus'
        // backdrop, which shows untouched along the bottom edge.
        const testsupport::MenuBackdrop& backdrop = testsupport::menuBackdrop();
        ASSERT_TRUE(backdrop.error.empty()) << backdrop.error;
        std::size_t board = 0;
        std::size_t bottom = 0;
        for (int y = 100; y < 200; ++y)
            for (int x = 60; x < 420; ++x)
                board += testsupport::drawnOverBackdrop(pixels, x, y) ? 1 : 0;
        for (int x = 0; x < 480; ++x)
            bottom += testsupport::drawnOverBackdrop(pixels, x, 315) ? 1 : 0;
        EXPECT_GT(board, 360u * 100u / 2) << "no board over the backdrop";
        EXPECT_EQ(bottom, 0u) << "the backdrop does not reach the bottom edge";
    }
}

// The logo stands for three seconds: 30 frames of 0.0166 s are still inside
// it, 250 frames are past it even with the paused frames.
INSTANTIATE_TEST_SUITE_P(Frames, HeadlessRun, testing::Values(Run{"30", true}, Run{"250", false}),
                         [](const auto& info)
                         { return std::string("After") + info.param.frames + "Frames"; });

} // namespace
