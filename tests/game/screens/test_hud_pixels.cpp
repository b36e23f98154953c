// The in-match HUD drawn by the real driver on the headless context and read
// back as the player sees the screen: the score board at its origin, the
// centre box in its one-line and two-line layouts, and the win caption at
// the screen's centre until its last frame.
#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "LandscapeDevice.h"
#include "SpriteFontWriter.h"
#include "SpriteWriter.h"
#include "StringTableWriter.h"
#include "TestSupport.h"

#include "base/DataFileList.h"
#include "base/ShellGlobals.h"
#include "match/CameraManager.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "rules/MRConfigManager.h"
#include "screens/ScorePainter.h"
#include "screens/ig_hud.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Text.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Colours are packed as alpha, red, green, blue from the top byte down, the same order at()
// returns, so the two compare directly.
constexpr irr::u32 kBlack = 0xFF000000;
constexpr irr::u32 kRed = 0xFFFF0000;
constexpr irr::u32 kGreen = 0xFF00FF00;
constexpr irr::u32 kBlue = 0xFF0000FF;
constexpr irr::u32 kYellow = 0xFFFFFF00;
constexpr irr::u32 kCyan = 0xFF00FFFF;

// A texture of 16-pixel squares side by side, one colour each.
writers::SpriteTexture squares(const std::vector<irr::u32>& colours)
{
    // The texture is one row of squares, so square s starts at x = s * 16; with four colours it is
    // 64 by 16, and the third square covers columns 32 to 47.
    const int width = static_cast<int>(colours.size()) * 16;
    writers::SpriteTexture texture{width, 16, std::vector<std::uint32_t>(width * 16)};
    for (std::size_t square = 0; square < colours.size(); ++square)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                texture.pixels[y * width + square * 16 + x] = colours[square];
    return texture;
}

// Square s as a module stretched to w by h... the sprite format has no
// stretch, so a bigger box is several pieces of the square.
void addBox(writers::SpriteDescription& sprite, int frame, int square, int w, int h)
{
    if (static_cast<int>(sprite.frames.size()) <= frame)
        sprite.frames.resize(frame + 1);
    // Pieces are laid from minus half the size in steps of 16, which centres the box on the
    // frame's origin. A 96 by 32 box gets x from -48 to 32 and y of -16 and 0, twelve pieces in
    // all. Sizes must be multiples of 16, or the last piece would stick out past the wanted edge.
    for (int y = -h / 2; y < h / 2; y += 16)
        for (int x = -w / 2; x < w / 2; x += 16)
            sprite.frames[frame].pieces.push_back({static_cast<std::uint16_t>(square),
                                                   static_cast<std::int16_t>(x),
                                                   static_cast<std::int16_t>(y), 0});
}

// Shared set-up for the HUD tests: SetUp() opens the device, lets provideData() supply the assets
// and only then initialises the HUD, so a derived class changes the assets by overriding that one
// method. A test sets HUD state, calls frame() and inspects the result with at() and textPixels().
class HudPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves device null, which TearDown() tests, because GoogleTest still runs
        // TearDown() after a skip in SetUp().
        if (!landscape.open(phone))
            GTEST_SKIP() << "no headless OpenGL ES";
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        // The scratch folder's sprites, or the built bundle's on HudOnBundle.
        ASSERT_TRUE(ui.mount(device, {}, false));
        // Each test brings its own character list.
        ASpriteFont::m_CharIndexTable.clear();
        // The assets must be in place before hud->Init() below, and after the character table is
        // cleared, so that a table left by an earlier test does not mix with this one's.
        provideData();
        CAnimation2D::QuickCatch.clear();
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        hud = ig_hud::getInstance();
        hud->Init();
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        hud->Release();
        // The camera manager is a singleton that outlives the test. Casting -1 gives a type other
        // than CAM_MAIN, so the next test starts without the main camera active, which the score
        // board test relies on for its first frame.
        CameraManager::getInstance().setActiveCamera(static_cast<CameraManager::CAM_TYPE>(-1), 0);
        ui.end();
        ui.unmount();
        landscape.close();
    }

    // The fixtures of the tests, in a fresh folder.
    virtual void provideData()
    {
        device->getFileSystem()->addFolderFileArchive((folder.path().string() + "/").c_str());
        writeFixtures();
        writeCentreClip();
    }

    // The pad sprite: the board (frame 40) a red square at its origin, the
    // one-line box (48) blue and 32 high, the two-line box (47) green and 64
    // high, both 96 wide about their centre. The English and Japanese result sheets:
    // animations of three steps, yellow and cyan.
    void writeFixtures()
    {
        writers::SpriteDescription pad;
        for (std::uint16_t s = 0; s < 4; ++s)
            pad.modules.push_back({static_cast<std::uint16_t>(s * 16), 0, 16, 16, 0});
        // Frames are addressed by index, so 49 entries are needed to reach frame 48; those not
        // filled in below stay empty.
        pad.frames.resize(49);
        // A single piece at offset 0, 0 puts the square's top left corner on the draw position,
        // unlike the boxes, which are centred on it.
        pad.frames[40].pieces = {{0, 0, 0, 0}};
        addBox(pad, 48, 1, 96, 32);
        addBox(pad, 47, 2, 96, 64);
        writeSprite(sheet::kVpad, pad, squares({kRed, kBlue, kGreen, kRed}));
        for (const auto& [asset, colour] :
             {std::pair{sheet::kResult, kYellow}, {sheet::kResultJP, kCyan}})
        {
            writers::SpriteDescription sheet;
            sheet.modules = {{0, 0, 16, 16, 0}};
            addBox(sheet, 0, 0, 32, 32);
            sheet.animations.resize(3);
            // All three steps show frame 0 with zero ticks, so the picture stays the same and only
            // the number of steps decides how long the caption plays.
            for (auto& animation : sheet.animations)
                animation.steps.assign(3, {0, 0, 0, 0, 0});
            writeSprite(asset, sheet, squares({colour}));
        }

        std::string error;
        // Holds just the letters of "Deuce", "Game" and "Home" plus the space. Font and character
        // table are both built from this string so that their order agrees; a test that shows
        // another letter must add it here.
        const std::u16string characters = u" DeucGamHo";
        ASSERT_TRUE(writers::writeSpriteFont(
            {}, characters, folder.file(DATA_H_FILE_LIST[font::kSmallBlue]), error))
            << error;
        std::vector<std::uint8_t> bytes;
        writers::encodeCharTable(characters, bytes);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(folder.file(writers::CharTableName), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void writeSprite(int asset, const writers::SpriteDescription& sprite,
                     const writers::SpriteTexture& texture)
    {
        std::string error;
        ASSERT_TRUE(
            writers::writeSpriteFiles(sprite, texture, folder.file(DATA_H_FILE_LIST[asset]), error))
            << error;
    }

    // One frame of the HUD over a black screen, read back in landscape.
    void frame()
    {
        // The phone's screen has to be bound before drawing, since readLandscape() below reads
        // from that same target.
        phone.screen().bind();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0), nullptr, nullptr);
        ASprite::Begin2D();
        hud->render(driver);
        ASprite::End2D();
        driver->endScene();
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
    }
    irr::u32 at(int x, int y) const
    {
        // Four bytes per pixel, row by row, stored as red, green, blue, alpha and repacked with
        // alpha on top. In a 480-wide image, (7, 24) starts at byte (24 * 480 + 7) * 4 = 46108.
        // There is no bounds check, so frame() must have run and the point must lie on the screen.
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return (irr::u32{pixels[i + 3]} << 24) | (irr::u32{pixels[i]} << 16) |
               (irr::u32{pixels[i + 1]} << 8) | pixels[i + 2];
    }
    // Pixels of the rectangle that are neither black nor the box's colour:
    // the glyphs drawn over it.
    int textPixels(int x0, int y0, int x1, int y1, irr::u32 box) const
    {
        // The right and bottom edges are exclusive. Black is left out as well as the box colour,
        // so a rectangle may reach past the box onto the cleared background without adding to the
        // count.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += at(x, y) != kBlack && at(x, y) != box;
        return count;
    }

    // The centre clip file in the HUD's layout: child 0 the box (frame entry
    // 1), children 1 and 2 the two lines (painters 0 and 1).
    void writeCentreClip()
    {
        writers::A2DClip clip;
        clip.TimeRange = 300.0f;
        for (int c = 0; c < 3; ++c)
        {
            writers::A2DChannel channel;
            // Both keys carry the same values, so the layout is constant from 0 to 300 and a test
            // may draw at any time in between.
            for (float time : {0.0f, 300.0f})
            {
                writers::A2DKey key;
                key.KeyTime = time;
                // Each child uses one of the two indices and sets the other to -1: child 0 gets
                // frame entry 1 and no painter, child 1 painter 0, child 2 painter 1.
                key.AFrameIndex = c == 0 ? 1 : -1;
                key.ISelfPainterIndex = c == 0 ? -1 : c - 1;
                channel.keys.push_back(key);
            }
            clip.children.push_back(channel);
        }
        std::string error;
        ASSERT_TRUE(
            writers::writeA2DFile(clip, false, folder.file("A2D_ShowCenterInfo.json"), error))
            << error;
    }

    platform::Platform phone;
    // Members are destroyed in reverse order, so the folder is removed only after ui and
    // landscape, declared below it, are gone.
    testsupport::TempDir folder;
    testsupport::LandscapeDevice landscape;
    // Stays null until landscape.open() has succeeded.
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    testsupport::InterfaceWorld ui;
    // The last read-back; frame() replaces it, so values wanted from an earlier frame must be
    // taken before the next call.
    std::vector<irr::u8> pixels;
    ig_hud* hud = nullptr;
};

TEST_F(HudPixels, TheScoreBoardStandsAtItsOriginOnlyUnderTheMainCamera)
{
    hud->leftScorePainter->serving = false;
    frame();
    EXPECT_EQ(at(10, 27), kBlack) << "no board before the main camera is active";
    CameraManager::getInstance().setActiveCamera(CameraManager::CAM_MAIN, 0);
    frame();
    // The 16-pixel square covers x 7 to 22 and y 24 to 39, so the checks take its two opposite
    // corners and then points one pixel outside them.
    EXPECT_EQ(at(7, 24), kRed) << "frame 40's top left at (7, 24)";
    EXPECT_EQ(at(22, 39), kRed);
    EXPECT_EQ(at(6, 24), kBlack);
    EXPECT_EQ(at(7, 23), kBlack);
    EXPECT_EQ(at(23, 40), kBlack);
}

TEST_F(HudPixels, TheCentreBoxShowsOneLineOrTwoAtTheScreensCentre)
{
    // Stops the test at once if the pad sprite cannot be loaded, instead of leaving a string of
    // colour mismatches to explain.
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kVpad), nullptr);
    hud->SetCenterInfo(ig_hud::toUString("Deuce"), UTF16String());
    hud->centerInfoClip->m_time = 0.0f;
    frame();
    EXPECT_EQ(at(240 - 40, 155), kBlue) << "the one-line box about (240, 155)";
    EXPECT_EQ(at(240 + 40, 155 + 12), kBlue);
    // Row 179 tells the layouts apart. About y = 155, the 32-high box covers rows 139 to 170 and
    // the 64-high box rows 123 to 186, so this row is black here and green in the two-line case
    // below.
    EXPECT_EQ(at(240, 155 + 24), kBlack) << "32 high";
    EXPECT_GT(textPixels(200, 135, 280, 175, kBlue), 10) << "the line in font 47";

    hud->SetCenterInfo(ig_hud::toUString("Game"), ig_hud::toUString("Home"));
    // Puts the clip back to its start, as the frame drawn above may have moved its time on.
    hud->centerInfoClip->m_time = 0.0f;
    frame();
    EXPECT_EQ(at(240 - 40, 155), kGreen) << "the two-line box";
    EXPECT_EQ(at(240 + 40, 155 + 24), kGreen) << "64 high";
    // The two rectangles meet at row 160 and share no pixel, so a glyph pixel counts for just one
    // line and each line must be present by itself.
    const int title = textPixels(200, 135, 280, 160, kGreen);
    const int info = textPixels(200, 160, 280, 185, kGreen);
    EXPECT_GT(title, 10) << "the title above the middle";
    EXPECT_GT(info, 10) << "the info line below it";

    hud->centerInfoClip->ForceEnd();
    frame();
    EXPECT_EQ(at(240 - 40, 155), kBlack) << "an ended centre clip is not drawn";
}

TEST_F(HudPixels, TheCaptionPlaysAtTheCentreUntilItsLastFrame)
{
    const float savedDt = g_frame_dt;
    g_frame_dt = 34.0f; // a step a frame
    struct Case
    {
        int language;
        bool won;
        irr::u32 colour;
    };
    // The cases differ in language as well as result: English must bring up the yellow sheet and
    // Japanese the cyan one.
    for (const Case& c : {Case{Text::ENGLISH, true, kYellow}, Case{Text::JAPANESE, false, kCyan}})
    {
        Text::getInstance()->language = c.language;
        hud->StartShowWin(c.won);
        int drawn = 0;
        // The limit of 10 ends the loop if the flag never clears, and the count check below then
        // fails instead of the test hanging.
        while (hud->showWin && drawn < 10)
        {
            frame();
            EXPECT_EQ(at(240, 160), c.colour) << c.language << " frame " << drawn;
            // The 32-pixel box about (240, 160) covers x 224 to 255 and y 144 to 175, so (225,
            // 145) is just inside its corner and x = 257 just outside.
            EXPECT_EQ(at(240 - 15, 160 - 15), c.colour);
            EXPECT_EQ(at(240 + 17, 160), kBlack);
            ++drawn;
        }
        EXPECT_EQ(drawn, 2) << "steps 1 and 2; the last clears the flag";
        frame();
        EXPECT_EQ(at(240, 160), kBlack) << "gone once played";
    }
    // The step time is a global that other tests share. The checks above are EXPECTs, which do not
    // leave the test on a mismatch, so this line is still reached.
    g_frame_dt = savedDt;
}

// The HUD on the bundle that the build makes.
class HudOnBundle : public HudPixels
{
protected:
    void provideData() override
    {
        constexpr const char* archives[] = {"texture.pak", "sprites.pak", "a2d.pak", "strings.pak"};
        ASSERT_TRUE(ui.mountArchives(device, archives)) << "the built bundle";
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kVpad), nullptr);
    }
};

TEST_F(HudOnBundle, EveryCaptionSheetGrowsItsWordsInAndHoldsTheLastFrame)
{
    for (int asset : {sheet::kResult, sheet::kResultFR, sheet::kResultDE, sheet::kResultSP,
                      sheet::kResultIT, sheet::kResultJP, sheet::kResult2})
    {
        ASprite* sheet = ASpriteManager::getInstance().LoadASprite(asset);
        ASSERT_NE(sheet, nullptr) << asset;
        ASSERT_EQ(sheet->getAnimationCount(), 3) << asset;
        for (int animation = 0; animation < 3; ++animation)
        {
            const int steps = sheet->getAFrameCount(animation);
            ASSERT_GE(steps, 4) << asset;
            int growTicks = 0, previousWidth = 0, widest = 0;
            bool grew = false;
            // Leaves out the last two steps, which are checked separately as the held word. With
            // at least four steps asserted above, two or more remain to measure.
            for (int step = 0; step + 2 < steps; ++step)
            {
                int frame = 0, ticks = 0, dx = 0, dy = 0, flags = 0;
                ASSERT_TRUE(sheet->getAFrame(animation, step, frame, ticks, dx, dy, flags));
                // A step counts for one tick more than its stored value, so a stored 0 still adds
                // 1 to the total.
                growTicks += ticks + 1;
                const int module = sheet->getFrameFirstFModule(frame);
                int target = 0, mx = 0, my = 0, mflags = 0;
                ASSERT_TRUE(sheet->getFModule(frame, 0, target, mx, my, mflags));
                (void)module;
                // The width comes from the module of the frame's first piece alone, not from the
                // extent of the whole frame.
                const int width = sheet->getModuleWidth(target);
                grew = grew || width > previousWidth;
                previousWidth = width;
                widest = std::max(widest, width);
            }
            EXPECT_TRUE(grew) << asset;
            EXPECT_LE(widest, 480) << asset << " fits the screen at its largest";
            EXPECT_GE(growTicks, 24) << asset << " about a second";
            EXPECT_LE(growTicks, 40) << asset;
            int held = 0, last = 0, ticks = 0, dx = 0, dy = 0, flags = 0;
            ASSERT_TRUE(sheet->getAFrame(animation, steps - 2, held, ticks, dx, dy, flags));
            // The hold must be checked before the next call, which overwrites ticks with the last
            // step's value.
            EXPECT_GE(ticks, 30) << asset << " the settled word is held";
            ASSERT_TRUE(sheet->getAFrame(animation, steps - 1, last, ticks, dx, dy, flags));
            EXPECT_EQ(held, last) << asset;
        }
    }
}

TEST_F(HudOnBundle, TheCentreBoxAndTheCaptionShowOnTheScreen)
{
    ASSERT_TRUE(hud->centerInfoClip->m_data->TimeRange > 0.0f) << "the bundle's clip loads";
    hud->SetCenterInfo(ig_hud::toUString("Game"), ig_hud::toUString("Home"));
    hud->centerInfoClip->m_time = 24.0f; // settled
    frame();
    // The bundle's box colour is not fixed in the test, so it is sampled at x = 140, well left of
    // the text rectangles that start at x = 200.
    const irr::u32 box = at(240 - 100, 150);
    EXPECT_NE(box, kBlack) << "the two-line box";
    EXPECT_GT(textPixels(200, 136, 280, 150, box), 10) << "the title above the middle";
    EXPECT_GT(textPixels(200, 150, 280, 166, box), 10) << "the info line below it";

    // The centre clip is ended first so that the pixel checked at (240, 160) cannot come from the
    // box or its info line.
    hud->centerInfoClip->ForceEnd();
    hud->StartShowWin(true);
    ASSERT_TRUE(hud->showWin);
    for (int frames = 0; frames < 20; ++frames)
        frame();
    // The bundle's captions have a long held step, so twenty frames must not finish one, while the
    // three-step fixture sheet is over after two.
    EXPECT_TRUE(hud->showWin) << "held on screen";
    EXPECT_NE(at(240, 160), kBlack);
}

} // namespace
