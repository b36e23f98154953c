// The 2D pass on real GL: sprite quads land at their landscape pixels under
// both screen rotations, the clip rectangle crops them, highlighted text is
// yellow, and after the pass GL holds the depth and alpha state the driver
// believes in.
#include "HeadlessPhone.h"
#include "SpriteFixture.h"

#include "SpriteFontWriter.h"

#include "../../../engine/src/video/COGLESDriver.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "shell/ScreenOrientation.h"
#include "ui/ASpriteFont.h"
#include "ui/SheetIds.h"

#include <GLES/gl.h>

namespace
{

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

// RGBA bytes as the context reads them.
constexpr std::uint32_t kRedPixel = 0xFF0000FF;
constexpr std::uint32_t kGreenPixel = 0x00FF00FF;
constexpr std::uint32_t kBlackPixel = 0x000000FF;

class RenderPass : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override
    {
        gl = testsupport::HeadlessPhone::open();
        if (!gl)
            GTEST_SKIP() << "no headless OpenGL ES";
        previousRotation = SCREEN_ROT;
        previousState = Environment::GameState;
        SCREEN_ROT = GetParam();
        Environment::GameState = 1;
        ASpriteManager::getInstance().SetWorldMatrix();
        device = std::make_unique<SpriteTestDevice>(
            [](irr::io::IFileSystem* fileSystem) {
                return irr::video::createOpenGLDriver({320, 480}, false, fileSystem, nullptr);
            });
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        if (!gl)
            return;
        ASprite::SetClip(irr::core::rect<irr::s32>(0, 0, 480, 320), false);
        device.reset();
        gl.reset();
        SCREEN_ROT = previousRotation;
        Environment::GameState = previousState;
        ASpriteManager::getInstance().SetWorldMatrix();
    }

    // The pixel under the game pixel (x, y) of the landscape screen.
    std::uint32_t gamePixel(int x, int y) const
    {
        if (SCREEN_ROT == 90.0f)
            return gl->pixel(319 - y, 479 - x);
        return gl->pixel(y, x);
    }

    // Two 8 x 8 squares, red then green, side by side in frame 0; animation
    // 0 shows frame 0 moved by (20, 30).
    ASprite* loadSquares()
    {
        writers::SpriteDescription sprite;
        sprite.modules = {{0, 0, 8, 8, 0}, {16, 0, 8, 8, 0}};
        writers::SpriteFrame frame;
        frame.pieces = {{0, 0, 0, 0}, {1, 8, 0, 0}};
        sprite.frames = {frame};
        writers::SpriteAnimation animation;
        animation.steps = {{0, 0, 20, 30, 0}};
        sprite.animations = {animation};
        writers::SpriteTexture texture = plainTexture(32, 16, kRed);
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < 32; ++x)
                texture.pixels[static_cast<std::size_t>(y * 32 + x)] = kGreen;
        device->writeSprite("interface_1.bsprite", sprite, texture);
        return ASpriteManager::getInstance().LoadASprite(sheet::kInterface1);
    }

    std::unique_ptr<testsupport::HeadlessPhone> gl;
    std::unique_ptr<SpriteTestDevice> device;
    float previousRotation = 0.0f;
    int previousState = 0;
};

TEST_P(RenderPass, MirroredFrameAndAnimationStepLandAtTheirLandscapePixels)
{
    ASprite* sprite = loadSquares();
    ASSERT_NE(sprite, nullptr);
    ASprite::Begin2D();
    // Mirrored about its origin at (100, 60): red covers 92-100, green 84-92.
    sprite->PaintFrame(0, 100, 60, 0, 1, 1, kWhite, 1);
    // The step's offset puts red at 220-228 and green at 228-236, y 130-138.
    sprite->PaintAFrame(0, 0, 200, 100, 0, 1, 1, kWhite, 0);
    ASprite::End2D();

    EXPECT_EQ(gamePixel(96, 64), kRedPixel);
    EXPECT_EQ(gamePixel(88, 64), kGreenPixel);
    EXPECT_EQ(gamePixel(102, 64), kBlackPixel);
    EXPECT_EQ(gamePixel(82, 64), kBlackPixel);
    EXPECT_EQ(gamePixel(96, 58), kBlackPixel);
    EXPECT_EQ(gamePixel(224, 134), kRedPixel);
    EXPECT_EQ(gamePixel(232, 134), kGreenPixel);
    EXPECT_EQ(gamePixel(224, 139), kBlackPixel);
}

TEST_P(RenderPass, ClipRectangleCropsTheQuads)
{
    ASprite* sprite = loadSquares();
    ASSERT_NE(sprite, nullptr);
    ASprite::Begin2D();
    ASprite::SetClip(irr::core::rect<irr::s32>(0, 0, 90, 320), true);
    sprite->PaintFrame(0, 100, 60, 0, 1, 1, kWhite, 1);
    ASprite::SetClip(irr::core::rect<irr::s32>(0, 0, 480, 320), false);
    sprite->PaintAFrame(0, 0, 200, 100, 0, 1, 1, kWhite, 0);
    ASprite::End2D();

    EXPECT_EQ(gamePixel(86, 64), kGreenPixel);
    EXPECT_EQ(gamePixel(91, 64), kBlackPixel);
    EXPECT_EQ(gamePixel(96, 64), kBlackPixel);
    // Quads after the clip is switched off are whole again.
    EXPECT_EQ(gamePixel(224, 134), kRedPixel);
}

TEST_P(RenderPass, HighlightedTextIsYellowWhateverItsColour)
{
    std::vector<std::uint8_t> table;
    const std::u16string characters = u" HIWab";
    writers::encodeCharTable(characters, table);
    device->write("charTable.txt", table);
    writers::SpriteFontOptions options;
    options.pixelSize = 24;
    std::string error;
    ASSERT_TRUE(writers::writeSpriteFont(options, characters,
                                         device->folder.file("bigblue.bsprite"), error))
        << error;
    ASpriteFont::m_CharIndexTable.clear();
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kBigBlue];
    ASSERT_NE(font->getSprite(), nullptr);

    const auto countIn = [&](int x0, int x1, auto&& wanted)
    {
        int count = 0;
        for (int y = 95; y < 135; ++y)
            for (int x = x0; x < x1; ++x)
                count += wanted(gamePixel(x, y));
        return count;
    };
    const auto yellow = [](std::uint32_t p) { return p == 0xFCFF5EFF; };
    const auto white = [](std::uint32_t p) { return p == 0xFFFFFFFF; };

    ASprite::Begin2D();
    font->DrawString(UTF16String({'^', 'H', 'W', 'W'}), 4, 100, 100, 0, 1, 1, kWhite, 0);
    font->DrawString(UTF16String({'W', 'W'}), 2, 300, 100, 0, 1, 1, kWhite, 0);
    ASprite::End2D();
    ASpriteFont::m_CharIndexTable.clear();

    EXPECT_GT(countIn(100, 160, yellow), 50);
    EXPECT_EQ(countIn(100, 160, white), 0);
    EXPECT_GT(countIn(300, 360, white), 50);
    EXPECT_EQ(countIn(300, 360, yellow), 0);
}

TEST_P(RenderPass, AfterThePassGLHoldsTheDepthAndAlphaStateOfTheNextMaterial)
{
    ASprite* sprite = loadSquares();
    ASSERT_NE(sprite, nullptr);
    irr::video::IVideoDriver* driver = device->drawing;
    // A 3D material that neither tests nor writes depth.
    irr::video::SMaterial flat;
    flat.Lighting = false;
    flat.ZBuffer = irr::video::ECFN_NEVER;
    flat.ZWriteEnable = false;
    const irr::video::S3DVertex triangle[3] = {{0, 0, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                               {1, 0, 0, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                               {0, 1, 0, 0, 0, 1, 0xFFFFFFFF, 0, 1}};
    const irr::u16 indices[3] = {0, 1, 2};
    const auto draw3D = [&]
    {
        driver->setMaterial(flat);
        driver->drawIndexedTriangleList(triangle, 3, indices, 1);
    };
    const auto expectFlatState = [](const char* when)
    {
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(mask, GL_FALSE) << when;
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << when;
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST)) << when;
        GLint func = 0;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
        EXPECT_EQ(func, GL_GREATER) << when;
    };

    draw3D();
    expectFlatState("before the pass");
    // A pass without quads leaves depth on; one with quads sets a material.
    ASprite::Begin2D();
    ASprite::End2D();
    draw3D();
    expectFlatState("after an empty pass");
    ASprite::Begin2D();
    sprite->PaintFrame(0, 100, 60, 0, 1, 1, kWhite, 0);
    ASprite::End2D();
    draw3D();
    expectFlatState("after a pass with quads");
}

TEST_P(RenderPass, ATextureBoundAloneSurvivesTheDriversOwnTwoDDrawing)
{
    writers::SpriteDescription square;
    square.modules = {{0, 0, 8, 8, 0}};
    writers::SpriteFrame frame;
    frame.pieces = {{0, 0, 0, 0}};
    square.frames = {frame};
    device->writeSprite("interface_1.bsprite", square, plainTexture(8, 8, kRed));
    device->writeSprite("interface_2.bsprite", square, plainTexture(8, 8, kGreen));
    ASprite* red = ASpriteManager::getInstance().LoadASprite(sheet::kInterface1);
    ASprite* green = ASpriteManager::getInstance().LoadASprite(sheet::kInterface2);
    ASSERT_TRUE(red != nullptr && green != nullptr);

    ASprite::Begin2D();
    red->PaintFrame(0, 10, 10, 0, 1, 1, kWhite, 0);
    green->PaintFrame(0, 30, 10, 0, 1, 1, kWhite, 0);
    // The green quads go out by binding their texture alone ...
    ASprite::GlobalDrawMission.FlushDraw();
    // ... then the driver draws in its own 2D state, as a GUI font would ...
    device->drawing->draw2DRectangle(irr::video::SColor(0xFF0000FF),
                                     irr::core::rect<irr::s32>(0, 0, 2, 2));
    // ... and more green quads follow with nothing left to set.
    green->PaintFrame(0, 50, 10, 0, 1, 1, kWhite, 0);
    ASprite::End2D();

    EXPECT_EQ(gamePixel(14, 14), kRedPixel);
    EXPECT_EQ(gamePixel(34, 14), kGreenPixel);
    EXPECT_EQ(gamePixel(54, 14), kGreenPixel);
}

TEST_P(RenderPass, TheDriversOwnTwoDDrawingLandsWhereTheSpritesDo)
{
    // A red sprite square at the top left and a blue driver rectangle at the
    // lower right, both in game pixels: turned the other way, either would
    // swap corners with the other.
    writers::SpriteDescription square;
    square.modules = {{0, 0, 8, 8, 0}};
    writers::SpriteFrame frame;
    frame.pieces = {{0, 0, 0, 0}};
    square.frames = {frame};
    device->writeSprite("interface_1.bsprite", square, plainTexture(8, 8, kRed));
    ASprite* red = ASpriteManager::getInstance().LoadASprite(sheet::kInterface1);
    ASSERT_NE(red, nullptr);

    applyScreenOrientation(device->drawing);
    ASprite::Begin2D();
    device->drawing->draw2DRectangle(irr::video::SColor(0xFF0000FF),
                                     irr::core::rect<irr::s32>(400, 250, 420, 270));
    // The sprite's quads go out through the 3D path, which sends the
    // driver's queued rectangle first.
    red->PaintFrame(0, 40, 30, 0, 1, 1, kWhite, 0);
    ASprite::End2D();

    constexpr std::uint32_t kBluePixel = 0x0000FFFF;
    EXPECT_EQ(gamePixel(44, 34), kRedPixel);
    EXPECT_EQ(gamePixel(410, 260), kBluePixel);
    EXPECT_EQ(gamePixel(70, 60), kBlackPixel) << "the rectangle turned about the centre";
    EXPECT_EQ(gamePixel(436, 286), kBlackPixel) << "the sprite turned about the centre";
}

INSTANTIATE_TEST_SUITE_P(Rotations, RenderPass, ::testing::Values(90.0f, 270.0f),
                         [](const ::testing::TestParamInfo<float>& info)
                         { return "Rot" + std::to_string(static_cast<int>(info.param)); });

} // namespace
