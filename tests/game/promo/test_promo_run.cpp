// The promotion module in the game, run headless on the built bundle with the
// scripts of runs/: opened from the main menu's "more games" button, its
// covers dragged and a side cover tapped to the middle, its tabs switched,
// closed by its back button, the game's own frame back after the module's
// delay. The pictures stay in the build's screenshots folder.
#include "KeptPicture.h"
#include "RunningModule.h"

#include "TestSupport.h"

#include "PngFile.h"
#include "TextContrast.h"

#include <GLES/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct GameRun
{
    std::vector<irr::u8> rgba;
    int width = 0;
    int height = 0;
    std::string log;

    const irr::u8* at(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const irr::u8*)>& test) const
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }
    // The games whose screenshots the module loaded, in order.
    std::vector<std::string> screenshotLoads() const
    {
        std::vector<std::string> games;
        const std::regex line("Screenshots for game (\\w+) were");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line);
             it != std::sregex_iterator(); ++it)
            games.push_back((*it)[1]);
        return games;
    }
    int occurrences(const std::string& text) const
    {
        int found = 0;
        for (std::size_t at = log.find(text); at != std::string::npos;
             at = log.find(text, at + text.size()))
            ++found;
        return found;
    }
};

// Runs a script of runs/ on a fresh writable folder with fixture A: a save
// file in English with one profile, "Ada".
GameRun run(const std::string& script)
{
    testsupport::TempDir home;
    const fs::path bin = testsupport::binDir();
    const std::string make = (bin / "tennis-data").string() + " save new " +
                             home.file("tennis_iphone_record.sav") + " --language 0 --profile Ada";
    EXPECT_EQ(testsupport::runCommand(make), 0) << make;
    // Written in the run's own folder: another test may run the same script
    // at the same time.
    const std::string png = home.file(script + ".png");
    const fs::path source =
        testsupport::sourceDir() / "tests" / "game" / "promo" / "runs" / (script + ".txt");
    const std::string command =
        "env -u LC_ALL -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY LANG=en_US.UTF-8"
        " TENNIS_DATA_HOME=" +
        home.path().string() + " " + (bin / "tennis").string() +
        " --headless --fixed-dt 0.0166667 --script " + source.string() + " --screenshot " + png +
        " > " + home.file("log.txt") + " 2>&1";
    GameRun result;
    EXPECT_EQ(testsupport::runCommand(command), 0) << command;
    result.log = testsupport::readTextFile(home.file("log.txt"));
    EXPECT_TRUE(testsupport::readRgbaPng(png, result.rgba, result.width, result.height)) << png;
    std::error_code ignored;
    fs::copy_file(png, testsupport::keptPicture(script), fs::copy_options::overwrite_existing,
                  ignored);
    return result;
}

// A run made once for the tests that look at it.
const GameRun& runOnce(const std::string& script)
{
    static std::map<std::string, GameRun> runs;
    const auto found = runs.find(script);
    return found != runs.end() ? found->second : runs.emplace(script, run(script)).first->second;
}

// The bundle's background texture drawn alone, as the module draws its
// loading screen, rows from the top as in the runs' pictures.
GameRun backgroundAlone()
{
    GameRun picture;
    promotest::ModuleRun gl;
    if (!gl.ready())
        return picture;
    ZEL& module = gl.open();
    module.loadWindow();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ZEL::setOrientationOrtho();
    module.paintBackground();
    std::vector<irr::u8> rows(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    picture.width = 320;
    picture.height = 480;
    for (int y = 479; y >= 0; --y)
        picture.rgba.insert(picture.rgba.end(), rows.begin() + y * 320 * 4,
                            rows.begin() + (y + 1) * 320 * 4);
    return picture;
}

// Pixels of the rectangle whose channels differ by more than `slack`.
int differences(const GameRun& a, const GameRun& b, int x0, int y0, int x1, int y1, int slack)
{
    return a.count(x0, y0, x1, y1,
                   [&](const irr::u8* p)
                   {
                       const std::ptrdiff_t at = p - a.rgba.data();
                       const irr::u8* q = b.rgba.data() + at;
                       for (int channel = 0; channel < 3; ++channel)
                           if (std::abs(p[channel] - q[channel]) > slack)
                               return true;
                       return false;
                   });
}

bool titleColour(const irr::u8* p)
{
    return p[0] > 180 && p[1] < 120 && p[2] < 90;
}

bool white(const irr::u8* p)
{
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
}

} // namespace

TEST(PromotionRuns, TheModuleOpensFromTheMenuAndItsCoversFollowDragsAndTaps)
{
    const GameRun& browse = runOnce("promo_browse");
    ASSERT_EQ(browse.width, 320) << "portrait while the module is open";
    ASSERT_EQ(browse.height, 480);
    // The middle cover's screenshots, then the next one's after the drag to
    // the left, then the first one's again once the cover left of the middle
    // was tapped to the middle.
    const std::vector<std::string> loads = browse.screenshotLoads();
    ASSERT_EQ(loads.size(), 3u) << browse.log;
    EXPECT_NE(loads[1], loads[0]);
    EXPECT_EQ(loads[2], loads[0]);
    EXPECT_EQ(browse.occurrences("ZEL Destructor!"), 0) << "still open";

    EXPECT_GT(browse.count(90, 12, 310, 37, titleColour), 60) << "the featured page's title";
    // The covers' colours under the slideshow, above the tab bar, where the
    // backdrop alone would be.
    const GameRun background = backgroundAlone();
    ASSERT_EQ(background.width, 320) << "no headless GL";
    const int covered = differences(browse, background, 0, 300, 320, 431, 40);
    EXPECT_GT(covered, 320 * 131 / 4) << "the covers";
}

TEST(PromotionRuns, TheBackButtonClosesTheModuleAndTheGameReturnsAfterItsDelay)
{
    const GameRun closing = run("promo_close_delay");
    EXPECT_EQ(closing.occurrences("Killing timer"), 2) << closing.log;
    EXPECT_EQ(closing.occurrences("ZEL Destructor!"), 1);
    ASSERT_EQ(closing.width, 480) << "landscape again";
    ASSERT_EQ(closing.height, 320);
    EXPECT_EQ(closing.count(0, 0, 480, 320, white), 480 * 320)
        << "the game's frame is held back for the module's delay";

    const GameRun closed = run("promo_close");
    EXPECT_EQ(closed.occurrences("ZEL Destructor!"), 1) << closed.log;
    ASSERT_EQ(closed.width, 480);
    ASSERT_EQ(closed.height, 320);
    EXPECT_LT(closed.count(0, 0, 480, 320, white), 480 * 320 / 10) << "the main menu again";
    EXPECT_GT(closed.count(0, 0, 480, 320, [](const irr::u8* p) { return p[2] > p[0] + 60; }),
              480 * 320 / 10)
        << "its blue buttons";
}

// Escape on a page is its back button: the module closes and the game goes
// on (an Escape that quit the game would leave the page in the last frame).
TEST(PromotionRuns, EscapeLeavesThePageAsItsBackButtonDoes)
{
    const GameRun closed = run("promo_escape");
    EXPECT_EQ(closed.occurrences("ZEL Destructor!"), 1) << closed.log;
    ASSERT_EQ(closed.width, 480) << "landscape again";
    ASSERT_EQ(closed.height, 320);
    EXPECT_GT(closed.count(0, 0, 480, 320, [](const irr::u8* p) { return p[2] > p[0] + 60; }),
              480 * 320 / 10)
        << "the main menu's blue buttons";
}

TEST(PromotionRuns, EveryFrameStartsClearedUnderTheTitlesAndTheCovers)
{
    // Featured, what's new, featured again, then the covers dragged one to
    // the left: the last cover in the middle, the right of the row empty.
    const GameRun& tabs = runOnce("promo_tabs");
    const GameRun& browse = runOnce("promo_browse");
    ASSERT_EQ(tabs.width, 320);
    ASSERT_EQ(tabs.height, 480);
    ASSERT_EQ(browse.width, 320);
    // The featured game's, the what's-new game's, then the next cover's: the
    // featured game keeps its screenshots while its page is away.
    EXPECT_EQ(tabs.screenshotLoads().size(), 3u) << tabs.log;
    EXPECT_GT(tabs.count(90, 12, 310, 37, titleColour), 60) << "the featured page's title";
    EXPECT_EQ(differences(tabs, browse, 90, 12, 310, 37, 2), 0)
        << "the title box holds the featured title alone, as on a page never left";

    const GameRun background = backgroundAlone();
    ASSERT_EQ(background.width, 320) << "no headless GL";
    // Where the right-hand covers stood before the drag, above the tab bar.
    EXPECT_EQ(differences(tabs, background, 232, 290, 320, 428, 4), 0)
        << "the covers left no trail over the background";
}

TEST(PromotionRuns, TheCoversNamesReadAboveTheTabBar)
{
    // The last cover in the middle after the drag: its name stands in a box
    // under the cover's top edge, well above the tab bar (from y 431), and
    // reads against the cover behind it.
    const GameRun& tabs = runOnce("promo_tabs");
    ASSERT_EQ(tabs.width, 320);
    ASSERT_EQ(tabs.height, 480);
    EXPECT_GT(testsupport::textContrast(tabs.rgba, tabs.width, 122, 323, 198, 340), 4.5f)
        << "the middle cover's name";
}
