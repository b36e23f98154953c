// A sprite's texture is decoded at its first paint, which may fall between a
// match's load steps: the driver's texture-creation flags it uses for its own
// decode must not change the format of the textures loaded after it.
#include "HeadlessPhone.h"
#include "SpriteFixture.h"

#include "PngWriter.h"

#include "../../../engine/src/video/COGLESDriver.h"
#include "ITexture.h"
#include "base/TextureLoad.h"

namespace
{

using irr::video::ECOLOR_FORMAT;

// A 24-bit picture, as the match's court and player textures are.
std::vector<std::uint8_t> rgbPicture()
{
    writers::PngImage image;
    image.width = 16;
    image.height = 16;
    image.color = writers::PngColor::Rgb;
    image.pixels.assign(16 * 16 * 3, 0x80);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(image, bytes, error)) << error;
    return bytes;
}

void paintOnce(ASprite& sprite)
{
    ASprite::Begin2D();
    sprite.PaintFrame(0, 10, 10, 0, 1, 1, -1, 0);
    ASprite::End2D();
}

} // namespace

TEST(SpriteTextureFlags, AFirstPaintBetweenLoadStepsLeavesTheLaterTexturesAlone)
{
    std::unique_ptr<testsupport::HeadlessPhone> gl = testsupport::HeadlessPhone::open();
    if (!gl)
        GTEST_SKIP() << "no headless OpenGL ES";
    SpriteTestDevice device(
        [](irr::io::IFileSystem* fileSystem) {
            return irr::video::createOpenGLDriver({320, 480}, false, fileSystem, nullptr);
        });
    irr::video::IVideoDriver* driver = device.drawing;
    writers::SpriteDescription sheet;
    sheet.modules = {{0, 0, 8, 8, 0}};
    writers::SpriteFrame frame;
    frame.pieces = {{0, 0, 0, 0}};
    sheet.frames = {frame};
    const std::vector<std::uint8_t> picture = rgbPicture();

    struct Case
    {
        const char* name;
        bool paintFirst;
    };
    const Case cases[] = {{"paint then load", true}, {"load then paint", false}};
    std::vector<ECOLOR_FORMAT> courtFormats, spriteFormats;
    for (const Case& c : cases)
    {
        const std::string stem = c.paintFirst ? "first" : "second";
        device.writeSprite(stem + ".bsprite", sheet, plainTexture(8, 8, 0xFFFFFFFF));
        device.write(stem + "_player.png", picture);
        device.write(stem + "_court.png", picture);
        ASprite sprite(&device, device.fileSystem, (stem + ".bsprite").c_str());
        sprite.Initialize();
        // A load step of the match: it leaves the flags for the steps after it.
        ASSERT_NE(loadTextureFromFile(driver, (stem + "_player.png").c_str()), nullptr);
        const bool flags[] = {
            driver->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED),
            driver->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY),
            driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS)};
        if (c.paintFirst)
            paintOnce(sprite);
        irr::video::ITexture* court = driver->getTexture((stem + "_court.png").c_str());
        if (!c.paintFirst)
            paintOnce(sprite);
        ASSERT_NE(court, nullptr) << c.name;
        ASSERT_NE(sprite.getTexture(), nullptr) << c.name;
        courtFormats.push_back(court->getColorFormat());
        spriteFormats.push_back(sprite.getTexture()->getColorFormat());
        EXPECT_EQ(driver->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED), flags[0])
            << c.name;
        EXPECT_EQ(driver->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY), flags[1])
            << c.name;
        EXPECT_EQ(driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS), flags[2])
            << c.name;
    }
    // The load steps ask for speed: 16-bit textures; the sprites for quality.
    EXPECT_EQ(courtFormats[0], irr::video::ECF_A1R5G5B5);
    EXPECT_EQ(courtFormats[1], irr::video::ECF_A1R5G5B5);
    EXPECT_EQ(spriteFormats[0], irr::video::ECF_A8R8G8B8);
    EXPECT_EQ(spriteFormats[1], irr::video::ECF_A8R8G8B8);
}
