// The start-up screens as a player sees them: the game run headless on the
// built bundle with the scripts of runs/, its last frame checked by a few
// characteristic pixels. The pictures stay in the build's screenshots folder.
#include "ButtonLabels.h"
#include "DrawnTexts.h"
#include "KeptPicture.h"
#include "MenuBackdrop.h"
#include "PngFile.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include "shell/DebugInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Picture
{
    std::vector<irr::u8> rgba;
    int width = 0;
    int height = 0;

    struct Colour
    {
        int r, g, b;
        bool white() const { return r >= 250 && g >= 250 && b >= 250; }
        bool bluish() const { return b > r + 60; }
        bool bright() const { return r + g + b > 600; }
    };
    Colour at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }
    // As count, of the pixels the screen drew over the menus' backdrop: the
    // backdrop is light, so a light pixel alone does not tell a text from it.
    int drawn(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const;
};

// Runs a script of runs/ on a fresh writable folder; fixture A is a save
// file in English with one profile, "Ada".
// edit: "KEY=VALUE" changes of the fixture's save file, as `tennis-data save
// edit` takes them. options: more of the game's options (a frame time of
// their own replaces the sixtieth of a second); saveDump, when given, gets
// `tennis-data save dump` of the save file after the run. portrait: the last
// frame shows the promotion module's portrait pages.
Picture run(const std::string& script, bool fixtureA, const std::string& lang = "en_US.UTF-8",
            const std::string& shotName = "", const std::string& edit = "",
            const std::string& options = "", std::string* saveDump = nullptr, bool portrait = false)
{
    testsupport::TempDir home;
    const fs::path bin = testsupport::binDir();
    if (fixtureA)
    {
        const std::string make = (bin / "tennis-data").string() + " save new " +
                                 home.file("tennis_iphone_record.sav") +
                                 " --language 0 --profile Ada";
        EXPECT_EQ(testsupport::runCommand(make), 0) << make;
        if (!edit.empty())
        {
            const std::string change = (bin / "tennis-data").string() + " save edit " +
                                       home.file("tennis_iphone_record.sav") + " " + edit;
            EXPECT_EQ(testsupport::runCommand(change), 0) << change;
        }
    }
    const std::string png = testsupport::keptPicture(shotName.empty() ? script : shotName);
    // A script of runs/ by its name, or one a test wrote by its path.
    const fs::path source =
        fs::path(script).is_absolute()
            ? fs::path(script)
            : testsupport::sourceDir() / "tests" / "game" / "screens" / "runs" / (script + ".txt");
    const std::string command =
        "env -u LC_ALL -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY LANG=" + lang +
        " TENNIS_DATA_HOME=" + home.path().string() + " " + (bin / "tennis").string() +
        " --headless" +
        (options.find("--fixed-dt") == std::string::npos ? " --fixed-dt 0.0166667" : "") +
        " --script " + source.string() + " --screenshot " + png + " " + options + " > " +
        home.file("log.txt") + " 2>&1";
    EXPECT_EQ(testsupport::runCommand(command), 0)
        << command << "\n"
        << testsupport::readTextFile(home.file("log.txt"));
    if (saveDump != nullptr)
    {
        const std::string dump = (bin / "tennis-data").string() + " save dump " +
                                 home.file("tennis_iphone_record.sav") + " > " +
                                 home.file("dump.txt");
        EXPECT_EQ(testsupport::runCommand(dump), 0) << dump;
        *saveDump = testsupport::readTextFile(home.file("dump.txt"));
    }
    Picture picture;
    EXPECT_TRUE(testsupport::readRgbaPng(png, picture.rgba, picture.width, picture.height)) << png;
    EXPECT_EQ(picture.width, portrait ? 320 : 480);
    EXPECT_EQ(picture.height, portrait ? 480 : 320);
    return picture;
}

// A stand-in for a missing screen is one flat colour, at most with its name
// written on it: a real screen's most common colour covers far less.
bool isPlaceholder(const Picture& picture)
{
    std::vector<int> counts(1 << 15, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const Picture::Colour c = picture.at(x, y);
            ++counts[((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)];
        }
    const int most = *std::max_element(counts.begin(), counts.end());
    return most > picture.width * picture.height * 9 / 10;
}

int Picture::drawn(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const
{
    const testsupport::MenuBackdrop& backdrop = testsupport::menuBackdrop();
    if (!backdrop.error.empty() || rgba.size() != backdrop.rgba.size())
    {
        ADD_FAILURE() << backdrop.error;
        return -1; // fails both kinds of check
    }
    int found = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            found += testsupport::drawnOverBackdrop(rgba, x, y) && test(at(x, y)) ? 1 : 0;
    return found;
}

TEST(StartupRuns, TheLogoCoversTheWholeFrame)
{
    const Picture logo = run("logo", false);
    ASSERT_EQ(logo.rgba.size(), 480u * 320u * 4u);
    const auto white = [](Picture::Colour c) { return c.white(); };
    // No clear colour left around the mark: the picture reaches every edge.
    EXPECT_EQ(logo.count(0, 0, 480, 30, white), 0);
    EXPECT_EQ(logo.count(0, 290, 480, 320, white), 0);
    EXPECT_EQ(logo.count(0, 0, 30, 320, white), 0);
    EXPECT_EQ(logo.count(450, 0, 480, 320, white), 0);
    const Picture::Colour emblem = logo.at(270, 130);
    EXPECT_GT(emblem.g, emblem.r + 40) << "the green roundel";
    EXPECT_GT(logo.count(120, 195, 360, 240, [](Picture::Colour c) { return c.bright(); }), 400)
        << "the name";
}

TEST(StartupRuns, TheTitleLoadsOnWhiteWithItsCornerText)
{
    const Picture loading = run("title_loading", true);
    ASSERT_EQ(loading.rgba.size(), 480u * 320u * 4u);
    const auto white = [](Picture::Colour c) { return c.white(); };
    const auto blue = [](Picture::Colour c) { return c.bluish(); };
    EXPECT_EQ(loading.count(0, 20, 480, 320, white), 480 * 300) << "only the clear colour";
    EXPECT_GT(loading.count(0, 0, 80, 16, blue), 20) << "the corner text's shadow";
    EXPECT_EQ(loading.count(80, 0, 480, 20, blue), 0);
}

TEST(StartupRuns, TheReadyTitleShowsThePictureAndABlinkingPrompt)
{
    const Picture first = run("title_ready", true);
    const Picture later = run("title_ready_later", true);
    ASSERT_EQ(first.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(later.rgba.size(), first.rgba.size());
    for (const Picture* picture : {&first, &later})
    {
        const Picture::Colour court = picture->at(200, 250);
        EXPECT_TRUE(court.bluish()) << "the court";
        EXPECT_GT(picture->count(0, 0, 80, 16, [](Picture::Colour c) { return c.bright(); }), 40)
            << "the corner text";
    }
    // The two frames differ only where the prompt is written.
    int insidePrompt = 0;
    int elsewhere = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
        {
            const Picture::Colour a = first.at(x, y), b = later.at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b)
                continue;
            ++(x >= 120 && x < 360 && y >= 290 && y < 316 ? insidePrompt : elsewhere);
        }
    EXPECT_GT(insidePrompt, 150);
    EXPECT_EQ(elsewhere, 0);
}

TEST(StartupRuns, ATapOnTheReadyTitleOpensTheMainMenu)
{
    EXPECT_FALSE(isPlaceholder(run("title_tap", true)));
}

const auto kBright = [](Picture::Colour c) { return c.bright(); };
const auto kBluish = [](Picture::Colour c) { return c.bluish(); };
// The buttons' labels: white fading to a light cyan at their feet.
const auto kLabelInk = [](Picture::Colour c) { return c.g > 232 && c.b > 232; };

// The main menu's blue World Tour face and green Custom Match face.
void expectMainMenuFaces(const Picture& menu)
{
    EXPECT_TRUE(menu.at(60, 125).bluish()) << "the World Tour face";
    const Picture::Colour custom = menu.at(60, 50);
    EXPECT_GT(custom.g, custom.r + 40) << "the Custom Match face";
}

TEST(StartupRuns, TheMainMenuShowsItsButtonsWithTheirLabelsAndNoTicker)
{
    const Picture menu = run("main_menu", true);
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    expectMainMenuFaces(menu);
    // The labels' glyphs at the lower left of their buttons.
    EXPECT_GT(menu.drawn(32, 158, 140, 180, kBright), 150) << "World Tour";
    EXPECT_GT(menu.drawn(160, 240, 270, 262, kBright), 150) << "Multiplayer";
    // The small buttons' labels start inside their faces, not on the edge,
    // where only the faces' rims blend into the light backdrop.
    EXPECT_EQ(menu.drawn(31, 78, 42, 98, kLabelInk), 0) << "left of Custom Match";
    EXPECT_GT(menu.drawn(42, 78, 176, 98, kBright), 150) << "Custom Match";
    EXPECT_EQ(menu.drawn(285, 155, 296, 176, kLabelInk), 0) << "left of Tournament";
    EXPECT_GT(menu.drawn(296, 155, 420, 176, kBright), 150) << "Tournament";
    EXPECT_GT(menu.drawn(60, 5, 150, 25, kBright), 80) << "the heading";
    // No ticker until a button is touched.
    EXPECT_EQ(menu.drawn(120, 283, 360, 308, kBright), 0);
}

TEST(StartupRuns, AHeldButtonShowsItsHelpTextInsideTheTicker)
{
    const Picture held = run("main_menu_ticker", true);
    ASSERT_EQ(held.rgba.size(), 480u * 320u * 4u);
    EXPECT_GT(held.drawn(122, 283, 357, 308, kBright), 60) << "the text in the bar";
    EXPECT_EQ(held.drawn(372, 283, 410, 308, kBright), 0) << "nothing past the bar";
}

TEST(StartupRuns, AFirstStartGoesToTheLanguageChoiceOrTheNameEntry)
{
    // A known system language: the name entry of the first profile.
    const Picture entry = run("first_start", false, "de_DE.UTF-8", "first_start_de");
    ASSERT_EQ(entry.rgba.size(), 480u * 320u * 4u);
    EXPECT_FALSE(isPlaceholder(entry));
    EXPECT_EQ(entry.drawn(428, 295, 429, 296, kBluish), 1) << "the OK button";
    // An unknown system language: the six flags with their names, in English.
    const Picture choice = run("first_start", false, "ru_RU.UTF-8", "first_start_ru");
    ASSERT_EQ(choice.rgba.size(), 480u * 320u * 4u);
    const Picture::Colour japan = choice.at(285, 205);
    EXPECT_GT(japan.r, japan.g + 100) << "the Japanese flag's disc";
    const Picture::Colour france = choice.at(52, 155);
    EXPECT_TRUE(france.bluish()) << "the French flag's blue";
    EXPECT_GT(choice.drawn(115, 95, 190, 116, [](Picture::Colour c) { return c.bright(); }), 100)
        << "English";
    EXPECT_GT(choice.drawn(330, 5, 420, 25, [](Picture::Colour c) { return c.bright(); }), 80)
        << "the heading";
}

// The knob of the effects slider at 75 of 100, the scroll thumb at either
// end of its track, and a row's value: blue, or grey when greyed out.
bool knobAtThreeQuarters(const Picture& p)
{
    return p.at(371, 75).bright() && !p.at(300, 78).bright();
}
bool thumbAtTop(const Picture& p)
{
    return p.at(460, 64).bluish() && p.at(460, 64).b > 200 && p.at(460, 237).b < 120;
}
bool thumbAtBottom(const Picture& p)
{
    return p.at(460, 237).bluish() && p.at(460, 237).b > 200 && p.at(460, 64).b < 120;
}
int greyPixels(const Picture& p, int x0, int y0, int x1, int y1)
{
    return p.count(x0, y0, x1, y1,
                   [](Picture::Colour c)
                   { return c.r > 80 && std::abs(c.r - c.b) < 30 && std::abs(c.g - c.b) < 30; });
}

TEST(MenuRuns, TheOptionsShowTheirRowsSlidersAndButtons)
{
    const Picture options = run("options", true);
    ASSERT_EQ(options.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(knobAtThreeQuarters(options));
    EXPECT_TRUE(thumbAtTop(options));
    EXPECT_GT(options.drawn(120, 70, 250, 92, kBright), 150) << "Sound Effects";
    EXPECT_GT(options.drawn(120, 218, 205, 240, kBright), 100) << "Difficulty";
    EXPECT_GT(options.drawn(345, 5, 410, 25, kBright), 60) << "the heading at the right";
    EXPECT_EQ(options.drawn(42, 80, 43, 81, kBright), 1) << "the profile picture";
    EXPECT_TRUE(options.at(25, 80).bluish()) << "the profile button's plate";
}

TEST(MenuRuns, EscapeOnTheOptionsTapsBackToTheMainMenu)
{
    const Picture menu = run("options_escape", true);
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    expectMainMenuFaces(menu);
    EXPECT_FALSE(knobAtThreeQuarters(menu)) << "no options slider";
}

TEST(MenuRuns, TheScrolledOptionsShowTheLastRowsAndGreyTheHandRowForTilt)
{
    const Picture scrolled = run("options_scrolled", true);
    ASSERT_EQ(scrolled.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(thumbAtBottom(scrolled));
    EXPECT_GT(scrolled.drawn(120, 218, 270, 240, kBright), 150) << "Screen Rotation";
    EXPECT_GT(scrolled.drawn(120, 144, 200, 166, kBright), 100) << "Controls";
    EXPECT_EQ(greyPixels(scrolled, 265, 142, 365, 162), 0) << "Right Hand in blue";
    const Picture tilt =
        run("options_scrolled", true, "en_US.UTF-8", "options_tilt", "control_type=2");
    ASSERT_EQ(tilt.rgba.size(), 480u * 320u * 4u);
    EXPECT_GT(greyPixels(tilt, 265, 142, 365, 162), 40) << "Right Hand in grey";
}

TEST(MenuRuns, TheLanguageChoiceFromTheOptionsHighlightsAndSwitches)
{
    const Picture held = run("language_held", true);
    ASSERT_EQ(held.rgba.size(), 480u * 320u * 4u);
    const Picture::Colour highlight = held.at(253, 205);
    EXPECT_GT(highlight.r, 200) << "the highlight round the held flag";
    EXPECT_LT(highlight.b, 120);
    EXPECT_LT(held.at(43, 205).r, 120) << "no highlight on the others";
    EXPECT_GT(held.drawn(115, 95, 190, 116, kBright), 100) << "English";

    const Picture japanese = run("language_from_options", true);
    ASSERT_EQ(japanese.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(knobAtThreeQuarters(japanese)) << "a new options screen";
    EXPECT_TRUE(thumbAtTop(japanese));
}

// The pixels of a rectangle that differ between two pictures.
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int found = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Picture::Colour p = a.at(x, y), q = b.at(x, y);
            found += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
        }
    return found;
}

TEST(NameEntryRuns, TheKeyboardTypesAndSwitchesCaseAndABlankNameShowsTheDefault)
{
    const Picture entry = run("name_entry", false);
    ASSERT_EQ(entry.rgba.size(), 480u * 320u * 4u);
    EXPECT_EQ(entry.drawn(428, 295, 429, 296, kBluish), 1) << "the OK button";
    EXPECT_EQ(entry.drawn(9, 273, 91, 317, [](Picture::Colour c) { return c.bluish(); }), 0)
        << "no back button at a first start";
    EXPECT_GT(entry.drawn(40, 5, 170, 25, kBright), 80) << "the heading";
    // A key face: lighter than the board around it.
    const Picture::Colour face = entry.at(51, 150), board = entry.at(51, 133);
    EXPECT_GT(face.r + face.g + face.b, board.r + board.g + board.b + 60);

    const Picture typed = run("name_entry_typed", false);
    const Picture upper = run("name_entry_upper", false);
    const Picture blank = run("name_entry_blank", false);
    ASSERT_EQ(typed.rgba.size(), entry.rgba.size());
    ASSERT_EQ(upper.rgba.size(), entry.rgba.size());
    ASSERT_EQ(blank.rgba.size(), entry.rgba.size());
    EXPECT_GT(differing(entry, typed, 200, 55, 280, 80), 40) << "\"ada\" in the text line";
    EXPECT_EQ(differing(entry, typed, 0, 0, 480, 40), 0) << "the heading unchanged";
    EXPECT_GT(differing(entry, upper, 120, 140, 140, 176), 10) << "the \"W\" label";
    EXPECT_GT(differing(typed, blank, 180, 55, 300, 80), 40) << "\"Player\" in the text line";

    // Two seconds after the blank name the title screen loads, all white.
    const Picture after = run("name_entry_blank_after", false);
    ASSERT_EQ(after.rgba.size(), entry.rgba.size());
    EXPECT_EQ(after.count(0, 20, 480, 320, [](Picture::Colour c) { return c.white(); }), 480 * 300);

    const Picture japanese = run("name_entry", false, "ja_JP.UTF-8", "name_entry_jp");
    ASSERT_EQ(japanese.rgba.size(), entry.rgba.size());
    EXPECT_GT(differing(entry, japanese, 30, 0, 200, 32), 80) << "the Japanese heading";
    EXPECT_EQ(differing(entry, japanese, 30, 140, 440, 176), 0) << "the same Latin keys";
}

// The desktop's keys on the name entry: a letter lights and types its key as
// a tap does (the same picture), a letter with Shift held its capital,
// Backspace deletes, Enter confirms; the name's rules stay the keyboard's.
TEST(NameEntryRuns, TheDesktopsKeysTypeDeleteAndConfirmAsTapsDo)
{
    const Picture tapped = run("name_entry_typed", false);
    const Picture keyed = run("name_entry_keys", false);
    ASSERT_EQ(keyed.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(tapped.rgba.size(), keyed.rgba.size());
    EXPECT_EQ(differing(tapped, keyed, 0, 0, 480, 320), 0);

    std::string dump;
    const Picture done = run("name_entry_keys_done", false, "en_US.UTF-8", "", "", "", &dump);
    ASSERT_EQ(done.rgba.size(), keyed.rgba.size());
    EXPECT_NE(dump.find("profile 0: \"adA\"\n"), std::string::npos) << dump;
    EXPECT_EQ(done.count(0, 20, 480, 320, [](Picture::Colour c) { return c.white(); }), 480 * 300)
        << "the title screen loading after the confirm";
}

// The desktop types characters, whatever key and layout make them: each
// taps the key carrying it, a capital with the case key around it, and a
// character the keyboard lacks types nothing.
TEST(NameEntryRuns, TypedTextTapsTheKeysOfItsCharactersOnEitherCase)
{
    std::string dump;
    const Picture done = run("name_entry_text", false, "en_US.UTF-8", "", "", "", &dump);
    ASSERT_EQ(done.rgba.size(), 480u * 320u * 4u);
    EXPECT_NE(dump.find("profile 0: \"Jo-4@b.Z\"\n"), std::string::npos) << dump;

    const Picture entry = run("name_entry", false);
    const Picture shown = run("name_entry_text_shown", false);
    ASSERT_EQ(shown.rgba.size(), entry.rgba.size());
    EXPECT_GT(differing(entry, shown, 150, 55, 330, 80), 40) << "the name in the text line";
    EXPECT_EQ(differing(entry, shown, 30, 100, 450, 270), 0) << "the keys in lower case";
}

// ---- the help menu, the help pages and the credits ----

TEST(HelpRuns, TheHelpMenuListsItsEntriesUnderTheTitle)
{
    const Picture menu = run("help_menu", true);
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    // The three labels in white across their buttons, the share picture
    // on the fourth.
    for (const int y : {63, 123, 183})
        EXPECT_GT(menu.drawn(180, y - 10, 300, y + 10, kBright), 60) << y;
    EXPECT_GT(menu.drawn(220, 230, 260, 256, kBright), 40) << "the share picture";
    EXPECT_TRUE(menu.at(150, 98 + 25).bluish()) << "the button face";
    EXPECT_GT(menu.drawn(0, 5, 200, 25, kBright), 80) << "the title at the left";
    EXPECT_EQ(menu.drawn(300, 5, 480, 25, kBright), 0);
    EXPECT_GT(menu.drawn(9, 273, 91, 317, kBright), 40) << "back";
}

TEST(HelpRuns, AHelpPageShowsItsTitleTextArrowsAndCounter)
{
    const Picture page = run("help_pages", true);
    ASSERT_EQ(page.rgba.size(), 480u * 320u * 4u);
    EXPECT_GT(page.drawn(180, 52, 300, 74, kBright), 60) << "the page's title";
    EXPECT_GT(page.drawn(70, 90, 410, 240, kBright), 400) << "the text";
    EXPECT_GT(page.drawn(216, 270, 264, 290, kBright), 20) << "the counter";
    EXPECT_GT(page.drawn(145, 260, 185, 300, kBright), 40) << "the left arrow";
    EXPECT_GT(page.drawn(295, 260, 335, 300, kBright), 40) << "the right arrow";
    const Picture::Colour board = page.at(40, 160);
    EXPECT_LT(board.r + board.g + board.b, 450) << "the board over the white background";
}

TEST(HelpRuns, SlidingPagesAreCutAtTheBoardsSides)
{
    const Picture still = run("help_pages", true, "en_US.UTF-8", "help_pages_still");
    const Picture slide = run("help_pages_slide", true);
    ASSERT_EQ(slide.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(still.rgba.size(), slide.rgba.size());
    // Outside x 30 to 450 both pictures are the same: nothing of a page.
    int outside = 0;
    for (int y = 35; y < 270; ++y)
        for (const int x : {0, 10, 25, 29, 451, 460, 470, 479})
        {
            const Picture::Colour a = still.at(x, y), b = slide.at(x, y);
            outside += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    EXPECT_EQ(outside, 0);
    // Both pages show part way: text at both sides of the board.
    EXPECT_GT(slide.drawn(32, 52, 200, 240, kBright), 100);
    EXPECT_GT(slide.drawn(280, 52, 448, 240, kBright), 100);
}

TEST(HelpRuns, TheArrowsWrapAndTheLastPagesShowTheirPictures)
{
    // Left on the first page: the on-screen buttons, page 11 of 11.
    const Picture last = run("help_pages_left", true);
    // Nine taps right: the hand layout, page 10 of 11.
    const Picture hands = run("help_pages_nine", true);
    for (const Picture* picture : {&last, &hands})
    {
        ASSERT_EQ(picture->rgba.size(), 480u * 320u * 4u);
        EXPECT_GT(picture->drawn(205, 270, 275, 290, kBright), 30) << "the counter";
        EXPECT_GT(picture->drawn(180, 52, 300, 74, kBright), 60) << "the title";
    }
    int differ = 0;
    for (int y = 270; y < 290; ++y)
        for (int x = 205; x < 275; ++x)
            differ += last.at(x, y).bright() != hands.at(x, y).bright() ? 1 : 0;
    EXPECT_GT(differ, 10) << "11/11 and 10/11";
    // The hand layout's phone shows the court on its screen; the buttons
    // page shows only the two buttons there.
    const auto court = [](Picture::Colour c) { return c.g > c.r + 40 && c.g > c.b + 20; };
    EXPECT_GT(hands.count(140, 85, 340, 175, court), 1000);
    EXPECT_EQ(last.count(140, 85, 340, 175, court), 0);
}

TEST(HelpRuns, TheCreditsRollUpUnderTheTitleBar)
{
    const Picture early = run("credits_2s", true);
    const Picture later = run("credits_12s", true);
    ASSERT_EQ(early.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(later.rgba.size(), early.rgba.size());
    // The credits, white lines under yellow headings on their dark plate,
    // are all the screen draws over the backdrop between the title bar and
    // the back button; the plate leaves the stands at both sides.
    const auto ink = [](Picture::Colour) { return true; };
    EXPECT_GT(early.drawn(150, 120, 330, 270, ink), 200) << "the credits, centred";
    EXPECT_EQ(early.drawn(0, 120, 36, 270, ink), 0);
    EXPECT_EQ(early.drawn(444, 120, 480, 270, ink), 0);
    // Under the title bar nothing of the text shows.
    EXPECT_EQ(early.drawn(100, 36, 380, 40, ink), 0);
    EXPECT_GT(later.drawn(100, 40, 380, 270, ink), 200);
}

// A profile that has done the tutorial: its first match is a normal one.
const char* const kTutorialDone = "profile_0_tutorial_flags=3";

// ---- the tutorial ----

// The seed fixes the court, and with it how long the match takes to load.
const std::string kTutorialSeed = "--seed 7";

// The hint panel up, on the page given (its dot lit yellow, the others not).
bool tutorialPanelOnPage(const Picture& p, int page)
{
    const auto yellow = [](Picture::Colour c) { return c.r > 200 && c.g > 150 && c.b < 110; };
    for (int dot = 0; dot < 4; ++dot)
    {
        const int x = (dot == 0 ? 193 : dot == 1 ? 223 : dot == 2 ? 252 : 282) + 3;
        const bool lit = p.count(x - 8, 71 - 8, x + 8, 71 + 8, yellow) > 40;
        if (lit != (dot == page))
            return false;
    }
    return true;
}

// The skip button's orange face at the top right: a deep orange with almost
// no blue, where the clay court under it keeps some.
bool skipButtonShown(const Picture& p)
{
    return p.count(380, 55, 460, 85, [](Picture::Colour c) { return c.r > 140 && c.b < 30; }) >
           1000;
}

TEST(HelpRuns, TheTutorialEntryStartsTheTutorialMatch)
{
    const Picture first = run("tutorial", true, "en_US.UTF-8", "", "", kTutorialSeed);
    ASSERT_EQ(first.rgba.size(), 480u * 320u * 4u);
    EXPECT_FALSE(isPlaceholder(first));
    EXPECT_TRUE(tutorialPanelOnPage(first, 0));
    EXPECT_GT(first.count(50, 120, 430, 200, kBright), 1500) << "the welcome text";
}

TEST(TutorialRuns, AFreshProfilesFirstQuickMatchIsTheTutorialAndJudgesTheServe)
{
    const Picture verdict = run("tutorial_serve", true, "en_US.UTF-8", "", "", kTutorialSeed);
    ASSERT_EQ(verdict.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(tutorialPanelOnPage(verdict, 0));
    EXPECT_GT(verdict.count(190, 150, 290, 170, kBright), 150) << "Well done!";
    EXPECT_EQ(verdict.count(60, 100, 180, 140, kBright), 0) << "one short line";
    EXPECT_FALSE(skipButtonShown(verdict)) << "no skip while a panel is up";
}

TEST(TutorialRuns, ALiftOffTheSkipButtonKeepsTheTutorialAndALiftOnItEndsIt)
{
    const Picture kept = run("tutorial_no_skip", true, "en_US.UTF-8", "", "", kTutorialSeed);
    ASSERT_EQ(kept.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(skipButtonShown(kept));
    EXPECT_FALSE(tutorialPanelOnPage(kept, 1)) << "the running page's marks, no panel";

    std::string save;
    const Picture match = run("tutorial_skip", true, "en_US.UTF-8", "", "", kTutorialSeed, &save);
    ASSERT_EQ(match.rgba.size(), 480u * 320u * 4u);
    EXPECT_FALSE(skipButtonShown(match)) << "a normal match";
    for (int page = 0; page < 4; ++page)
        EXPECT_FALSE(tutorialPanelOnPage(match, page));
    // The pad scheme's bit in the current profile, the others untouched.
    const std::size_t first = save.find("tutorial flags: ");
    ASSERT_NE(first, std::string::npos) << save;
    EXPECT_EQ(save.substr(first, 17), "tutorial flags: 1");
    EXPECT_EQ(save.find("tutorial flags: 1", first + 1), std::string::npos);
}

// Keys alone pass every lesson: Space and Enter go on from the panels and
// answer the question, the arrows run and, pressed with Space, aim. A
// gamepad alone does the same: A goes on and answers, the left stick runs
// and aims, the right stick swipes.
TEST(TutorialRuns, TheKeysOrAGamepadAlonePassEveryLessonToTheTutorialsEnd)
{
    for (const char* script : {"tutorial_keys", "tutorial_pad"})
    {
        SCOPED_TRACE(script);
        std::string save;
        const Picture match = run(script, true, "en_US.UTF-8", "", "", kTutorialSeed, &save);
        ASSERT_EQ(match.rgba.size(), 480u * 320u * 4u);
        EXPECT_FALSE(skipButtonShown(match)) << "a normal match";
        for (int page = 0; page < 4; ++page)
            EXPECT_FALSE(tutorialPanelOnPage(match, page));
        const std::size_t first = save.find("tutorial flags: ");
        ASSERT_NE(first, std::string::npos) << save;
        EXPECT_EQ(save.substr(first, 17), "tutorial flags: 1");
    }
}

// The pause menu's button plates are light under the board's dark glass.
bool isPlate(Picture::Colour c)
{
    return c.r > 190 && c.g > 200 && c.b > 180;
}

TEST(MatchRuns, AQuickMatchPausesIntoFiveButtons)
{
    const Picture pause = run("pause_quick_match", true, "en_US.UTF-8", "", kTutorialDone);
    ASSERT_EQ(pause.rgba.size(), 480u * 320u * 4u);
    // Five buttons 34 points apart from y 96, none below them.
    for (int k = 0; k < 5; ++k)
    {
        const int centre = 96 + 34 * k + 16;
        EXPECT_GT(pause.count(100, centre - 5, 380, centre + 5, isPlate), 1500) << k;
    }
    EXPECT_LT(pause.count(100, 268, 380, 278, isPlate), 100);
}

// The pause menu's five plates, 34 points apart from y 96.
int pausePlatesShown(const Picture& picture)
{
    int shown = 0;
    for (int k = 0; k < 5; ++k)
    {
        const int centre = 96 + 34 * k + 16;
        shown += picture.count(100, centre - 5, 380, centre + 5, isPlate) > 1500 ? 1 : 0;
    }
    return shown;
}

// Escape goes back wherever there is a back: in the pause menu it resumes;
// pressed while the opening sequence runs, when the pause button takes no
// touches, it is kept and pauses the match once the button works.
TEST(MatchRuns, EscapeResumesFromThePauseMenuAndIsKeptBetweenPoints)
{
    const Picture resumed = run("pause_escape_resume", true, "en_US.UTF-8", "", kTutorialDone);
    ASSERT_EQ(resumed.rgba.size(), 480u * 320u * 4u);
    EXPECT_EQ(pausePlatesShown(resumed), 0) << "the match again";

    const Picture kept = run("pause_escape_between", true, "en_US.UTF-8", "", kTutorialDone);
    ASSERT_EQ(kept.rgba.size(), 480u * 320u * 4u);
    EXPECT_EQ(pausePlatesShown(kept), 5);
}

// Start between points is kept as Escape is; in the pause menu B and Start
// resume.
TEST(MatchRuns, AGamepadsStartPausesAndItsBOrStartResumes)
{
    const struct
    {
        const char* script;
        int plates;
    } cases[] = {{"pause_pad_between", 5}, {"pause_pad_resume", 0}, {"pause_pad_start", 0}};
    for (const auto& c : cases)
    {
        const Picture shown = run(c.script, true, "en_US.UTF-8", "", kTutorialDone);
        ASSERT_EQ(shown.rgba.size(), 480u * 320u * 4u) << c.script;
        EXPECT_EQ(pausePlatesShown(shown), c.plates) << c.script;
    }
}

TEST(MatchRuns, ThePauseMenusOptionsShowTheirFourRows)
{
    const Picture options = run("pause_options", true, "en_US.UTF-8", "", kTutorialDone);
    ASSERT_EQ(options.rgba.size(), 480u * 320u * 4u);
    for (int k = 0; k < 4; ++k)
    {
        const int centre = 100 + 41 * k + 20;
        EXPECT_GT(options.count(380, centre - 5, 405, centre + 5, isPlate), 150) << k;
    }
    // The hand selector's arrows are orange.
    const auto orange = [](Picture::Colour c) { return c.r > 200 && c.g > 90 && c.b < 110; };
    EXPECT_GT(options.count(205, 190, 236, 216, orange), 150);
    EXPECT_GT(options.count(345, 190, 376, 216, orange), 150);
}

TEST(CareerRuns, ANewWorldTourOpensTheMapOnItsFirstEvent)
{
    const Picture map = run("worldtour_new_career", true);
    ASSERT_EQ(map.rgba.size(), 480u * 320u * 4u);
    EXPECT_FALSE(isPlaceholder(map));
    const auto ball = [](Picture::Colour c)
    { return c.g > 150 && c.r > 110 && c.b < 120 && c.g > c.b + 60; };
    EXPECT_GT(map.drawn(228, 148, 252, 172, ball), 150) << "event 0's marker at the middle";
    EXPECT_GT(
        map.drawn(205, 112, 275, 136, [](Picture::Colour c) { return c.r > 190 && c.b < 90; }), 150)
        << "its play label";
    EXPECT_GT(map.drawn(0, 40, 480, 250, [](Picture::Colour c) { return c.bluish(); }), 20000)
        << "the oceans";
    EXPECT_GT(map.drawn(240, 0, 480, 35, [](Picture::Colour c) { return c.bright(); }), 80)
        << "the title at the right";
}

// The banner over the opening pan names the event on its first line and the
// round and the match's kind beneath it: the kind, right-aligned, used to
// share the first line and print over a long event name.
TEST(CareerRuns, TheOpeningBannerPutsTheMatchsKindUnderTheEventsName)
{
    const Picture banner = run("worldtour_match_banner", true, "en_US.UTF-8", "", kTutorialDone);
    ASSERT_EQ(banner.rgba.size(), 480u * 320u * 4u);
    // Inside the banner's opaque plate (x 45 to 345, y 25 to 65).
    EXPECT_GT(banner.count(50, 26, 250, 45, kBright), 300) << "Sandara Desert Open";
    EXPECT_EQ(banner.count(268, 26, 343, 45, kBright), 0) << "nothing after the name";
    EXPECT_GT(banner.count(47, 46, 140, 63, kBright), 100) << "the round, at the left";
    EXPECT_GT(banner.count(250, 46, 343, 63, kBright), 100) << "the kind, at the right";
}

// The draw of a new Tournament: main menu, Tournament, New, the player in
// front, OK. The user's place in the draw is drawn at random. The plates'
// dark navy, not the bracket's thin lines blended into the stands.
const auto kBluePlate = [](Picture::Colour c) { return c.b > c.r + 40 && c.r + c.g + c.b < 450; };
const auto kOrange = [](Picture::Colour c) { return c.r > c.b + 80 && c.g > c.b + 20; };
const auto kPlate = [](Picture::Colour c) { return kBluePlate(c) || kOrange(c); };
constexpr int kColumnX[2] = {82, 398};
constexpr int kRowY[4] = {77, 129, 181, 233};

TEST(CareerRuns, ANewTournamentsDrawShowsEightNamesTheCupAndTheEvent)
{
    const Picture draw = run("tournament_draw", true);
    ASSERT_EQ(draw.rgba.size(), 480u * 320u * 4u);
    int ownPlates = 0;
    for (const int x : kColumnX)
        for (const int y : kRowY)
        {
            EXPECT_GT(draw.drawn(x - 50, y - 7, x + 50, y + 7, kPlate), 400) << x << "," << y;
            EXPECT_GT(draw.drawn(x - 50, y - 7, x + 50, y + 7, kBright), 30) << "the name";
            ownPlates += kOrange(draw.at(x - 60, y)) ? 1 : 0;
        }
    EXPECT_EQ(ownPlates, 1) << "the user's own plate";
    const auto gilt = [](Picture::Colour c) { return c.r > 150 && c.g > 120; };
    EXPECT_GT(draw.drawn(225, 110, 256, 190, gilt), 300) << "the cup in the middle";
    EXPECT_GT(draw.drawn(30, 5, 150, 25, kBright), 80) << "the title at the left";
    const auto dark = [](Picture::Colour c) { return c.r + c.g + c.b < 300; };
    EXPECT_GT(draw.drawn(150, 262, 330, 276, dark), 40) << "the event's name in the panel";
}

TEST(CareerRuns, ANewDrawFliesIn)
{
    const Picture flying = run("tournament_draw_flying", true);
    ASSERT_EQ(flying.rgba.size(), 480u * 320u * 4u);
    int atPlace = 0;
    int atEdges = 0;
    for (const int y : kRowY)
    {
        atPlace += flying.drawn(60, y - 7, 125, y + 7, kBluePlate) +
                   flying.drawn(355, y - 7, 420, y + 7, kBluePlate);
        atEdges += flying.drawn(0, y - 7, 50, y + 7, kBluePlate) +
                   flying.drawn(430, y - 7, 480, y + 7, kBluePlate);
    }
    // A plate at its place would give some 400 pixels; the bracket lines'
    // softened edges over the night sky give a few bluish ones.
    EXPECT_LT(atPlace, 150) << "the names not yet at their places";
    EXPECT_GT(atEdges, 1000) << "the names coming in from the sides";
    const auto gilt = [](Picture::Colour c) { return c.r > 150 && c.g > 120; };
    EXPECT_GT(flying.drawn(225, 40, 256, 110, gilt), 100) << "the cup coming down";
}

// A Tournament continued at the semi-final: the user (position 2) and the
// winners of the other pairs move to the middles of their pairs.
const char* const kSemiFinalDraw =
    "profile_0_career_need_select=1 profile_0_career_tournament_need_select=0 "
    "profile_0_career_player=0 profile_0_career_tournament_player=2 "
    "'profile_0_career_in_draw=0 1' profile_0_tournament_draw_level=2 "
    "profile_0_tournament_draw_our_player=2 "
    "'profile_0_tournament_draw_players=0 1 2 3 4 0 1 3' "
    "'profile_0_tournament_draw_name_texts=105 106 97 108 109 110 111 112 103 104' "
    "'profile_0_tournament_draw_in=1 0 1 0 0 1 1 0' "
    "'profile_0_tournament_draw_in_before=1 1 1 1 1 1 1 1' "
    "profile_0_tournament_draw_name_text=403 profile_0_tournament_draw_cup=4";

TEST(CareerRuns, AWonFirstRoundMovesTheWinnersInwards)
{
    const Picture moving =
        run("tournament_advance", true, "en_US.UTF-8", "tournament_advance", kSemiFinalDraw);
    const Picture done = run("tournament_advance_done", true, "en_US.UTF-8",
                             "tournament_advance_done", kSemiFinalDraw);
    ASSERT_EQ(moving.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(done.rgba.size(), moving.rgba.size());
    // Half way: the user's plate between its first-round row (181) and the
    // middle of its pair (207).
    EXPECT_GT(moving.drawn(30, 190, 130, 200, kOrange), 500);
    EXPECT_EQ(moving.drawn(30, 220, 130, 230, kOrange), 0);
    // At rest: four plates at the middles of the pairs, none at the rows.
    for (const int x : kColumnX)
    {
        for (const int y : {103, 207})
            EXPECT_GT(done.drawn(x - 50, y - 7, x + 50, y + 7, kPlate), 400) << x << "," << y;
        for (const int y : kRowY)
            EXPECT_LT(done.drawn(x - 50, y - 3, x + 50, y + 3, kPlate), 50) << x << "," << y;
    }
    EXPECT_GT(done.drawn(30, 200, 130, 214, kOrange), 500) << "the user's own plate";
}

TEST(MatchRuns, AWonQuickMatchEndsOnTheSummaryWithOnlyOk)
{
    // The overlay profile ends the match from the top strip; a build without
    // the overlay (a release build) cannot end it so.
    const char* overlay = debugProfileName();
    if (overlay == nullptr || overlay[0] == '\0')
        GTEST_SKIP() << "this build has no debug overlay";
    const Picture card = run("quick_match_summary", true, "en_US.UTF-8", "",
                             "'profile_0_name=" + std::string(overlay) + "' " + kTutorialDone);
    const auto cream = [](Picture::Colour c) { return c.r > 200 && c.g > 200 && c.b > 190; };
    // Its face: cream, and the near-black chips the orange values sit on.
    const auto face = [&](Picture::Colour c)
    { return cream(c) || (c.r < 20 && c.g < 35 && c.b < 25 && c.g >= c.r); };
    EXPECT_GT(card.count(20, 110, 210, 230, face), 12000) << "the information board";
    EXPECT_GT(card.count(300, 65, 435, 95, cream), 2500) << "the score board";
    EXPECT_GT(card.count(388, 268, 468, 302, [](Picture::Colour c) { return c.bluish(); }), 1500)
        << "go on";
    // The court behind is drawn at random; the time strip is the card's green.
    const auto green = [](Picture::Colour c) { return c.g > c.r + 40 && c.g > c.b + 20; };
    EXPECT_GT(card.count(340, 104, 425, 124, green), 800) << "the time strip";
}

// ---- a walk through the menus ----

// Every menu screen a player reaches, each at the end of its own script of
// touches: a real screen (no flat stand-in) with its texts drawn, light on
// the title bar or on the screen's own board.
struct Stop
{
    const char* script;
    const char* edit;   // of fixture A's save file
    int x0, y0, x1, y1; // where the screen writes its title or question
    int minimum;        // light text pixels there
};
const Stop kStops[] = {
    {"main_menu", "", 0, 0, 240, 32, 100},
    {"options", "", 0, 0, 480, 32, 100},
    {"walk_profile", "", 0, 0, 480, 32, 100},
    {"walk_language", "", 0, 0, 480, 32, 100},
    {"walk_name_entry", "", 0, 0, 480, 32, 100},
    {"help_menu", "", 0, 0, 480, 32, 100},
    {"help_pages", "", 0, 0, 480, 32, 80},
    {"credits_2s", "", 0, 0, 480, 32, 80},
    {"walk_single_double", "", 0, 0, 480, 32, 100},
    {"walk_select_player", "", 0, 0, 480, 32, 100},
    {"walk_select_doubles", "", 0, 0, 480, 32, 100},
    {"walk_court_select", "", 0, 0, 480, 32, 100},
    {"walk_match_settings", "", 0, 0, 480, 32, 100},
    {"worldtour_new_career", "", 240, 0, 480, 32, 100},
    {"tournament_draw", "", 0, 0, 480, 32, 100},
    {"walk_multiplayer", "", 0, 0, 480, 32, 100},
    {"walk_wifi", "", 0, 0, 480, 32, 100},
    {"walk_online", "", 0, 0, 480, 32, 100},
    {"walk_tournament_back", "", 0, 0, 240, 32, 100},
    {"walk_pause_quit", kTutorialDone, 150, 115, 330, 145, 80},
};

class MenuWalk : public ::testing::TestWithParam<Stop>
{
};

TEST_P(MenuWalk, TheScreenIsBuiltAndWritten)
{
    const Stop& stop = GetParam();
    const Picture shot =
        run(stop.script, true, "en_US.UTF-8", std::string("walk-") + stop.script, stop.edit);
    ASSERT_EQ(shot.rgba.size(), 480u * 320u * 4u);
    EXPECT_FALSE(isPlaceholder(shot));
    EXPECT_GT(shot.drawn(stop.x0, stop.y0, stop.x1, stop.y1, kBright), stop.minimum)
        << "the screen's text";
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuWalk, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info)
                         { return std::string(info.param.script); });

// ---- every button's words, in every language ----

using testsupport::readLabels;
using testsupport::ShownLabel;

// The sprite fonts' glyph colours, top to bottom (data/fonts.json).
struct FontInk
{
    int font;
    int top[3], bottom[3];
};
constexpr FontInk kFontInks[] = {
    {43, {0xFF, 0xFF, 0xFF}, {0xC8, 0xE6, 0xFF}},
    {45, {0xFF, 0xFF, 0xFF}, {0xD2, 0xEA, 0xFF}},
    {47, {0xFF, 0xFF, 0xFF}, {0xDC, 0xEE, 0xFF}},
    {50, {0xF4, 0xFF, 0xE8}, {0xBE, 0xE8, 0xFF}},
};

// The pixels of the label's rectangle in its font's colours, as the
// channel tints them (a glyph's inside, not its blended edge), that the
// screen drew: the light backdrop showing round a face's corners is none.
int inkPixels(const Picture& shot, const ShownLabel& label)
{
    const FontInk* ink = nullptr;
    for (const FontInk& candidate : kFontInks)
        if (candidate.font == label.font)
            ink = &candidate;
    if (ink == nullptr)
    {
        ADD_FAILURE() << "font " << label.font << " of " << label.name << " has no known colours";
        return 0;
    }
    const float tint[3] = {label.red, label.green, label.blue};
    int low[3], high[3];
    for (int c = 0; c < 3; ++c)
    {
        constexpr int tolerance = 12;
        low[c] = static_cast<int>(std::min(ink->top[c], ink->bottom[c]) * tint[c]) - tolerance;
        high[c] = static_cast<int>(std::max(ink->top[c], ink->bottom[c]) * tint[c]) + tolerance;
    }
    const int x0 = std::max(label.x0, 0), y0 = std::max(label.y0, 0);
    const int x1 = std::min(label.x1, shot.width), y1 = std::min(label.y1, shot.height);
    return shot.drawn(x0, y0, x1, y1,
                      [&](Picture::Colour p)
                      {
                          const int v[3] = {p.r, p.g, p.b};
                          for (int c = 0; c < 3; ++c)
                              if (v[c] < low[c] || v[c] > high[c])
                                  return false;
                          return true;
                      });
}

// A screen of the walk, and the World Tour's entry without and with a
// career to continue.
struct WordsStop
{
    std::string name;
    std::string script;
    std::string edit;
};

std::vector<WordsStop> wordsStops()
{
    std::vector<WordsStop> stops;
    for (const Stop& stop : kStops)
        stops.push_back({stop.script, stop.script, stop.edit});
    stops.push_back({"worldtour_entry_new", "walk_worldtour_entry", ""});
    stops.push_back({"worldtour_entry_continue", "walk_worldtour_entry",
                     "profile_0_career_need_select=0 profile_0_career_player=3"});
    // The credits as they scroll up.
    stops.push_back({"credits_12s", "credits_12s", ""});
    return stops;
}

constexpr const char* kLanguageCodes[] = {"EN", "FR", "DE", "SP", "IT", "JP"};

// The buttons whose words stand beside them by design: the login form's
// fields carry their captions to their left.
bool besideItsFace(const std::string& script, const std::string& button)
{
    return script == "walk_online" && (button == "Widget_7" || button == "Widget_9");
}

// The picture with the backdrop left showing (round a face's corners, under
// a rectangle wider than its face) painted a grey that white words read
// against below 4.5:1: pale backdrop is not ink, and it helps no face pass.
std::vector<irr::u8> facesOnly(const Picture& shot)
{
    std::vector<irr::u8> faces = shot.rgba;
    const testsupport::MenuBackdrop& backdrop = testsupport::menuBackdrop();
    if (!backdrop.error.empty() || faces.size() != backdrop.rgba.size())
    {
        ADD_FAILURE() << backdrop.error;
        return faces;
    }
    constexpr irr::u8 kGrey = 0x76;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!testsupport::drawnOverBackdrop(shot.rgba, x, y))
            {
                const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 4u;
                faces[i] = faces[i + 1] = faces[i + 2] = kGrey;
            }
    return faces;
}

// The selection screens' corner buttons: their rectangles reach up over the
// cards above them and off the screen, so their words are read on the face
// the sheet draws for them alone.
constexpr struct
{
    const char* script;
    const char* button;
    int x0, y0, x1, y1;
} kCornerFaces[] = {
    {"walk_court_select", "Widget_back", 9, 273, 91, 317},
    {"walk_court_select", "Widget_ok", 389, 273, 471, 317},
    {"walk_select_player", "Widget_back", 9, 273, 91, 317},
    {"walk_select_player", "Widget_ok", 389, 273, 471, 317},
    {"walk_select_doubles", "Widget_back", 9, 273, 91, 317},
    {"walk_select_doubles", "Widget_ok", 389, 273, 471, 317},
};

ShownLabel onItsFace(const std::string& script, ShownLabel label)
{
    for (const auto& face : kCornerFaces)
        if (script == face.script && label.name == face.button)
        {
            label.x0 = std::max(label.x0, face.x0);
            label.y0 = std::max(label.y0, face.y0);
            label.x1 = std::min(label.x1, face.x1);
            label.y1 = std::min(label.y1, face.y1);
        }
    return label;
}

class MenuWords : public ::testing::TestWithParam<std::tuple<WordsStop, int>>
{
};

// Every button that carries a text shows ink of its font inside its own
// rectangle: a label hidden under the button's picture, drawn outside it or
// in no font at all leaves none. And those words read against the face
// under them: pale words on a pale face do not; nor does any other text of
// the screen on what lies behind it.
TEST_P(MenuWords, EveryLabelledButtonShowsItsWordsInsideItsFace)
{
    const auto& [stop, language] = GetParam();
    const std::string shotName = "words-" + stop.name + "-" + kLanguageCodes[language];
    const std::string labelsFile =
        (testsupport::keptFolder() / (shotName + ".labels.txt")).string();
    const std::string textsFile = (testsupport::keptFolder() / (shotName + ".texts.txt")).string();
    fs::remove(labelsFile);
    fs::remove(textsFile);
    const Picture shot = run(stop.script, true, "en_US.UTF-8", shotName,
                             "language=" + std::to_string(language) + " " + stop.edit,
                             "--button-labels " + labelsFile + " --drawn-texts " + textsFile);
    ASSERT_EQ(shot.rgba.size(), 480u * 320u * 4u);
    const std::vector<ShownLabel> labels = readLabels(labelsFile);
    EXPECT_FALSE(labels.empty()) << "no labelled button on " << stop.name;
    const std::vector<irr::u8> faces = facesOnly(shot);
    for (const ShownLabel& label : labels)
    {
        if (besideItsFace(stop.script, label.name))
            continue;
        // A glyph's inside is a few pixels in the smallest font: a key's "."
        // has four.
        const int leastInk = std::min(20, 3 * label.characters);
        EXPECT_GE(inkPixels(shot, label), leastInk)
            << kLanguageCodes[language] << " " << stop.name << ": " << label.name << ", text "
            << label.text << " in font " << label.font << ", at " << label.x0 << "," << label.y0
            << " to " << label.x1 << "," << label.y1;
        if (testsupport::isShadow(labels, label))
            continue;
        EXPECT_GE(testsupport::wordsContrast(faces, shot.width, onItsFace(stop.script, label)),
                  4.5f)
            << kLanguageCodes[language] << " " << stop.name << ": " << label.name << ", text "
            << label.text << ": its words against its face";
    }
    // And every text the screen draws, buttons' or not, reads against what
    // lies behind its glyphs.
    const std::vector<testsupport::DrawnText> texts = testsupport::readDrawnTexts(textsFile);
    EXPECT_FALSE(texts.empty()) << "no text on " << stop.name;
    testsupport::expectEveryTextReads(shot.rgba, shot.width, texts,
                                      std::string(kLanguageCodes[language]) + " " + stop.name);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MenuWords,
    ::testing::Combine(::testing::ValuesIn(wordsStops()), ::testing::Range(0, 6)),
    [](const ::testing::TestParamInfo<std::tuple<WordsStop, int>>& info)
    { return std::get<0>(info.param).name + "_" + kLanguageCodes[std::get<1>(info.param)]; });

// ---- the texts of a match, of the World Tour and of the promotion pages ----

// A screen past the menus: the pause menu's pages, the match's banners and
// score board, the summary, the World Tour's map and draw, the promotion
// module's Feedback page (drawn by the view toolkit, not by sprite fonts).
struct TextsStop
{
    std::string name;
    std::string script;
    std::string edit;
    std::string options;
    bool portrait = false;
    // An alert's texts (title, message, button), drawn last: the texts
    // before them lie under its shade. 0: no alert.
    std::size_t alertTexts = 0;
};

void PrintTo(const TextsStop& stop, std::ostream* out)
{
    *out << stop.name;
}

// The summary ends an automatic match of one-game sets, its frames a fifth
// of a second long so that the run stays short.
const char* const kAutoplaySummary = "--autoplay --hear-the-end --fixed-dt 0.2 --frames 100000 "
                                     "--match-settings 1,0,0,0 --seed 7";

const TextsStop kTextsStops[] = {
    {"pause_menu", "pause_quick_match", kTutorialDone, ""},
    {"pause_options", "pause_options", kTutorialDone, ""},
    {"pause_help", "pause_help", kTutorialDone, ""},
    {"match_opening_banner", "quick_match_banner", kTutorialDone, ""},
    {"match_point", "match_point", kTutorialDone, "--seed 7"},
    {"summary", "autoplay_summary", "", kAutoplaySummary},
    {"worldtour_event", "worldtour_event", kTutorialDone, ""},
    {"worldtour_event_draw", "worldtour_event_draw", kTutorialDone, ""},
    {"worldtour_match_banner", "worldtour_match_banner", kTutorialDone, ""},
    {"promo_feedback", "promo_feedback", "", "", true},
    {"promo_feedback_alert", "promo_feedback_alert", "", "", true, 3},
};

// The alert's texts, or all of them.
std::vector<testsupport::DrawnText> shownAbove(std::vector<testsupport::DrawnText> texts,
                                               std::size_t alertTexts)
{
    if (alertTexts == 0)
        return texts;
    EXPECT_GE(texts.size(), alertTexts) << "no alert";
    texts.erase(texts.begin(),
                texts.end() - static_cast<std::ptrdiff_t>(std::min(alertTexts, texts.size())));
    return texts;
}

class ScreenTexts : public ::testing::TestWithParam<std::tuple<TextsStop, int>>
{
};

// Every text the screen draws, by a sprite font or by the view toolkit,
// reads at 4.5:1 or better against what lies behind its glyphs.
TEST_P(ScreenTexts, EveryTextReadsAgainstWhatLiesBehindIt)
{
    const auto& [stop, language] = GetParam();
    const std::string shotName = "texts-" + stop.name + "-" + kLanguageCodes[language];
    const std::string textsFile = (testsupport::keptFolder() / (shotName + ".texts.txt")).string();
    fs::remove(textsFile);
    const std::string edit = "language=" + std::to_string(language) + " " + stop.edit;
    const Picture shot = run(stop.script, true, "en_US.UTF-8", shotName, edit,
                             stop.options + " --drawn-texts " + textsFile, nullptr, stop.portrait);
    ASSERT_EQ(shot.rgba.size(), 480u * 320u * 4u);
    const std::vector<testsupport::DrawnText> texts =
        shownAbove(testsupport::readDrawnTexts(textsFile), stop.alertTexts);
    EXPECT_FALSE(texts.empty()) << "no text on " << stop.name;
    testsupport::expectEveryTextReads(shot.rgba, shot.width, texts,
                                      std::string(kLanguageCodes[language]) + " " + stop.name);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTexts,
    ::testing::Combine(::testing::ValuesIn(kTextsStops), ::testing::Range(0, 6)),
    [](const ::testing::TestParamInfo<std::tuple<TextsStop, int>>& info)
    { return std::get<0>(info.param).name + "_" + kLanguageCodes[std::get<1>(info.param)]; });

// ---- Escape goes back as a tap on the back control does ----

// A screen of the walk or of a match's overlays that shows a back control,
// where the control lies (the script's portrait view points) and what it is.
struct BackStop
{
    const char* script;
    const char* edit;
    float x, y;
    const char* control;
};
constexpr float kBackX = 25, kBackY = 50; // the bottom left back button
const BackStop kBackStops[] = {
    {"options", "", kBackX, kBackY, "back"},
    {"walk_profile", "", kBackX, kBackY, "back"},
    {"walk_name_entry", "", kBackX, kBackY, "back"},
    {"help_menu", "", kBackX, kBackY, "back"},
    {"help_pages", "", kBackX, kBackY, "back"},
    {"credits_2s", "", kBackX, kBackY, "back"},
    {"walk_single_double", "", kBackX, kBackY, "back"},
    {"walk_select_player", "", kBackX, kBackY, "back"},
    {"walk_select_doubles", "", kBackX, kBackY, "back"},
    {"walk_court_select", "", kBackX, kBackY, "back"},
    {"walk_match_settings", "", kBackX, kBackY, "back"},
    {"walk_worldtour_entry", "", kBackX, kBackY, "back"},
    {"worldtour_new_career", "", kBackX, kBackY, "back"},
    {"tournament_draw", "", kBackX, kBackY, "back"},
    {"walk_multiplayer", "", kBackX, kBackY, "back"},
    {"walk_wifi", "", kBackX, kBackY, "back"},
    {"walk_online", "", kBackX, kBackY, "back"},
    // The pause menu's Resume, its quit question's No and its options' Back row.
    {"pause_quick_match", kTutorialDone, 208, 240, "Resume"},
    {"walk_pause_quit", kTutorialDone, 124, 316, "No"},
    {"pause_options", kTutorialDone, 77, 240, "Back row"},
    // The tutorial's question whether to learn the special strokes: its No.
    {"tutorial_question", "", 115, 310, "No"},
};

// The stop's script with its last line, the quit, replaced by `then` at the
// quit's time and a quit `settle` seconds later.
std::string scriptGoingOn(const char* stop, const std::string& then, double settle)
{
    const fs::path source = testsupport::sourceDir() / "tests" / "game" / "screens" / "runs" /
                            (stop + std::string(".txt"));
    std::istringstream lines(testsupport::readTextFile(source.string()));
    std::string kept, last;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find(" quit") != std::string::npos && line[0] != '#')
        {
            last = line;
            continue;
        }
        kept += line + "\n";
    }
    const double at = std::stod(last);
    std::ostringstream more;
    more << kept;
    std::istringstream steps(then);
    for (std::string step; std::getline(steps, step);)
    {
        if (step.empty())
            continue;
        std::istringstream fields(step);
        double offset = 0;
        fields >> offset;
        std::string rest;
        std::getline(fields, rest);
        more << at + offset << rest << "\n";
    }
    more << at + settle << " quit\n";
    return more.str();
}

class EscapeGoesBack : public ::testing::TestWithParam<BackStop>
{
};

// Escape on a screen with a back control shows the next picture a tap on
// that control shows; and that picture is another screen's, or the control
// was not where the table says.
TEST_P(EscapeGoesBack, AsATapOnTheBackControlDoes)
{
    const BackStop& stop = GetParam();
    constexpr double settle = 3.0;
    testsupport::TempDir scripts;
    std::ostringstream tap;
    tap << "0 touch 0 began " << stop.x << " " << stop.y << "\n0.1 touch 0 ended " << stop.x << " "
        << stop.y;
    const struct
    {
        const char* name;
        std::string steps;
    } ways[] = {
        {"stay", ""}, {"escape", "0 key down Escape\n0.1 key up Escape"}, {"tap", tap.str()}};
    std::vector<Picture> shots;
    for (const auto& way : ways)
    {
        const std::string file = scripts.file(std::string(way.name) + ".txt");
        std::ofstream(file) << scriptGoingOn(stop.script, way.steps, settle);
        shots.push_back(run(file, true, "en_US.UTF-8",
                            std::string("back-") + stop.script + "-" + way.name, stop.edit,
                            kTutorialSeed));
        ASSERT_EQ(shots.back().rgba.size(), 480u * 320u * 4u) << way.name;
    }
    const Picture &stay = shots[0], &escape = shots[1], &tapped = shots[2];
    EXPECT_GT(differing(stay, tapped, 0, 0, 480, 320), 480 * 320 / 20)
        << "a tap on the " << stop.control << " at " << stop.x << "," << stop.y
        << " changes nothing on " << stop.script;
    EXPECT_LT(differing(escape, tapped, 0, 0, 480, 320), 480 * 320 / 200)
        << "Escape on " << stop.script << " does not do what its " << stop.control << " does";
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeGoesBack, ::testing::ValuesIn(kBackStops),
                         [](const ::testing::TestParamInfo<BackStop>& info)
                         { return std::string(info.param.script); });

// ---- the tutorial through the pause menu ----

// A way through the pause menu and back to the match, as script steps from
// the moment the road ends (offsets in seconds; the views' portrait points).
struct PauseVisit
{
    const char* name;
    std::string steps;
};
std::string escapeAt(double at)
{
    std::ostringstream steps;
    steps << at << " key down Escape\n" << at + 0.1 << " key up Escape\n";
    return steps.str();
}
std::string tapAt(double at, int x, int y)
{
    std::ostringstream steps;
    steps << at << " touch 0 began " << x << " " << y << "\n"
          << at + 0.1 << " touch 0 ended " << x << " " << y << "\n";
    return steps.str();
}
// The pause button at the top right; the menu's Resume, Help, Options and
// Quit; the options' Back row; the quit question's No.
const PauseVisit kPauseVisits[] = {
    {"EscapeTwice", escapeAt(0) + escapeAt(2)},
    {"PauseButtonAndResume", tapAt(0, 300, 455) + tapAt(2, 208, 240)},
    {"OptionsAndBack", escapeAt(0) + tapAt(2, 106, 240) + tapAt(4, 77, 240) + escapeAt(6)},
    {"QuitAndNo", escapeAt(0) + tapAt(2, 72, 240) + tapAt(4, 124, 316) + escapeAt(6)},
    {"HelpAndBack", escapeAt(0) + tapAt(2, 140, 240) + escapeAt(4) + escapeAt(6)},
};

// How well the skip button's white word reads on its orange face: near 1
// when the face shows no word.
float skipWordContrast(const Picture& p)
{
    return testsupport::labelContrast(p.rgba, p.width, 385, 58, 455, 82, {255, 255, 255});
}

// The running page's target ring at its first mark, (3, -4) with the seed:
// green over the clay, whose pixels are far redder. It pulses, so a
// picture taken while it fades shows little of it.
int ringPixels(const Picture& p)
{
    return p.count(320, 140, 420, 185,
                   [](Picture::Colour c) { return c.g > c.r - 60 && !(c.bright() && c.b > 200); });
}

class TutorialPause : public ::testing::TestWithParam<PauseVisit>
{
};

// After the pause menu, whatever was visited there, the running page is
// as it was: the skip button with its word, the ring at its mark, no menu.
TEST_P(TutorialPause, LeavesTheRunningPageAsItWas)
{
    const PauseVisit& visit = GetParam();
    testsupport::TempDir scripts;
    const std::string file = scripts.file("visit.txt");
    // 9.3 s on the ring shows at the top of its pulse.
    std::ofstream(file) << scriptGoingOn("tutorial_running", visit.steps, 9.3);
    const Picture after = run(file, true, "en_US.UTF-8",
                              std::string("tutorial-pause-") + visit.name, "", kTutorialSeed);
    ASSERT_EQ(after.rgba.size(), 480u * 320u * 4u);
    EXPECT_EQ(pausePlatesShown(after), 0) << "the match again";
    EXPECT_TRUE(skipButtonShown(after));
    EXPECT_GT(skipWordContrast(after), 3.0f) << "the skip button's word";
    EXPECT_GT(ringPixels(after), 300) << "the target ring";
}

INSTANTIATE_TEST_SUITE_P(Visits, TutorialPause, ::testing::ValuesIn(kPauseVisits),
                         [](const ::testing::TestParamInfo<PauseVisit>& info)
                         { return std::string(info.param.name); });

// The white text under the picture of the aiming page's panel, inside the
// panel's frame: how well it reads there (near 1 with no text).
float aimPanelTextContrast(const Picture& p)
{
    return testsupport::labelContrast(p.rgba, p.width, 45, 180, 435, 240, {255, 255, 255});
}

// The aiming page's panel writes its text inside its frame the first time
// and again when a missed return brings it back after a pause.
TEST(TutorialRuns, APanelShownTheFirstTimeWritesItsTextInsideItsFrame)
{
    const Picture first = run("tutorial_aim_panel", true, "en_US.UTF-8", "", "", kTutorialSeed);
    ASSERT_EQ(first.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(tutorialPanelOnPage(first, 2));
    EXPECT_GT(aimPanelTextContrast(first), 3.0f);
}

TEST(TutorialRuns, APanelShownAgainWritesItsTextInsideItsFrame)
{
    // The panel tapped away, a pause and back; the opponent's serve goes by
    // unreturned and the panel comes back.
    testsupport::TempDir scripts;
    const std::string file = scripts.file("missed.txt");
    std::ofstream(file) << scriptGoingOn(
        "tutorial_aim_panel",
        "0.2 key down Space\n0.3 key up Space\n" + escapeAt(1.2) + escapeAt(3.2), 13.2);
    const Picture again =
        run(file, true, "en_US.UTF-8", "tutorial-aim-panel-again", "", kTutorialSeed);
    ASSERT_EQ(again.rgba.size(), 480u * 320u * 4u);
    EXPECT_TRUE(tutorialPanelOnPage(again, 2)) << "the page goes on";
    EXPECT_GT(aimPanelTextContrast(again), 3.0f) << "the panel shown again";
}

// Back from a new Tournament's player selection lands on the main menu
// itself: its title and its buttons, not a stand-in of that name.
TEST(MenuWalkBack, BackFromATournamentsPlayerSelectionReachesTheMainMenu)
{
    const Picture menu = run("walk_tournament_back", true);
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    const auto green = [](Picture::Colour c) { return c.g > c.r + 40 && c.g > c.b + 20; };
    EXPECT_GT(menu.drawn(31, 40, 190, 107, green), 3000) << "the Custom Match button";
    EXPECT_GT(menu.drawn(285, 118, 444, 185, green), 3000) << "the Tournament button";
    EXPECT_GT(menu.drawn(15, 111, 248, 191, [](Picture::Colour c) { return c.bluish(); }), 6000)
        << "the World Tour button";
}

} // namespace
