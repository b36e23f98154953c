// The controls on real GL: the pad drawn from a pad sprite at its home, and
// the crosshair marker lying on a plane seen by a camera, at their pixels.
#include "ControlsFixture.h"
#include "HeadlessPhone.h"
#include "SpriteFixture.h"

#include "PngWriter.h"

#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/COGLESDriver.h"
#include "ICameraSceneNode.h"
#include "base/DataFileList.h"
#include "base/ShellGlobals.h"
#include "base/TextureLoad.h"
#include "match/Environment.h"
#include "ui/CrosshairNode.h"
#include "ui/SheetIds.h"

#include <GLES/gl.h>

namespace
{

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kRedPixel = 0xFF0000FF;
constexpr std::uint32_t kGreenPixel = 0x00FF00FF;
constexpr std::uint32_t kBlackPixel = 0x000000FF;

class ControlsPixels : public controlstest::Controls
{
protected:
    void SetUp() override
    {
        gl = testsupport::HeadlessPhone::open();
        if (!gl)
            GTEST_SKIP() << "no headless OpenGL ES";
        previousRotation = SCREEN_ROT;
        previousState = Environment::GameState;
        SCREEN_ROT = 90.0f;
        Environment::GameState = 1;
        ASpriteManager::getInstance().SetWorldMatrix();
        device = std::make_unique<SpriteTestDevice>(
            [](irr::io::IFileSystem* fileSystem) {
                return irr::video::createOpenGLDriver({320, 480}, false, fileSystem, nullptr);
            });
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Controls::SetUp();
    }
    void TearDown() override
    {
        if (!gl)
            return;
        Controls::TearDown();
        device.reset();
        gl.reset();
        SCREEN_ROT = previousRotation;
        Environment::GameState = previousState;
        ASpriteManager::getInstance().SetWorldMatrix();
    }
    // The pixel under the game pixel (x, y) of the landscape screen.
    std::uint32_t gamePixel(int x, int y) const { return gl->pixel(319 - y, 479 - x); }

    std::unique_ptr<testsupport::HeadlessPhone> gl;
    std::unique_ptr<SpriteTestDevice> device;
    float previousRotation = 0.0f;
    int previousState = 0;
};

TEST_F(ControlsPixels, PadIsDrawnAtItsHome)
{
    // Frame 0 (the resting pad) is a red 8 x 8 square, every other frame green.
    writers::SpriteDescription sprite;
    sprite.modules = {{0, 0, 8, 8, 0}, {8, 0, 8, 8, 0}};
    for (int f = 0; f < 34; ++f)
    {
        writers::SpriteFrame frame;
        frame.pieces = {{static_cast<std::uint16_t>(f == 0 ? 0 : 1), 0, 0, 0}};
        sprite.frames.push_back(frame);
    }
    writers::SpriteTexture texture = plainTexture(16, 8, kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            texture.pixels[static_cast<std::size_t>(y * 16 + x)] = kGreen;
    device->writeSprite(dataFileName(sheet::kVpad), sprite, texture);

    // The first frame loads the sprite in the pass; the second draws from the cache.
    for (int frame = 0; frame < 2; ++frame)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASprite::Begin2D();
        kb.render(device->drawing);
        ASprite::End2D();
        ASSERT_NE(ASpriteManager::getInstance()[sheet::kVpad], nullptr);
    }
    EXPECT_EQ(gamePixel(69, 249), kRedPixel);
    EXPECT_EQ(gamePixel(64, 249), kBlackPixel);
    EXPECT_EQ(gamePixel(69, 254), kBlackPixel);
    // The pause button's frame at the button.
    EXPECT_EQ(gamePixel(464, 24), kGreenPixel);
}

TEST_F(ControlsPixels, CrosshairLiesOnItsPlaneShowingTheFirstFrame)
{
    // A 4 x 4 sheet whose left column of frames is red, the right one green.
    writers::PngImage image;
    image.width = image.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool first = x < 2;
            image.pixels.insert(image.pixels.end(), {std::uint8_t(first ? 255 : 0),
                                                     std::uint8_t(first ? 0 : 255), 0, 255});
        }
    std::string error;
    ASSERT_TRUE(writers::writePngFile(image, device->folder.file("mark.png"), error)) << error;

    auto* manager = new irr::scene::CSceneManager(device->drawing, device->fileSystem, nullptr,
                                                  nullptr, nullptr);
    manager->addCameraSceneNode(nullptr, {0, 0, 10}, {0, 0, 0});
    CrosshairNode::resetQuad();
    Crosshair crosshair;
    crosshair.initialize(manager);
    crosshair.addCrosshair(Crosshair::SERVE, "mark.png");
    ASSERT_NE(crosshair.getTexture(Crosshair::SERVE), nullptr);
    crosshair.setPosition({0, 0, 0});
    crosshair.setEnable(true);

    device->drawing->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    manager->drawAll();
    device->drawing->endScene();
    EXPECT_EQ(gl->pixel(160, 240), kRedPixel);
    EXPECT_EQ(gl->pixel(5, 5), kBlackPixel);

    // The next frame shows the right column.
    crosshair.getNode()->OnAnimate(151);
    crosshair.getNode()->OnAnimate(152);
    device->drawing->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    manager->drawAll();
    device->drawing->endScene();
    EXPECT_EQ(gl->pixel(160, 240), kGreenPixel);

    crosshair.setEnable(false);
    device->drawing->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    manager->drawAll();
    device->drawing->endScene();
    EXPECT_EQ(gl->pixel(160, 240), kBlackPixel);
    manager->drop();
}

} // namespace
