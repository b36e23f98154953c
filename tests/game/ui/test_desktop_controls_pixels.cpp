// The match controls in use from a desktop, on real GL with the bundle's pad
// sprite: a scripted headless run holds Up and Right on the keys while the
// mouse holds the stroke area, and the picture shows both.
#include "ControlsFixture.h"
#include "InterfaceWorld.h"
#include "LandscapeDevice.h"
#include "TestSupport.h"

#include "base/ShellGlobals.h"
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/DesktopControls.h"

#include "platform/DesktopThumbs.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"

#include <array>
#include <cstdlib>
#include <fstream>

namespace
{

// The controls' sprites come from the built bundle.
constexpr const char* kArchives[] = {"texture.pak", "sprites.pak"};

class DesktopControlsPixels : public controlstest::Controls
{
protected:
    void SetUp() override
    {
        std::ofstream(folder.file("input.txt"))
            << "0.00 key down Up              # held before the match controls are on\n"
               "0.10 key down Right\n"
               "0.10 touch 0 began 115 360    # the mouse on the stroke area\n"
               "0.30 quit\n";
        platform::PlatformOptions options;
        options.fixedFrameTime = 1.0 / 60;
        options.scriptPath = folder.file("input.txt");
        if (!landscape.open(phone, options))
            GTEST_SKIP() << "no headless OpenGL ES";
        savedState = Environment::GameState;
        Environment::GameState = 1;
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        ASSERT_TRUE(ui.mount(device, kArchives, false)) << "the built bundle";
        Controls::SetUp();
        // The touches the view posts reach the controls, as the game's receiver passes them.
        device->setEventReceiver(&kb);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        Controls::TearDown();
        device->setEventReceiver(nullptr);
        ui.unmount();
        landscape.close();
        Environment::GameState = savedState;
    }

    // The game's frame loop in small: events, the controls' frame, their
    // drawing, and the controls' places handed back to the platform.
    void run()
    {
        while (phone.waitForFrame())
        {
            for (platform::Event event; phone.pollEvent(event);)
                delegate.dispatch(event);
            kb._m_interpret(1.0f / 60);
            phone.screen().bind();
            driver->beginScene(true, true, irr::video::SColor(255, 40, 90, 40), nullptr, nullptr);
            ASprite::Begin2D();
            kb.render(driver);
            ASprite::End2D();
            driver->endScene();
            phone.setMatchControls(desktopMatchControls(kb));
        }
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
    }
    std::array<int, 3> colourAt(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    testsupport::TempDir folder;
    platform::Platform phone;
    EAGLView view{phone};
    mac_newAppDelegate delegate{view};
    testsupport::LandscapeDevice landscape;
    testsupport::InterfaceWorld ui;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    int savedState = 0;
    std::vector<irr::u8> pixels;
};

} // namespace

TEST_F(DesktopControlsPixels, KeysLightThePadsDiagonalWhileTheMouseHoldsTheStroke)
{
    run();
    ASSERT_FALSE(pixels.empty());
    if (const char* keep = std::getenv("TENNIS_KEEP_SCREENSHOT"))
        platform::writePng(keep, pixels, platform::LandscapeWidth, platform::LandscapeHeight);

    EXPECT_EQ(kb.m_directionSector, 2) << "up and right";
    EXPECT_NE(kb.getPressedKeys() & VisualKeyboard::KEY_STROKE, 0u);
    // The pad's up-right arrow lit yellow, the down-left one still white.
    const auto lit = colourAt(65 + 24, 245 - 24);
    EXPECT_GT(lit[0], 200);
    EXPECT_GT(lit[1], 180);
    EXPECT_LT(lit[2], 120);
    const auto unlit = colourAt(65 - 24, 245 + 24);
    EXPECT_GT(unlit[2], 150);
    // The stroke indicator held: the orange disc, not the blue idle one.
    const auto stroke = colourAt(400, 235);
    EXPECT_GT(stroke[0], stroke[2] + 60);
}
