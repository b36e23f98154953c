// The set-up screens drawn by the real driver over the built bundle on the
// headless context: the pictures a player sees, checked by a few
// characteristic pixels and kept in the build's screenshots folder.
#include "support_setup_screens.h"

#include "TestSupport.h"
#include "match/Environment.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "screens/MenuBg_Render.h"
#include "screens/single_double.h"
#include "shell/EAGLView.h"
#include "shell/GameClock.h"
#include "shell/ShellGlobals.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/Text.h"
#include "ui/WheelChoice.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kArchives[] = {"texture.pak", "sprites.pak", "a2d.pak", "strings.pak",
                                     "scripted_data.pak"};

class SetupPixels : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        platform::PlatformOptions options;
        options.headless = true;
        if (!phone.open(options) || !phone.makeCurrent())
            GTEST_SKIP() << "no headless OpenGL ES";
        savedRotation = SCREEN_ROT;
        SCREEN_ROT = 90.0f;
        phone.setRotation(platform::rotationFromDegrees(SCREEN_ROT));
        phone.screen().bind();
        device = irr::createDeviceEx(launchParameters(SCREEN_ROT));
        ASSERT_NE(device, nullptr);
        for (const char* archive : kArchives)
            device->getFileSystem()->addZipFileArchive((testsupport::binDir() / archive).c_str(),
                                                       true, true);
        previousDevice = global_device;
        global_device = device;
        driver = device->getVideoDriver();
        driver->setOrthoOrientation(irr::video::EOO_MINUS_90);
        ASprite::initStatic(driver);
        ASpriteManager::getInstance().SetWorldMatrix();
        for (int sprite : {7, 9, 11, 17, 19})
            ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sprite), nullptr) << sprite;
        LoadFonts(nullptr);
        for (int font : {45, 47, 50})
            ASSERT_NE(ASpriteFontManager::getInstance()[font], nullptr) << font;
        ASSERT_FALSE(Text::getInstance()->getText("STR_Menu_FULL", 55).empty());
        saved().inititalize();
        ASSERT_EQ(saved().createProfile(setuptest::u16("Ada").c_str()), 0);
        savedFrameDt = g_frame_dt;
        g_frame_dt = 1000.0f / 30.0f;
        setFrameRenderables(&drawn);
        main_menu::EnterGameType = 0;
        select_player::startSelection(2);
        for (int& slot : select_player::CurPlayer)
            slot = 0;
        for (int& status : select_player::PlayerStatus)
            status = 0;
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        machine.destroy();
        EventManager::list_.clear();
        setFrameRenderables(nullptr);
        UIAnimationPlayer::GetInstance().m_animators.clear();
        CAnimation2D::QuickCatch.clear();
        g_frame_dt = savedFrameDt;
        main_menu::IsInstant = false;
        ASpriteFontManager::getInstance().UnloadAll();
        ASpriteManager::getInstance().UnloadAll();
        ASpriteFont::m_CharIndexTable.clear();
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        Environment::languageID = 0;
        ASprite::initStatic(nullptr);
        global_device = previousDevice;
        device->drop();
        SCREEN_ROT = savedRotation;
        SaveFileTest::TearDown();
    }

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
            phone.screen().bind();
            driver->beginScene(true, true, irr::video::SColor(255, 255, 255, 255), nullptr,
                               nullptr);
            ASprite::Begin2D();
            for (std::size_t d = 0; d < drawn.size(); ++d)
                drawn[d]->render(driver);
            ASprite::End2D();
            driver->endScene();
        }
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
        const fs::path shots = testsupport::binDir().parent_path() / "screenshots";
        fs::create_directories(shots);
        platform::writePng((shots / (shot + ".png")).string(), pixels, platform::LandscapeWidth,
                           platform::LandscapeHeight);
    }
    struct Colour
    {
        int r, g, b;
    };
    Colour at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }

    platform::Platform phone;
    irr::IrrlichtDevice* device = nullptr;
    irr::IrrlichtDevice* previousDevice = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    float savedRotation = 0.0f;
    float savedFrameDt = 0.0f;
    StateMachine machine;
    std::vector<Renderable*> drawn;
    std::vector<irr::u8> pixels;
};

const auto kLight = [](auto c) { return c.r + c.g + c.b > 3 * 200; };

TEST_F(SetupPixels, SinglesOrDoublesShowsBothButtonsWithTheirPictures)
{
    main_menu::IsInstant = false;
    machine.push(new single_double(), false);
    frames(40, "single_double");
    // The buttons' faces are blue; the doubles picture has two shirts.
    const auto blue = [](Colour c) { return c.b > c.r + 60; };
    EXPECT_GT(count(70, 90, 260, 140, blue), 3000) << "the singles button";
    EXPECT_GT(count(220, 180, 410, 230, blue), 3000) << "the doubles button";
    const auto red = [](Colour c) { return c.r > c.g + 80 && c.r > c.b + 80; };
    EXPECT_GT(count(300, 180, 410, 230, red), 20) << "the doubles picture's second player";
}

TEST_F(SetupPixels, ThePlayerWheelShowsTheFrontPlayerAndHisBars)
{
    machine.push(new select_player(), false);
    frames(60, "select_player");
    // Player 0 in front wears Canada's red.
    const auto red = [](Colour c) { return c.r > c.g + 90 && c.r > c.b + 90; };
    EXPECT_GT(count(200, 30, 280, 170, red), 300) << "the front picture";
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
    frames(3, "setting_swell");
    const auto blue = [](Colour c) { return c.b > c.r + 60 && c.g > c.r + 40; };
    EXPECT_GT(count(300, 60, 400, 250, blue), 50) << "the values in blue";
    setuptest::FakeMenu menu;
    machine.destroy();
    machine.push(new setting(&menu), false);
    frames(40, "setting_multiplayer");
}

} // namespace
