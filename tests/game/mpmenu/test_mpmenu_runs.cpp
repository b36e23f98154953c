// The game on the built bundle, headless, through the main menu's
// Multiplayer button: the choice screen, the WiFi multiplayer menu and the
// login form with its keyboard open, read back from the last frame.
#include "PngFile.h"
#include "TestSupport.h"

#include "shell/PlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Picture
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
    // A button face: saturated blue.
    bool blue(int x, int y) const
    {
        const std::size_t i =
            (static_cast<std::size_t>(y) * 480u + static_cast<std::size_t>(x)) * 4u;
        return rgba[i + 2] > rgba[i] + 60 && rgba[i + 2] > 120;
    }
    int blueIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += blue(x, y) ? 1 : 0;
        return n;
    }
};

Picture run(const std::string& script)
{
    testsupport::TempDir home;
    const fs::path bin = testsupport::binDir();
    const std::string make = (bin / "tennis-data").string() + " save new " +
                             home.file("tennis_iphone_record.sav") + " --language 0 --profile Ada";
    EXPECT_EQ(testsupport::runCommand(make), 0) << make;
    const fs::path shots = bin.parent_path() / "screenshots";
    fs::create_directories(shots);
    const std::string png = (shots / ("mpmenu_" + script + ".png")).string();
    fs::remove(png);
    const fs::path source =
        testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs" / (script + ".txt");
    const std::string command =
        "env -u LC_ALL -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY LANG=en_US.UTF-8 "
        "TENNIS_DATA_HOME=" +
        home.path().string() + " " + (bin / "tennis").string() +
        " --headless --fixed-dt 0.0166667 --script " + source.string() + " --screenshot " + png +
        " > " + home.file("log.txt") + " 2>&1";
    EXPECT_EQ(testsupport::runCommand(command), 0)
        << command << "\n"
        << testsupport::readTextFile(home.file("log.txt"));
    Picture picture;
    EXPECT_TRUE(testsupport::readRgbaPng(png, picture.rgba, picture.width, picture.height)) << png;
    EXPECT_EQ(picture.width, 480);
    EXPECT_EQ(picture.height, 320);
    return picture;
}

} // namespace

TEST(MultiplayerRuns, TheMainMenuReachesTheChoiceScreen)
{
    const Picture choice = run("choice_screen");
    ASSERT_EQ(choice.rgba.size(), 480u * 320u * 4u);
    // The WiFi button and, under it, the online button; the back button.
    EXPECT_GT(choice.blueIn(130, 125, 350, 195), 8000);
    EXPECT_GT(choice.blueIn(130, 210, 350, 280), 8000);
    EXPECT_GT(choice.blueIn(12, 276, 88, 314), 1500);
    // Nothing of the multiplayer menu's create and join buttons.
    EXPECT_LT(choice.blueIn(40, 85, 120, 115), 200);
}

TEST(MultiplayerRuns, TheWifiButtonOpensTheMultiplayerMenu)
{
    // The game asks the machine's interfaces, as a phone asks its WiFi.
    if (!isWifiEnabled())
        GTEST_SKIP() << "no local network on this machine";
    const Picture menu = run("wifi_menu");
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    // Create at the upper left, join at the lower right.
    EXPECT_GT(menu.blueIn(40, 85, 120, 150), 4000);
    EXPECT_GT(menu.blueIn(360, 175, 445, 240), 4000);
}

TEST(MultiplayerRuns, TheLoginFormsKeyboardDrawsItsLabelsAtTheKeyCentres)
{
    const Picture keyboard = run("login_keyboard");
    ASSERT_EQ(keyboard.rgba.size(), 480u * 320u * 4u);
    // Label ink is bluer than the grey key faces: around the centre of a
    // key with a label, none on the "0" key, whose texts are empty.
    const auto ink = [&](int cx, int cy)
    {
        int n = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 8; x <= cx + 8; ++x)
            {
                const irr::u8* p =
                    &keyboard
                         .rgba[(static_cast<std::size_t>(y) * 480u + static_cast<std::size_t>(x)) *
                               4u];
                n += p[2] > p[0] + 40 ? 1 : 0;
            }
        return n;
    };
    for (int column : {0, 1, 5, 8})
        EXPECT_GT(ink(34 + 38 * column + 17, 117), 20) << column;
    EXPECT_GT(ink(111 + 17, 228), 20);
    EXPECT_GT(ink(339 + 17, 228), 20);
    EXPECT_LT(ink(34 + 38 * 9 + 17, 117), 4);
}
