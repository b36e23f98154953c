// The game on the built bundle, headless, through the main menu's
// Multiplayer button: the choice screen, the WiFi multiplayer menu and the
// login form with its keyboard open, read back from the last frame.
#include "ButtonLabels.h"
#include "DrawnTexts.h"
#include "KeptPicture.h"
#include "MenuBackdrop.h"
#include "PngFile.h"
#include "ServerProcess.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include "NetFixtures.h"
#include "OnlineGame.h"
#include "base/PlatformServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Picture
{
    std::vector<irr::u8> rgba;
    irr::s32 width = 0;
    irr::s32 height = 0;
    // The labelled buttons of the frame, and every text it drew.
    std::vector<testsupport::ShownLabel> buttons;
    std::vector<testsupport::DrawnText> texts;
    // A button face: saturated blue.
    bool blue(int x, int y) const
    {
        const std::size_t i =
            (static_cast<std::size_t>(y) * 480u + static_cast<std::size_t>(x)) * 4u;
        return rgba[i + 2] > rgba[i] + 60 && rgba[i + 2] > 120;
    }
    template <class Test> int countIn(int x0, int y0, int x1, int y1, Test test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const std::size_t i =
                    (static_cast<std::size_t>(y) * 480u + static_cast<std::size_t>(x)) * 4u;
                n += test(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) ? 1 : 0;
            }
        return n;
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

// WiFi on loopback, whatever the machine's network, on ports of the run's own.
std::string wifiLoopback()
{
    return "TENNIS_WIFI_LOOPBACK=" + std::to_string(nettest::freePort(SOCK_DGRAM)) + "," +
           std::to_string(nettest::freePort(SOCK_STREAM));
}

// `environment`: more settings of the run, "NAME=VALUE ..."; `program`: the
// game to run, by default the build's; `language`: the save file's, 0 to 5.
Picture run(const std::string& script, const std::string& environment = "",
            const fs::path& program = {}, int language = 0)
{
    testsupport::TempDir home;
    const fs::path bin = testsupport::binDir();
    const std::string make = (bin / "tennis-data").string() + " save new " +
                             home.file("tennis_iphone_record.sav") + " --language " +
                             std::to_string(language) + " --profile Ada";
    EXPECT_EQ(testsupport::runCommand(make), 0) << make;
    const std::string png = testsupport::keptPicture(script);
    const std::string labels = png + ".labels.txt";
    const std::string texts = png + ".texts.txt";
    fs::remove(labels);
    fs::remove(texts);
    const fs::path source =
        testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs" / (script + ".txt");
    const std::string command =
        "env -u LC_ALL -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY LANG=en_US.UTF-8 " +
        environment + " TENNIS_DATA_HOME=" + home.path().string() + " " +
        (program.empty() ? bin / "tennis" : program).string() +
        " --headless --fixed-dt 0.0166667 --script " + source.string() + " --screenshot " + png +
        " --button-labels " + labels + " --drawn-texts " + texts + " > " + home.file("log.txt") +
        " 2>&1";
    EXPECT_EQ(testsupport::runCommand(command), 0)
        << command << "\n"
        << testsupport::readTextFile(home.file("log.txt"));
    Picture picture;
    EXPECT_TRUE(testsupport::readRgbaPng(png, picture.rgba, picture.width, picture.height)) << png;
    EXPECT_EQ(picture.width, 480);
    EXPECT_EQ(picture.height, 320);
    picture.buttons = testsupport::readLabels(labels);
    picture.texts = testsupport::readDrawnTexts(texts);
    return picture;
}

// Buttons whose words stand beside them by design: the forms' fields carry
// their captions to their left, the offer of news its text to the right of
// its box (the captions are measured where they stand).
constexpr struct
{
    const char* screen;
    const char* button;
} kWordsBeside[] = {
    {"login_typed_enter", "Widget_7"}, {"login_typed_enter", "Widget_9"},
    {"register_form", "Widget_7"},     {"register_form", "Widget_9"},
    {"register_form", "Widget_11"},    {"register_form", "Widget_14"},
};

bool wordsBeside(const std::string& screen, const std::string& button)
{
    for (const auto& beside : kWordsBeside)
        if (screen == beside.screen && button == beside.button)
            return true;
    return false;
}

// Every labelled button of the frame: its words, in their tint, against the
// face under them, at 4.5:1 or better.
void expectButtonWordsRead(const Picture& picture, const std::string& screen)
{
    EXPECT_FALSE(picture.buttons.empty()) << screen << ": no labelled button";
    for (const testsupport::ShownLabel& button : picture.buttons)
    {
        if (wordsBeside(screen, button.name) || testsupport::isShadow(picture.buttons, button))
            continue;
        EXPECT_GE(testsupport::wordsContrast(picture.rgba, 480, button), 4.5f)
            << screen << ": " << button.name << ", text " << button.text;
    }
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
    // key with a label (the 0 at the end of the top row), none on the tenth
    // key of that row, whose texts are ones the tables always give empty.
    const auto ink = [&](int cx, int cy)
    {
        return keyboard.countIn(cx - 8, cy - 8, cx + 9, cy + 9,
                                [](int r, int, int b, int) { return b > r + 40; });
    };
    for (int column : {0, 1, 5, 8, 10})
        EXPECT_GT(ink(34 + 38 * column + 17, 117), 20) << column;
    EXPECT_GT(ink(111 + 17, 228), 20);
    EXPECT_GT(ink(339 + 17, 228), 20);
    EXPECT_LT(ink(34 + 38 * 9 + 17, 117), 4);
}

// The desktop's keys type on the login form's keyboard as taps on its keys
// do: the same picture, frame for frame, while typing with the case key, and
// after a deleted letter and Enter, which stores the name and closes it.
TEST(MultiplayerRuns, TheDesktopsKeysTypeOnTheLoginFormsKeyboardAsTapsDo)
{
    const auto differing = [](const Picture& a, const Picture& b)
    {
        int found = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            found += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                             a.rgba[i + 2] != b.rgba[i + 2]
                         ? 1
                         : 0;
        return found;
    };
    const Picture tapped = run("login_keyboard");
    const Picture keyed = run("login_keys");
    ASSERT_EQ(keyed.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(tapped.rgba.size(), keyed.rgba.size());
    EXPECT_EQ(differing(tapped, keyed), 0);

    const Picture tappedEnter = run("login_typed_enter");
    const Picture keyedEnter = run("login_keys_enter");
    ASSERT_EQ(tappedEnter.rgba.size(), keyed.rgba.size());
    ASSERT_EQ(keyedEnter.rgba.size(), keyed.rgba.size());
    EXPECT_EQ(differing(tappedEnter, keyedEnter), 0);
    EXPECT_GT(differing(keyed, keyedEnter), 20000) << "the keyboard closed";
}

// The desktop types characters: a name in mixed case with a digit and "@"
// typed as text makes the picture the same name tapped key by key makes,
// the case key around each capital and the keyboard back in lower case.
TEST(MultiplayerRuns, TypedTextTapsEachCharactersKeyOnTheLoginFormsKeyboard)
{
    const auto differing = [](const Picture& a, const Picture& b)
    {
        int found = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            found += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                             a.rgba[i + 2] != b.rgba[i + 2]
                         ? 1
                         : 0;
        return found;
    };
    const Picture tapped = run("login_typed_mixed");
    const Picture typed = run("login_text_mixed");
    const Picture other = run("login_keyboard");
    ASSERT_EQ(typed.rgba.size(), 480u * 320u * 4u);
    ASSERT_EQ(tapped.rgba.size(), typed.rgba.size());
    ASSERT_EQ(other.rgba.size(), typed.rgba.size());
    EXPECT_EQ(differing(tapped, typed), 0);
    EXPECT_GT(differing(other, typed), 100) << "another name, other labels";
}

TEST(MultiplayerRuns, TheHostsSessionScreenWaitsForAPlayer)
{
    const Picture session = run("wifi_session", wifiLoopback());
    ASSERT_EQ(session.rgba.size(), 480u * 320u * 4u);
    // The waiting text under the cards, white on its black shadow, where
    // nothing else is drawn over the menus' backdrop.
    ASSERT_EQ(testsupport::menuBackdrop().error, "");
    const auto drawnIn = [&](int x0, int y0, int x1, int y1, bool white)
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * 480u + x) * 4u;
                const bool light =
                    session.rgba[i] > 200 && session.rgba[i + 1] > 200 && session.rgba[i + 2] > 200;
                found += testsupport::drawnOverBackdrop(session.rgba, x, y) && (light || !white);
            }
        return found;
    };
    EXPECT_GT(drawnIn(16, 248, 190, 272, false), 400);
    EXPECT_GT(drawnIn(16, 248, 190, 272, true), 200);
    EXPECT_LT(drawnIn(16, 248, 190, 272, false), 2000);
    // Start at the lower right, kick beside it; back at the lower left.
    auto orange = [](int r, int g, int b, int) { return r > 120 && r > g + 60 && b < 110; };
    EXPECT_GT(session.blueIn(392, 278, 464, 312), 1500);
    EXPECT_GT(session.countIn(274, 278, 348, 312, orange), 1500);
    EXPECT_GT(session.blueIn(12, 276, 88, 314), 1500);
    // Two player cards and the court card, light panels with dark edges.
    auto light = [](int r, int g, int b, int) { return r > 200 && g > 200 && b > 200 && b < 250; };
    EXPECT_GT(session.countIn(90, 75, 260, 140, light), 4000);
    EXPECT_GT(session.countIn(90, 165, 260, 230, light), 4000);
    // The host's name on its white card reads: dark on light.
    EXPECT_GT(testsupport::textContrast(session.rgba, 480, 110, 96, 210, 120), 4.5f)
        << "the host's name on its card";
}

// The multiplayer screens' texts read against the art behind them, each at
// 4.5:1 or better, in the colours the screens give them: the pale labels
// (with their dark shadows) and the messages on the menus' backdrop, the
// field values on their fields, the session list's and the match setup's
// values on their rows, and every labelled button's words on its face. A
// pale ground under a shadowed label once measured 1.06 to 2.0, a navy one
// under the blue values 2.2 to 2.6.
TEST(MultiplayerRuns, TheTextsReadAgainstTheArtBehindThem)
{
    constexpr testsupport::Ink kWhite = {255, 255, 255};
    constexpr testsupport::Ink kFieldInk = {44, 62, 88};
    constexpr testsupport::Ink kValueBlue = {96, 196, 240};
    constexpr testsupport::Ink kBlack = {0, 0, 0};
    struct Text
    {
        const char* what;
        int x0, y0, x1, y1;
        testsupport::Ink ink;
        int tolerance;
    };
    struct Screen
    {
        const char* script;
        bool loopback;
        std::vector<Text> texts;
    };
    const Screen screens[] = {
        {"choice_screen", false, {}},
        {"wifi_menu", true, {}},
        {"wifi_session", true, {}},
        {"login_typed_enter",
         false,
         {{"the user name's label", 12, 88, 100, 110, kWhite, 45},
          {"the password's label", 12, 148, 100, 170, kWhite, 45},
          {"the user name typed", 260, 90, 320, 112, kFieldInk, 40}}},
        {"register_form",
         false,
         {{"the user name's label", 6, 48, 90, 68, kWhite, 45},
          {"the password's label", 248, 48, 325, 68, kWhite, 45},
          {"the e-mail address's label", 6, 114, 60, 134, kWhite, 45},
          {"the user name typed", 90, 82, 130, 100, kFieldInk, 40},
          {"the password masked", 320, 84, 380, 98, kFieldInk, 40},
          {"the e-mail address typed", 140, 146, 250, 166, kFieldInk, 40},
          {"why the form asks for an address, under the stands", 8, 178, 345, 207, kBlack, 40},
          {"the offer of news", 48, 240, 252, 258, kBlack, 40}}},
        {"online_unreachable", false, {{"the error message", 25, 148, 455, 170, kWhite, 45}}},
        {"match_setup",
         true,
         {{"the games per set", 318, 68, 342, 92, kValueBlue, 40},
          {"the sets", 318, 142, 342, 166, kValueBlue, 40}}},
    };
    for (const Screen& screen : screens)
    {
        const Picture picture = run(screen.script, screen.loopback ? wifiLoopback() : "");
        ASSERT_EQ(picture.rgba.size(), 480u * 320u * 4u) << screen.script;
        for (const Text& text : screen.texts)
            EXPECT_GE(testsupport::labelContrast(picture.rgba, 480, text.x0, text.y0, text.x1,
                                                 text.y1, text.ink, text.tolerance),
                      4.5f)
                << screen.script << ": " << text.what;
        expectButtonWordsRead(picture, screen.script);
        testsupport::expectEveryTextReads(picture.rgba, 480, picture.texts, screen.script);
    }
}

// The same screens in the other languages: every text they draw reads
// against what lies behind its glyphs, every button's words on its face.
class MultiplayerTexts : public ::testing::TestWithParam<std::tuple<const char*, int>>
{
};

constexpr const char* kLanguageCodes[] = {"EN", "FR", "DE", "SP", "IT", "JP"};

TEST_P(MultiplayerTexts, EveryTextReadsAgainstWhatLiesBehindIt)
{
    const auto& [script, language] = GetParam();
    const std::string loopback =
        "TENNIS_WIFI_LOOPBACK=" + std::to_string(nettest::freePort(SOCK_DGRAM)) + "," +
        std::to_string(nettest::freePort(SOCK_STREAM));
    const Picture picture = run(script, loopback, {}, language);
    ASSERT_EQ(picture.rgba.size(), 480u * 320u * 4u);
    const std::string where = std::string(kLanguageCodes[language]) + " " + script;
    expectButtonWordsRead(picture, script);
    EXPECT_FALSE(picture.texts.empty()) << where;
    testsupport::expectEveryTextReads(picture.rgba, 480, picture.texts, where);
}

INSTANTIATE_TEST_SUITE_P(Languages, MultiplayerTexts,
                         ::testing::Combine(::testing::Values("choice_screen", "wifi_menu",
                                                              "wifi_session", "login_typed_enter",
                                                              "register_form", "online_unreachable",
                                                              "match_setup"),
                                            ::testing::Range(1, 6)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    kLanguageCodes[std::get<1>(info.param)];
                         });

// The joiner's session list while a peer hosts a session on loopback WiFi:
// the session's row shows the host's name and country in the list's blue
// on a row dark enough for it (the online list draws the same rows).
TEST(MultiplayerRuns, TheSessionListsRowReadsAgainstItsFace)
{
    const int announcePort = nettest::freePort(SOCK_DGRAM);
    const int linkPort = nettest::freePort(SOCK_STREAM);
    const std::string script = testsupport::sourceDir() / "tests/game/net/wifi_peer.py";
    nettest::ChildProcess peer(std::vector<std::string>{
        "python3", "-u", script, "host", "--menu", "--wait", "120", "--announce-to",
        "127.255.255.255", "--announce-port", std::to_string(announcePort), "--link-port",
        std::to_string(linkPort), "--name", "Cy", "--peer", "Ada", "--data=4|-1|5|3|2|-1|0|-1",
        "--join-data=-1|6|-1|-1|-1|-1|-1|0"});
    ASSERT_TRUE(peer.started());
    // The game's list is open for about a second of real time before its
    // picture: start the game once the peer announces, not before.
    bool hosting = false;
    const double start = nettest::monotonicSeconds();
    while (!hosting && nettest::monotonicSeconds() - start < 30.0)
    {
        for (const std::string& line : peer.readLines())
            hosting = hosting || line == "HOSTING";
        nettest::napMs(10);
    }
    ASSERT_TRUE(hosting) << peer.transcript();
    const Picture list = run("wifi_list", "TENNIS_WIFI_LOOPBACK=" + std::to_string(announcePort) +
                                              "," + std::to_string(linkPort));
    ASSERT_EQ(list.rgba.size(), 480u * 320u * 4u);
    expectButtonWordsRead(list, "wifi_list");
    testsupport::expectEveryTextReads(list.rgba, 480, list.texts, "wifi_list");
    constexpr testsupport::Ink kListBlue = {96, 196, 240};
    EXPECT_GE(testsupport::labelContrast(list.rgba, 480, 40, 86, 100, 110, kListBlue), 4.5f)
        << "the host's name";
    EXPECT_GE(testsupport::labelContrast(list.rgba, 480, 290, 86, 380, 110, kListBlue), 4.5f)
        << "the host's country";
}

// The online road against a reference server of the test's: a new account
// signs up and the Online Play menu shows its name beside its flag and the
// leaderboard button its whole label; the leaderboard's titles read on
// their band. The name once stood at 1.7:1 on the pale stands, the titles
// at 4.3:1, and the button's icon covered the label's last letters.
TEST(MultiplayerRuns, TheOnlineScreensTextsReadAgainstTheArtBehindThem)
{
    // Each run signs up the same account: each has a server of its own.
    const auto online = [](const std::string& script)
    {
        testsupport::TempDir store;
        testsupport::ServerProcess server(store.path().string());
        EXPECT_NE(server.port(), 0) << server.transcript();
        EXPECT_NE(server.matchmakingPort(), 0) << server.transcript();
        const nettest::OnlineGame game(server);
        return run(script, "", game.program());
    };
    constexpr testsupport::Ink kWhite = {255, 255, 255};
    const Picture menu = online("online_menu");
    ASSERT_EQ(menu.rgba.size(), 480u * 320u * 4u);
    expectButtonWordsRead(menu, "online_menu");
    testsupport::expectEveryTextReads(menu.rgba, 480, menu.texts, "online_menu");
    EXPECT_GE(testsupport::labelContrast(menu.rgba, 480, 336, 104, 395, 130, kWhite, 45), 4.5f)
        << "the player's name";
    // The label's last letters, where the icon once stood, and the icon in
    // the button's upper corner.
    EXPECT_LT(menu.blueIn(150, 200, 172, 222), 40) << "the icon over \"Leaderboard\"";
    EXPECT_GT(menu.blueIn(172, 176, 198, 200), 150) << "the icon in the button's corner";
    const Picture board = online("online_board");
    ASSERT_EQ(board.rgba.size(), 480u * 320u * 4u);
    expectButtonWordsRead(board, "online_board");
    testsupport::expectEveryTextReads(board.rgba, 480, board.texts, "online_board");
    constexpr testsupport::Ink kTitleInk = {148, 89, 73};
    for (int x : {40, 150, 272, 382})
        EXPECT_GE(testsupport::labelContrast(board.rgba, 480, x, 58, x + 52, 78, kTitleInk, 30),
                  4.5f)
            << "the title at " << x;
}

// A form's error and Back from its message bring the form back with every
// field as it was typed: the registration form filled as register_form
// fills it and sent without a country shows its user name, its password as
// its mask and its e-mail address again. The password once came back cleared.
TEST(MultiplayerRuns, TheRegistrationFormComesBackFromItsErrorAsTyped)
{
    const Picture back = run("register_error_back");
    ASSERT_EQ(back.rgba.size(), 480u * 320u * 4u);
    constexpr testsupport::Ink kFieldInk = {44, 62, 88};
    struct Field
    {
        const char* what;
        int x0, y0, x1, y1;
        int least; // of the field's ink as the typed form shows it
    };
    const Field fields[] = {
        {"the user name", 90, 82, 130, 100, 40},
        {"the password's mask", 320, 84, 380, 98, 10},
        {"the e-mail address", 140, 146, 250, 166, 140},
    };
    for (const Field& field : fields)
    {
        const int ink = back.countIn(field.x0, field.y0, field.x1, field.y1,
                                     [&](int r, int g, int b, int)
                                     {
                                         return std::abs(r - kFieldInk.r) < 40 &&
                                                std::abs(g - kFieldInk.g) < 40 &&
                                                std::abs(b - kFieldInk.b) < 40;
                                     });
        EXPECT_GE(ink, field.least) << field.what << " after Back";
    }
    // The form, not the error screen: its Sign Up button is labelled.
    EXPECT_TRUE(std::any_of(back.buttons.begin(), back.buttons.end(),
                            [](const testsupport::ShownLabel& button)
                            { return button.name == "Widget_6"; }));
}

// Two games on one machine over loopback WiFi: one hosts a Game Room, the
// other joins it, then the host leaves by its Back. The joiner is told that
// the host left (its log names the error and its text; its last frame shows
// the message, white on the menus' backdrop) rather than finding itself
// back at the multiplayer menu without a word.
TEST(MultiplayerRuns, AJoinerIsToldThatItsHostLeftTheGameRoom)
{
    // Each script ends by itself; this only stops a hung game.
    constexpr double kRunLimitSeconds = 180.0;
    const std::string loopback = wifiLoopback();
    const fs::path bin = testsupport::binDir();
    const fs::path runs = testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs";
    struct Role
    {
        Role(const char* roleName, const char* saveProfile) : name(roleName), profile(saveProfile)
        {
        }
        const char* name;
        const char* profile;
        testsupport::TempDir home;
        std::unique_ptr<nettest::ChildProcess> game;
        std::string png;
        int status = -1;
        bool done = false;
    };
    Role roles[2] = {{"host", "Ada"}, {"joiner", "Bea"}};
    for (Role& role : roles)
    {
        const std::string make = (bin / "tennis-data").string() + " save new " +
                                 role.home.file("tennis_iphone_record.sav") +
                                 " --language 0 --profile " + role.profile;
        ASSERT_EQ(testsupport::runCommand(make), 0) << make;
        role.png = testsupport::keptPicture(std::string("host_leaves_") + role.name);
        // Paced by the clock, not a fixed frame time: the two games keep
        // step with each other.
        role.game = std::make_unique<nettest::ChildProcess>(std::vector<std::string>{
            "env",
            "-u",
            "LC_ALL",
            "-u",
            "LC_MESSAGES",
            "-u",
            "DISPLAY",
            "-u",
            "WAYLAND_DISPLAY",
            "LANG=en_US.UTF-8",
            "TENNIS_LOG=debug",
            loopback,
            "ALSOFT_DRIVERS=null",
            "TENNIS_DATA_HOME=" + role.home.path().string(),
            (bin / "tennis").string(),
            "--headless",
            "--script",
            (runs / (std::string("host_leaves_") + role.name + ".txt")).string(),
            "--screenshot",
            role.png});
        ASSERT_TRUE(role.game->started());
    }
    // Both games' output is read while either runs: a game whose pipe
    // nobody empties stops at its next log line.
    const double start = nettest::monotonicSeconds();
    while (!(roles[0].done && roles[1].done) &&
           nettest::monotonicSeconds() - start < kRunLimitSeconds)
    {
        for (Role& role : roles)
        {
            role.game->readLines();
            if (!role.done)
                role.done = role.game->finished(role.status);
        }
        nettest::napMs(20);
    }
    for (Role& role : roles)
    {
        role.game->readLines();
        ASSERT_TRUE(role.done) << role.name << " did not end";
        EXPECT_EQ(role.status, 0) << role.name << "\n" << role.game->transcript().substr(0, 4000);
    }
    const std::string& joiner = roles[1].game->transcript();
    const std::size_t inRoom = joiner.find("The multiplayer menu enters state 24");
    ASSERT_NE(inRoom, std::string::npos) << "the joiner never reached the Game Room\n"
                                         << joiner.substr(0, 4000);
    const std::size_t told = joiner.find("The multiplayer menu says error 2007 (text 568)", inRoom);
    EXPECT_NE(told, std::string::npos) << joiner.substr(inRoom, 4000);
    Picture last;
    ASSERT_TRUE(testsupport::readRgbaPng(roles[1].png, last.rgba, last.width, last.height))
        << roles[1].png;
    ASSERT_EQ(last.rgba.size(), 480u * 320u * 4u);
    constexpr testsupport::Ink kWhite = {255, 255, 255};
    EXPECT_GE(testsupport::labelContrast(last.rgba, 480, 25, 148, 455, 170, kWhite, 45), 4.5f)
        << "the message on the joiner's last frame";
}
