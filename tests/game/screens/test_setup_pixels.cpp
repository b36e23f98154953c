// The set-up screens drawn by the real driver over the built bundle on the
// headless context: the pictures a player sees, checked by a few
// characteristic pixels and kept in the build's screenshots folder.
#include "KeptPicture.h"
#include "MenuBackdrop.h"
#include "SetupScreensTest.h"

#include "InterfaceWorld.h"
#include "LandscapeDevice.h"
#include "TestSupport.h"
#include "base/GameClock.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "screens/MenuBg_Render.h"
#include "screens/court_select.h"
#include "screens/input_name.h"
#include "screens/profile.h"
#include "screens/select_profile.h"
#include "screens/single_double.h"
#include "screens/world_tour_finish.h"
#include "screens/worldtour.h"
#include "shell/EAGLView.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CheckButton.h"
#include "ui/Text.h"
#include "ui/WheelChoice.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

namespace fs = std::filesystem;

// Runs the set-up, profile and World Tour screens over the built archives and judges each picture
// by counting the pixels of a certain colour inside a rectangle. The base fixture opens the
// headless device, mounts the archives, loads sheets and fonts and creates one profile; the two
// fixtures built on it add the sheets and statics of their own screens. A test pushes a screen and
// calls frames(), which steps and draws the machine and reads the last picture into the buffer
// that at() and count() look at. The counts therefore speak of the latest call to frames(), and a
// screen's statics have to be set before it is built.
constexpr const char* kArchives[] = {"texture.pak", "sprites.pak", "a2d.pak", "strings.pak",
                                     "scripted_data.pak"};

class SetupPixels : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        // A skip returns from this function only. A derived SetUp carries on after it and has to
        // look at the device pointer, which is still null then.
        if (!landscape.open(phone))
            GTEST_SKIP() << "no headless OpenGL ES";
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        ui.begin();
        ASSERT_TRUE(ui.mount(device, kArchives)) << "the built bundle";
        driver = device->getVideoDriver();
        // Loaded up front, so that the screens find their sheets and fonts present and show their
        // pictures without a loading phase.
        for (int sprite : {sheet::kMainMenuBg, sheet::kInterface1, sheet::kInterface2,
                           sheet::kSelection1, sheet::kSelection2})
            ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sprite), nullptr) << sprite;
        for (int font : {font::kMidBlue, font::kSmallBlue, font::kMenuGreenBlueBig})
            ASSERT_NE(ASpriteFontManager::getInstance()[font], nullptr) << font;
        // A missing string archive is reported here, not later as a label with too few pixels.
        ASSERT_FALSE(Text::getInstance()->getText("STR_Menu_FULL", 55).empty());
        saved().inititalize();
        // The first profile must get index 0; the profile tests count their further ones from 1.
        ASSERT_EQ(saved().createProfile(setuptest::u16("Ada").c_str()), 0);
        setFrameRenderables(&drawn);
        main_menu::EnterGameType = 0;
        select_player::startSelection(2);
        // The slots are cleared after the selection has started, so whatever the start put into
        // them does not decide which player is in front.
        for (int& slot : select_player::CurPlayer)
            slot = 0;
        for (int& status : select_player::PlayerStatus)
            status = 0;
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        // Taken down in the reverse of the order of building: the screens, then the interface,
        // then the device and its context.
        machine.destroy();
        ui.end();
        main_menu::IsInstant = false;
        landscape.close();
        SaveFileTest::TearDown();
    }

    // The text table and the environment each keep their own language, so both are set. Call it
    // before building a screen whose texts should be in that language.
    void speak(int language)
    {
        Text::getInstance()->language = language;
        Environment::languageID = language;
    }
    // Frames of the screen machine, drawn; the last one read back and kept.
    void frames(int count, const std::string& shot)
    {
        for (int i = 0; i < count; ++i)
        {
            drawn.clear();
            machine.update(1.0f / 30.0f);
            // The phone's screen is bound for every frame, because that is the target read back
            // below. The scene is cleared to opaque white, so a spot that nothing draws on reads
            // as 255, 255, 255.
            phone.screen().bind();
            driver->beginScene(true, true, irr::video::SColor(255, 255, 255, 255), nullptr,
                               nullptr);
            ASprite::Begin2D();
            for (std::size_t d = 0; d < drawn.size(); ++d)
                drawn[d]->render(driver);
            ASprite::End2D();
            driver->endScene();
        }
        // Only the last frame is read back, turned to landscape. A test that needs an earlier
        // moment has to call frames() with a smaller count first.
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
        platform::writePng(testsupport::keptPicture(shot), pixels, platform::LandscapeWidth,
                           platform::LandscapeHeight);
    }
    struct Colour
    {
        int r, g, b;
    };
    // The buffer holds four bytes per pixel, row by row, and the fourth is left out. At a width of
    // 480 the pixel (10, 2) starts at byte (2 * 480 + 10) * 4 = 3880. There is no range check, so
    // x and y must lie inside the picture.
    Colour at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The right and lower bounds are not included: 128 to 268 by 95 to 113 covers 140 * 18 = 2520
    // pixels.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }

    platform::Platform phone;
    testsupport::LandscapeDevice landscape;
    // Stays null when SetUp skips, which is how the teardown and the derived fixtures can tell.
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    testsupport::InterfaceWorld ui;
    StateMachine machine;
    std::vector<Renderable*> drawn;
    std::vector<irr::u8> pixels;
};

// True when the three channels average above 200: 210, 210, 190 adds up to 610 and passes. It
// takes any colour type because the fixture's own is a protected member that can't be named out
// here.
const auto kLight = [](auto c) { return c.r + c.g + c.b > 3 * 200; };

TEST_F(SetupPixels, SinglesOrDoublesShowsBothButtonsWithTheirPictures)
{
    main_menu::IsInstant = false;
    machine.push(new single_double(), false);
    frames(40, "single_double");
    // The buttons' faces are blue; the doubles picture has two shirts.
    const auto blue = [](Colour c) { return c.b > c.r + 60; };
    // The rectangle holds 190 * 50 = 9500 pixels, so about a third must be blue, which leaves room
    // for the label and the picture.
    EXPECT_GT(count(70, 90, 260, 140, blue), 3000) << "the singles button";
    EXPECT_GT(count(220, 180, 410, 230, blue), 3000) << "the doubles button";
    const auto red = [](Colour c) { return c.r > c.g + 80 && c.r > c.b + 80; };
    EXPECT_GT(count(300, 180, 410, 230, red), 20) << "the doubles picture's second player";
}

TEST_F(SetupPixels, ThePlayerWheelShowsTheFrontPlayerAndHisBars)
{
    machine.push(new select_player(), false);
    frames(60, "select_player");
    // Player 0 in front, on his card right of the wheel's middle, wears his
    // model's white shirt.
    const auto white = [](Colour c) { return c.r > 225 && c.g > 225 && c.b > 215; };
    EXPECT_GT(count(300, 75, 345, 112, white), 500) << "the front picture";
    // His name (from 110 left of the card's point) stands on his own card:
    // the card's body reaches from the name's left end to his picture, with
    // no neighbour's card nor the backdrop showing above the name.
    const auto cardBody = [](Colour c) { return c.b > c.r + 60 && c.r + c.g + c.b < 450; };
    // An exact count: a single pixel of another colour in the strip, such as a neighbour's card
    // lying over this one, makes it fail.
    EXPECT_EQ(count(128, 95, 268, 113, cardBody), 140 * 18) << "the card above the name";
    // The bars: a fill of 85 reaches 93 of 110 points from x 335.
    const auto fill = [&](int row)
    {
        int lit = 0;
        for (int x = 330; x < 460; ++x)
        {
            const Colour c = at(x, 179 + 16 * row);
            lit += c.g > c.r + 40 ? 1 : 0;
        }
        return lit;
    };
    EXPECT_GT(fill(1), fill(3)) << "speed 95 is longer than volley 60";
    EXPECT_GT(count(0, 0, 480, 35, kLight), 200) << "the title";

    // A tap on the right half turns to player 1.
    auto* screen = static_cast<select_player*>(machine.getCurrentState());
    ASSERT_NE(screen, nullptr);
    // A press and a release at the same point with the same time make a tap and not a drag. At x
    // 420 it lies right of the middle, 240.
    Event down;
    down.type = 1;
    down.x = 420;
    down.y = 220;
    down.time = static_cast<irr::s32>(gameClock().getRealTime());
    screen->_m_autoroll(down);
    Event up = down;
    up.type = 16;
    screen->_m_autoroll(up);
    frames(30, "select_player_next");
    EXPECT_EQ(screen->currentSlot(), 1);
    screen->_m_quit(setuptest::handlerEvent(select_player::Widget_ok));
    frames(40, "select_player_chosen");
}

TEST_F(SetupPixels, ThePlayerWheelInJapanese)
{
    speak(Text::JAPANESE);
    // Replaces the selection that SetUp started with 2, before the screen is built.
    select_player::startSelection(4);
    machine.push(new select_player(), false);
    frames(40, "select_player_jp");
    auto* screen = static_cast<select_player*>(machine.getCurrentState());
    screen->_m_quit(setuptest::handlerEvent(select_player::Widget_ok));
    frames(40, "select_player_jp_marked");
    EXPECT_GT(count(0, 0, 480, 35, kLight), 150);
}

TEST_F(SetupPixels, TheMatchSettingsShowThreeRows)
{
    machine.push(new setting(), false);
    frames(40, "setting");
    auto* screen = static_cast<setting*>(machine.getCurrentState());
    screen->_m_right(setuptest::handlerEvent(1));
    // Only three frames, so that the kept picture shows the value just after the press.
    frames(3, "setting_swell");
    const auto blue = [](Colour c) { return c.b > c.r + 60 && c.g > c.r + 40; };
    EXPECT_GT(count(300, 60, 400, 250, blue), 50) << "the values in blue";
    setuptest::FakeMenu menu;
    // The first screen is destroyed before the next is pushed, so that the second picture shows
    // the multiplayer form alone.
    machine.destroy();
    machine.push(new setting(&menu), false);
    frames(40, "setting_multiplayer");
}

TEST_F(SetupPixels, TheCourtWheelShowsTheFrontCourtAndItsPanel)
{
    // Each language gets a newly built screen, and the tag keeps its pictures and failure messages
    // apart from the other's.
    for (const int language : {Text::ENGLISH, Text::JAPANESE})
    {
        speak(language);
        const std::string tag = language == Text::ENGLISH ? "" : "_jp";
        machine.push(new court_select(), false);
        frames(40, "court_select" + tag);
        // Court 4 in front is red clay; France's blue and red in the panel.
        const auto clay = [](Colour c) { return c.r > c.g + 60 && c.r > c.b + 90; };
        const auto hard = [](Colour c) { return c.b > c.r + 90 && c.b > c.g + 40; };
        // The court's ground, under the stands.
        EXPECT_GT(count(190, 115, 290, 150, clay), 2000) << tag;
        EXPECT_LT(count(190, 115, 290, 150, hard), 300) << tag;
        // The flag's rectangle must hold both blue and red, so a flag with only one of these
        // colours fails.
        EXPECT_GT(count(15, 178, 73, 216, [](Colour c) { return c.b > c.r + 80; }), 300) << tag;
        EXPECT_GT(count(15, 178, 73, 216, [](Colour c) { return c.r > c.b + 80; }), 300) << tag;
        const auto dark = [](Colour c) { return c.r + c.g + c.b < 3 * 120; };
        EXPECT_GT(count(15, 222, 180, 245, dark), 60) << "the country's name" << tag;
        EXPECT_GT(count(300, 220, 370, 250, [](Colour c) { return c.g > c.r + 40; }), 40)
            << "the capacity in green" << tag;

        // A tap on the right half: court 5, a blue hard court, under Britain's flag.
        auto* screen = static_cast<court_select*>(machine.getCurrentState());
        Event down;
        down.type = 1;
        down.x = 420;
        down.y = 210;
        down.time = static_cast<irr::s32>(gameClock().getRealTime());
        screen->_m_autoroll(down);
        Event up = down;
        up.type = 16;
        screen->_m_autoroll(up);
        frames(30, "court_select_next" + tag);
        EXPECT_EQ(screen->currentCourt(), 5);
        EXPECT_GT(count(190, 115, 290, 150, hard), 2000) << tag;
        EXPECT_LT(count(190, 115, 290, 150, clay), 300) << tag;
        machine.destroy();
    }
}

// The profile screens over the keyboard sheet: its board and key faces, the
// full-screen panel behind the message boxes and the profile rows.
class ProfilePixels : public SetupPixels
{
protected:
    void SetUp() override
    {
        SetupPixels::SetUp();
        // The base SetUp may have skipped, and its return does not stop this one. Without a device
        // there is nothing to load sheets into.
        if (device == nullptr)
            return;
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kKeyboard), nullptr);
        ASSERT_NE(ASpriteFontManager::getInstance()[font::kBigBlue], nullptr);
        // These statics outlive the screens, so they are set here and put back in TearDown, and no
        // test sees what another one left.
        input_name::InputUsage = 0;
        input_name::IsUpCap = false;
        select_profile::SelectProfileUsage = 0;
    }
    void TearDown() override
    {
        input_name::InputUsage = 0;
        input_name::IsUpCap = false;
        select_profile::SelectProfileUsage = 0;
        select_profile::curSelectedID = -1;
        SetupPixels::TearDown();
    }
    // The cast is unchecked: the caller has to know which screen is current. With an empty machine
    // the result is null.
    template <class Screen> Screen* running()
    {
        return static_cast<Screen*>(machine.getCurrentState());
    }
};

const auto kBlue = [](auto c) { return c.b > c.r + 60; };

TEST_F(ProfilePixels, TheKeyboardDrawsItsFacesLabelsAndTypedText)
{
    machine.push(new input_name(), false);
    frames(40, "input_name_keys");
    // The 'q' key's face is lighter than the board between the rows.
    const Colour face = at(51, 150), board = at(51, 133);
    EXPECT_GT(face.r + face.g + face.b, board.r + board.g + board.b + 60);
    // A copy, because the next call to frames() overwrites the buffer.
    const std::vector<irr::u8> untouched = pixels;
    auto* screen = running<input_name>();
    screen->_m_keypress(setuptest::handlerEvent(input_name::Widget_FirstKey + 11));
    // A single frame between the two pictures, so that the typed letter is the only difference
    // allowed.
    frames(1, "input_name_typed");
    int changed = 0, elsewhere = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * 480 + x) * 4;
            if (pixels[i] == untouched[i] && pixels[i + 1] == untouched[i + 1] &&
                pixels[i + 2] == untouched[i + 2])
                continue;
            // The condition picks which counter goes up: a changed pixel inside the text's box of
            // 40 by 25 is expected, and one anywhere else makes the test fail.
            ++(y >= 55 && y < 80 && x >= 220 && x < 260 ? changed : elsewhere);
        }
    EXPECT_GT(changed, 30) << "the typed q above the keys";
    EXPECT_EQ(elsewhere, 0);
    // The labels: the q key's face shows its glyph's darker strokes.
    EXPECT_GT(count(44, 145, 58, 170,
                    [&](Colour c) { return c.r + c.g + c.b < face.r + face.g + face.b - 90; }),
              3);
}

TEST_F(ProfilePixels, TheProfileMenuAndItsFullHouseMessage)
{
    // Together with the profile made in SetUp these are four, which leaves no room for the one
    // asked for below.
    for (const char* name : {"Bo", "Cy", "Di"})
        ASSERT_GE(saved().createProfile(setuptest::u16(name).c_str()), 1);
    machine.push(new profile(), false);
    frames(40, "profile");
    for (int y : {85, 135, 185, 235})
    {
        EXPECT_GT(count(150, y - 10, 330, y + 10, kBlue), 1500) << y;
        EXPECT_GT(count(160, y - 10, 320, y + 10, kLight), 60) << "the label at " << y;
    }
    EXPECT_GT(count(30, 0, 200, 35, kLight), 80) << "the title";
    running<profile>()->_m_quit(setuptest::handlerEvent(profile::Widget_create));
    frames(40, "profile_full");
    // Only the backdrop, itself a night sky, is left where the first row was.
    ASSERT_EQ(testsupport::menuBackdrop().error, "");
    int drawn = 0;
    for (int y = 62; y < 80; ++y)
        for (int x = 150; x < 330; ++x)
            drawn += testsupport::drawnOverBackdrop(pixels, x, y) ? 1 : 0;
    EXPECT_EQ(drawn, 0) << "the menu faded out";
    EXPECT_GT(count(30, 100, 450, 150, kLight), 150) << "the message";
    EXPECT_GT(count(204, 188, 276, 222, kBlue), 1000) << "its OK button";
}

TEST_F(ProfilePixels, TheProfileListAndTheEraseQuestion)
{
    ASSERT_EQ(saved().createProfile(setuptest::u16("Bo").c_str()), 1);
    // Set before the list is built: with this usage, picking a row leads to the erase question.
    select_profile::SelectProfileUsage = 1;
    machine.push(new select_profile(), false);
    frames(40, "select_profile");
    for (int y : {85, 135})
        EXPECT_GT(count(60, y - 15, 420, y + 15, kBlue), 5000) << y;
    // The rows are 50 apart, so a third one would be centred at y 185, inside this strip.
    EXPECT_EQ(count(40, 175, 120, 200, kBlue), 0) << "two rows only";
    EXPECT_GT(count(100, 75, 200, 95, kLight), 30) << "the name";
    EXPECT_GT(count(250, 75, 380, 95, kLight), 30) << "the points";
    auto* screen = running<select_profile>();
    screen->_m_quit(setuptest::handlerEvent(select_profile::Widget_profile + 0));
    frames(40, "select_profile_erase");
    EXPECT_GT(count(132, 188, 204, 222, kBlue), 1000) << "yes";
    EXPECT_GT(count(276, 188, 348, 222, kBlue), 1000) << "no";
    // The row's choice goes to one handler and the answer to the question to another, both on the
    // same screen, so the pointer taken above still serves.
    screen->_m_quit2(setuptest::handlerEvent(select_profile::Widget_ConfirmYes));
    frames(40, "select_profile_refused");
    EXPECT_GT(count(204, 188, 276, 222, kBlue), 1000) << "the refusal's OK";
}

// The World Tour map and the end of the tour, over the tour's sheet.
class WorldTourPixels : public SetupPixels
{
protected:
    void SetUp() override
    {
        SetupPixels::SetUp();
        if (device == nullptr)
            return;
        // Has to follow the base SetUp, which sets this to 0.
        main_menu::EnterGameType = 1;
        for (int sprite : {sheet::kKeyboard, sheet::kSelection4})
            ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sprite), nullptr) << sprite;
    }
    void TearDown() override
    {
        main_menu::EnterGameType = 0;
        SetupPixels::TearDown();
    }
    // Stage `stage` entered with `selected` chosen and the map at `offset`.
    static void career(int stage, int selected, int offsetX, int offsetY)
    {
        // An event whose order lies before the stage gets status 3, one at the stage 1, and a
        // later one 0. At stage 6, order 5 gives 3, order 6 gives 1 and order 7 gives 0. The map
        // reads these statics, so call this before building it.
        worldtour::CurOrder = stage;
        for (int e = 0; e < worldtour::kEvents; ++e)
        {
            const int order = worldtour::MatchOrder[e];
            worldtour::MatchStatus[e] = order < stage ? 3 : order > stage ? 0 : 1;
        }
        worldtour::LastActiveID = selected;
        worldtour::LastOffset[0] = offsetX;
        worldtour::LastOffset[1] = offsetY;
    }
    // A yellowish green: 180, 220, 60 passes, while a grey fails because its green does not exceed
    // its blue by 60.
    static bool ball(Colour c) { return c.g > 150 && c.r > 110 && c.b < 120 && c.g > c.b + 60; }
    static bool gold(Colour c) { return c.r > 200 && c.r > c.g + 30 && c.g > 110 && c.b < 110; }
    // No pixel can count as both sea and land: this asks for more blue than green, and both
    // branches of the land test ask for more green than blue.
    static bool sea(Colour c) { return c.b > c.r + 40 && c.b > c.g; }
    static bool land(Colour c) { return c.g > c.b + 15 || (c.r > c.b + 30 && c.g > c.b); }
};

TEST_F(WorldTourPixels, ANewCareerCentresTheFirstEventOnTheMap)
{
    career(1, 0, -86, -2);
    auto* map = new worldtour();
    machine.push(map, false);
    frames(45, "worldtour_new_career");
    // No step may be waiting, since the fixture has loaded the sheets already.
    EXPECT_EQ(map->getLoader().pendingSteps(), 0u) << "the sheets were there: no loading";
    // The square is centred on (240, 160), the middle of the 480 by 320 picture, so finding the
    // ball there shows that the map was moved to its event.
    EXPECT_GT(count(228, 148, 252, 172, [](Colour c) { return ball(c); }), 150)
        << "the open event's ball at the middle";
    EXPECT_GT(count(205, 112, 275, 136, [](Colour c) { return c.r > 190 && c.b < 90; }), 150)
        << "its play label above it";
    EXPECT_GT(count(141, 109, 161, 129, [](Colour c) { return c.r < 140 && c.b > 60; }), 80)
        << "the next event's locked marker";
    EXPECT_GT(count(0, 40, 480, 250, [](Colour c) { return sea(c); }), 30000) << "the oceans";
    EXPECT_GT(count(0, 40, 480, 250, [](Colour c) { return land(c); }), 15000) << "the continents";
    EXPECT_GT(count(130, 258, 350, 276, [](Colour c) { return c.r < 90 && c.g < 90; }), 60)
        << "the event's name in the panel";
    EXPECT_GT(count(122, 282, 357, 297, kLight), 40) << "its description running";
    // The description runs sideways, so light pixels in this strip left of its box would mean that
    // it is not being clipped.
    EXPECT_EQ(count(95, 282, 112, 297, kLight), 0) << "the description is cut to its box";
    EXPECT_GT(count(240, 0, 480, 35, kLight), 80) << "the title at the right";
}

TEST_F(WorldTourPixels, TheSixthStageMovesTheMapThroughTheRepeat)
{
    career(6, 8, 115, 45);
    auto* map = new worldtour();
    machine.push(map, false);
    frames(30, "worldtour_stage6");
    EXPECT_GT(count(222, 142, 258, 178, [](Colour c) { return gold(c); }), 120)
        << "the major event's gold ring at the middle";
    auto* marker =
        static_cast<ui::CheckButton*>(map->GetWidget(worldtour::Widget_MatchCheckButton + 7));
    // The handler is called without a tap, so the marker's check state is set by hand first.
    marker->m_checkState = 1;
    map->_m_quit(setuptest::handlerEvent(worldtour::Widget_MatchCheckButton + 7));
    // Eight frames catch the map on its way. With the 25 that follow, a little over a second has
    // passed and it stands still.
    frames(8, "worldtour_stage6_moving");
    frames(25, "worldtour_stage6_event7");
    EXPECT_EQ(worldtour::LastActiveID, 7);
    EXPECT_GT(count(228, 148, 252, 172, [](Colour c) { return ball(c); }), 150)
        << "event 7's ball now at the middle";
    // The same square held more than 120 gold pixels before the move, so falling under 60 shows
    // that the ring has left the middle.
    EXPECT_LT(count(222, 142, 258, 178, [](Colour c) { return gold(c); }), 60);
}

TEST_F(WorldTourPixels, TheEndOfTheTourShowsTheCupAndTheCongratulation)
{
    career(10, 14, 2, 46);
    // Set after the helper, which fills the whole status table and would overwrite it.
    worldtour::MatchStatus[14] = 3;
    machine.push(new world_tour_finish(), false);
    frames(40, "world_tour_finish");
    EXPECT_GT(count(200, 90, 280, 170, [](Colour c) { return gold(c); }), 300) << "the cup";
    EXPECT_GT(count(40, 190, 440, 220, kLight), 150) << "the congratulation";
    EXPECT_GT(count(387, 273, 469, 317, [](Colour c) { return c.b > c.r + 40; }), 1000)
        << "the OK button";
    EXPECT_GT(count(0, 0, 240, 35, kLight), 80) << "the title at the left";
}

} // namespace
