// Widgets drawn by the real driver on the headless context, read back as
// the player sees the screen: the default drawer's looks and a button's
// animator in its touch state.
#include "A2DWriter.h"
#include "LandscapeDevice.h"
#include "SpriteWriter.h"
#include "TestSupport.h"
#include "WidgetEvents.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/ScreenOrientation.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/Frame.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimator.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace widgettest;

namespace
{

// Alpha is 0xFF in each of these, so comparing one with the result of at() also checks the alpha
// byte that was read back.
constexpr irr::u32 kRed = 0xFFFF0000;
constexpr irr::u32 kGreen = 0xFF00FF00;
constexpr irr::u32 kBlue = 0xFF0000FF;
constexpr irr::u32 kYellow = 0xFFFFFF00;
constexpr irr::u32 kMagenta = 0xFFFF00FF;
constexpr irr::u32 kCyan = 0xFF00FFFF;
constexpr irr::u32 kBlack = 0xFF000000;

// Asset indices: the splash sprite, two button pictures and a sprite of
// animator frames.
constexpr int kPictureUp = 12;   // "interface_2.bmp"
constexpr int kPictureDown = 14; // "keyboard.bmp"

// A texture of 16-pixel squares side by side, one colour each.
writers::SpriteTexture squares(std::initializer_list<irr::u32> colours)
{
    const int width = static_cast<int>(colours.size()) * 16;
    writers::SpriteTexture texture{width, 16, std::vector<std::uint32_t>(width * 16)};
    int square = 0;
    for (const irr::u32 colour : colours)
    {
        // Rows follow one another in the pixel vector. With two colours the width is 32, so the
        // first pixel of square 1 in row 1 is at 1 * 32 + 16 = 48.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                texture.pixels[y * width + square * 16 + x] = colour;
        ++square;
    }
    return texture;
}

// Frame i shows square i.
writers::SpriteDescription squareFrames(int count)
{
    writers::SpriteDescription sprite;
    sprite.frames.resize(count);
    for (int i = 0; i < count; ++i)
    {
        // Module i is the 16-pixel cut starting at x = i * 16, and frame i has a single piece
        // naming that module. The count must therefore not exceed the number of squares in the
        // texture the frames are used with.
        sprite.modules.push_back({static_cast<std::uint16_t>(i * 16), 0, 16, 16, 0});
        sprite.frames[i].pieces = {{static_cast<std::uint16_t>(i), 0, 0, 0}};
    }
    return sprite;
}

// Gives each test an open device and a temporary folder of one-colour assets. A test builds its
// widgets, draws them through frame() and then compares single points with at(), so a wrong
// picture, place or rotation shows up as a wrong colour.
class WidgetPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp while device is still null, which is how TearDown knows
        // there is nothing to undo.
        if (!landscape.open(phone))
            GTEST_SKIP() << "no headless OpenGL ES";
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        // Mounting the temporary folder lets the game open the assets by their bare names, such as
        // "Splash.bsprite".
        device->getFileSystem()->addFolderFileArchive((folder.path().string() + "/").c_str());
        driver = device->getVideoDriver();
        // As the game sets it up for a screen turned by 90 degrees.
        applyScreenOrientation(driver);
        ASprite::initStatic(driver);
        ASpriteManager::getInstance().SetWorldMatrix();

        std::string error;
        // Frame 0 is red and frame 1 green, so the colour on screen tells which frame was chosen.
        ASSERT_TRUE(writers::writeSpriteFiles(squareFrames(2), squares({kRed, kGreen}),
                                              folder.file("Splash.bsprite"), error))
            << error;
        ASSERT_TRUE(writers::writeSpriteFiles(squareFrames(2), squares({kMagenta, kCyan}),
                                              folder.file("selection_1.bsprite"), error))
            << error;
        writePicture("interface_2.bmp", kBlue);
        writePicture("keyboard.bmp", kYellow);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        // Sprites and the static driver pointer are given up while the device is still open,
        // because closing comes next and nothing may refer to the driver after it.
        ASpriteManager::getInstance().UnloadAll();
        ASprite::initStatic(nullptr);
        landscape.close();
        // The language is global state and the splash test sets it to 5. Without the reset, later
        // tests in the same binary would start with that value.
        Environment::languageID = 0;
    }

    // A failed ASSERT in here leaves only this helper, and SetUp carries on. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement, before any test
    // loads it.
    void writePicture(const char* name, irr::u32 colour)
    {
        std::vector<std::uint8_t> bmp;
        std::string error;
        ASSERT_TRUE(writers::encodeSpriteTexture(squares({colour}), bmp, error)) << error;
        std::ofstream(folder.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()),
                   static_cast<std::streamsize>(bmp.size()));
    }

    // One frame's 2D pass over a black screen, read back in landscape.
    template <class Draw> void frame(Draw draw)
    {
        phone.screen().bind();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0), nullptr, nullptr);
        ASprite::Begin2D();
        draw();
        ASprite::End2D();
        driver->endScene();
        // The vector is overwritten on each call, so at() answers for the latest frame only and
        // must not be called before the first one.
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
    }
    // The colour at a game point, as 0xAARRGGBB.
    irr::u32 at(int x, int y) const
    {
        // Four bytes per pixel, stored as red, green, blue, alpha and repacked here with alpha on
        // top. With a width of 480, point (20, 8) starts at byte (8 * 480 + 20) * 4 = 15440.
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return (irr::u32{pixels[i + 3]} << 24) | (irr::u32{pixels[i]} << 16) |
               (irr::u32{pixels[i + 1]} << 8) | pixels[i + 2];
    }

    // Declared before landscape, so it is destroyed after the device that was opened on it.
    platform::Platform phone;
    testsupport::TempDir folder;
    testsupport::LandscapeDevice landscape;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    std::vector<irr::u8> pixels;
};

TEST_F(WidgetPixels, TheDefaultDrawerShowsTheSplashAndTheButtonsPictures)
{
    CleanEvents clean;
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kSplash), nullptr);
    auto* page = new ui::Frame("splash", {0, 0}, {480, 320});
    // Off the centre, so a picture turned the other way than the sprites
    // would land elsewhere.
    auto* ok = new ui::Button("Widget_ok", {332, 52}, {16, 16});
    ok->m_imageUp = kPictureUp;
    ok->m_imageDown = kPictureDown;
    page->addChild(ok);
    // The page is drawn after its creator's reference is dropped below, so the drawer has to hold
    // a reference of its own, taken here.
    ui_drawer::DefaultDrawer drawer(page);
    page->drop();

    frame([&] { drawer.render(driver); });
    EXPECT_EQ(at(8, 8), kRed) << "the splash picture's frame 0 at the top left";
    EXPECT_EQ(at(20, 8), kBlack);
    // The 16-pixel picture covers x 332 to 347 and y 52 to 67. The two blue points lie near
    // opposite corners, and the black ones just right and left of it.
    EXPECT_EQ(at(334, 54), kBlue) << "the released picture at the button's place";
    EXPECT_EQ(at(346, 66), kBlue);
    EXPECT_EQ(at(350, 60), kBlack);
    EXPECT_EQ(at(330, 60), kBlack);
    // A half turn about the centre (240, 160) would take (340, 60) to (480 - 340, 320 - 60) =
    // (140, 260).
    EXPECT_EQ(at(140, 260), kBlack) << "not turned about the centre";

    ok->onEvent(down(340, 60));
    ASSERT_EQ(ok->m_state, 1);
    frame([&] { drawer.render(driver); });
    EXPECT_EQ(at(340, 60), kYellow) << "the pressed picture";

    // Neither the page nor the sprite is rebuilt, so the drawer has to look at the language each
    // time it draws.
    Environment::languageID = 5;
    frame([&] { drawer.render(driver); });
    EXPECT_EQ(at(8, 8), kGreen) << "frame 1 in Japanese";
}

TEST_F(WidgetPixels, SpritesAfterAPictureAreDrawnWhereTheyBelong)
{
    // A splash picture over the whole screen, drawn again after a button's
    // picture in the same pass.
    std::string error;
    writers::SpriteDescription splash;
    splash.modules = {{0, 0, 480, 320, 0}};
    splash.frames.resize(1);
    splash.frames[0].pieces = {{0, 0, 0, 0}};
    ASSERT_TRUE(writers::writeSpriteFiles(splash,
                                          {480, 320, std::vector<std::uint32_t>(480 * 320, kRed)},
                                          folder.file("Splash.bsprite"), error))
        << error;
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kSplash), nullptr);
    auto* page = new ui::Frame("page", {0, 0}, {480, 320});
    auto* picture = new ui::Button("a_picture", {232, 152}, {16, 16});
    picture->m_imageUp = kPictureUp;
    page->addChild(picture);
    // Children are visited in name order, so "b_cover" comes after "a_picture" and paints the
    // splash over the blue square.
    page->addChild(new ui::Frame("b_cover", {0, 0}, {480, 320}));
    ui_drawer::DefaultDrawer drawer(page);
    page->drop();
    frame([&] { drawer.render(driver); });
    // (240, 160) lies inside the button's picture and turns red only if the cover is drawn later.
    // The points near the corners would stay black if the picture left a transform behind that
    // shifted the sprites.
    for (const auto& [x, y] : {std::pair{240, 160}, {2, 2}, {477, 317}, {2, 317}})
        EXPECT_EQ(at(x, y), kRed) << x << "," << y;
}

TEST_F(WidgetPixels, AButtonsAnimatorDrawsItsTouchClipWhilePressed)
{
    CleanEvents clean;
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kSelection1), nullptr);
    // One looping clip per state, its root showing entry 0 of the frame table.
    for (const char* name : {"A2D_Pixels_Default.json", "A2D_Pixels_Touch.json"})
    {
        writers::A2DClip clip;
        clip.IsLoop = true;
        clip.TimeRange = 30.0f;
        writers::A2DKey key;
        key.AFrameIndex = 0;
        clip.root.keys.push_back(key);
        std::string error;
        ASSERT_TRUE(writers::writeA2DFile(clip, false, folder.file(name), error)) << error;
    }
    ui::Button button("Widget_play", {200, 100}, {40, 20});
    UIButtonAnimator animator;
    animator.Bind(&button);
    animator.m_align = 0; // the clip's point is the button's top left
    animator.InitStateAnimation2D(UIWidgetAnimator::Default, "A2D_Pixels_Default.json");
    animator.InitStateAnimation2D(UIWidgetAnimator::Touch, "A2D_Pixels_Touch.json");
    // The frame table can be set only once InitStateAnimation2D has created the state's clip. Both
    // clips show entry 0, so this table alone makes the default look frame 1 (cyan) and the touch
    // look frame 0 (magenta).
    animator.GetStateAnimation2D(UIWidgetAnimator::Default)->m_frames = {{sheet::kSelection1, 1}};
    animator.GetStateAnimation2D(UIWidgetAnimator::Touch)->m_frames = {{sheet::kSelection1, 0}};
    animator.ChangeState(UIWidgetAnimator::Default);

    frame([&] { animator.Draw(driver); });
    EXPECT_EQ(at(204, 104), kCyan) << "the default look";
    EXPECT_EQ(at(196, 104), kBlack);

    // The event changes only the button. The animator picks up the new state in Update(), which
    // must run before the next Draw() for the touch clip to appear.
    button.onEvent(down(210, 110));
    animator.Update();
    ASSERT_EQ(animator.m_state, UIWidgetAnimator::Touch);
    frame([&] { animator.Draw(driver); });
    EXPECT_EQ(at(204, 104), kMagenta) << "the touch look";
    EXPECT_EQ(at(214, 114), kMagenta);
    // The button is 40 wide but the frame only 16, covering x 200 to 215, so black here shows that
    // the picture is not stretched to the button.
    EXPECT_EQ(at(217, 104), kBlack);

    // Drawn after a default drawer's button picture in the same pass.
    auto* page = new ui::Frame("page", {0, 0}, {480, 320});
    auto* picture = new ui::Button("Widget_picture", {232, 152}, {16, 16});
    picture->m_imageUp = kPictureUp;
    page->addChild(picture);
    ui_drawer::DefaultDrawer drawer(page);
    page->drop();
    frame(
        [&]
        {
            drawer.render(driver);
            animator.Draw(driver);
        });
    EXPECT_EQ(at(240, 160), kBlue);
    EXPECT_EQ(at(204, 104), kMagenta);
    EXPECT_EQ(at(196, 104), kBlack);
}

} // namespace
