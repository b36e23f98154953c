/*
 * Checks how a sprite bank picks a frame from two times, what it passes to the driver, and how it
 * handles numbers outside its lists. The fixture fills one bank so that the left edge of a drawn
 * source rectangle is also its number, which lets a test read the chosen frame from the driver's
 * record. Objects are created from the file system up to the bank and released in the opposite
 * order.
 */
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "../../../engine/src/gui/CGUISpriteBank.h"
#include "GuiFixtures.h"

#include "IGUISpriteBank.h"
#include "ITexture.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::gui;
using guitest::RecordingDriver;

namespace
{

struct SpriteBank : testing::Test
{
    io::IFileSystem* fileSystem = io::createFileSystem();
    RecordingDriver* driver = new RecordingDriver(fileSystem, {480, 320});
    CGUIEnvironment* environment = new CGUIEnvironment(fileSystem, driver, nullptr);
    CGUISpriteBank* bank = new CGUISpriteBank(environment);
    video::ITexture* texture = nullptr;

    SpriteBank()
    {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, {16, 16});
        texture = driver->addTexture("sprites", image);
        // The texture is already made from the image, so this reference is no longer needed.
        image->drop();
        bank->addTexture(texture);
        // Rectangle i starts at x = i, and all are 7 by 5.
        for (s32 i = 0; i < 4; ++i)
            bank->getPositions().push_back(core::rect<s32>(i, 0, i + 7, 5));
        SGUISprite sprite;
        for (u32 i = 0; i < 4; ++i)
            sprite.Frames.push_back(SGUISpriteFrame{0, i});
        sprite.frameTime = 100;
        bank->getSprites().push_back(sprite);
        driver->images.clear();
    }
    ~SpriteBank() override
    {
        bank->drop();
        environment->drop();
        driver->drop();
        fileSystem->drop();
    }

    // The rectangle number of the frame drawn, -1 for none.
    s32 frameDrawn(u32 start, u32 now, bool loop)
    {
        driver->images.clear();
        bank->draw2DSprite(0, {10, 10}, nullptr, 0xFFFFFFFF, start, now, loop, false);
        if (driver->images.empty())
            return -1;
        return driver->images.back().source.UpperLeftCorner.X;
    }
};

} // namespace

TEST_F(SpriteBank, FrameFromTheTimes)
{
    struct Case
    {
        u32 start, now;
        bool loop;
        s32 frame;
    };
    // With frames of 100, an age of 450 gives frame 4, which wraps to 0 when looping and stops at
    // 3 otherwise. An age of -100 is 4294967196 unsigned; divided by 100 that is 42949671, and the
    // remainder by 4 is 3.
    const Case cases[] = {
        {1000, 1350, true, 3},
        {1000, 1450, true, 0},
        {1000, 1450, false, 3},
        {1000, 1000, false, 0},
        // A start after the current time wraps to a huge frame count.
        {1000, 999, false, 3},
        {1000, 900, true, static_cast<s32>((0xFFFFFF9Cu / 100) % 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameDrawn(c.start, c.now, c.loop), c.frame) << c.start << " " << c.now;

    // A frame time of 0 must not be divided by; the first frame stays.
    bank->getSprites()[0].frameTime = 0;
    EXPECT_EQ(frameDrawn(0, 123456, true), 0);
}

TEST_F(SpriteBank, CentredSpriteAndDrawArguments)
{
    const core::rect<s32> clip(1, 2, 3, 4);
    bank->draw2DSprite(0, {10, 10}, &clip, 0x80FF0000, 0, 0, true, true);
    ASSERT_EQ(driver->images.size(), 1u);
    const guitest::ImageDraw& draw = driver->images[0];
    // Half of 7 by 5 in whole numbers is 3 by 2, so the corner lands on (10 - 3, 10 - 2).
    EXPECT_EQ(draw.position, core::position2d<s32>(7, 8));
    EXPECT_EQ(draw.texture, texture);
    EXPECT_TRUE(draw.clipped);
    EXPECT_EQ(draw.clip, clip);
    EXPECT_EQ(draw.color.color, 0x80FF0000u);
    EXPECT_TRUE(draw.alpha);
}

TEST_F(SpriteBank, OutOfRangeNumbersDrawNothing)
{
    bank->draw2DSprite(1, {0, 0}, nullptr, 0xFFFFFFFF);
    bank->getSprites()[0].Frames[0].textureNumber = 5;
    bank->draw2DSprite(0, {0, 0}, nullptr, 0xFFFFFFFF);
    // The texture number is valid again, so just the rectangle number 9 is out of range.
    bank->getSprites()[0].Frames[0] = SGUISpriteFrame{0, 9};
    bank->draw2DSprite(0, {0, 0}, nullptr, 0xFFFFFFFF);
    bank->getSprites()[0].Frames.clear();
    bank->draw2DSprite(0, {0, 0}, nullptr, 0xFFFFFFFF);
    EXPECT_TRUE(driver->images.empty());
}

TEST_F(SpriteBank, SetTextureGrowsTheListAndKeepsTheSameTextureAlive)
{
    CGUISpriteBank* fresh = new CGUISpriteBank(environment);
    // Slots 0 and 1 are filled with null on the way to 2.
    fresh->setTexture(2, texture);
    EXPECT_EQ(fresh->getTextureCount(), 3u);
    EXPECT_EQ(fresh->getTexture(0), nullptr);
    EXPECT_EQ(fresh->getTexture(2), texture);
    EXPECT_EQ(fresh->getTexture(3), nullptr);

    const s32 count = texture->getReferenceCount();
    // Releasing the old texture before taking the new one could destroy it here, as both are the
    // same object.
    fresh->setTexture(2, texture);
    EXPECT_EQ(texture->getReferenceCount(), count);
    // A null texture still takes up a slot.
    fresh->addTexture(nullptr);
    EXPECT_EQ(fresh->getTextureCount(), 4u);
    fresh->drop();
}

TEST(SpriteBankWithoutEnvironment, DrawsNothing)
{
    // With no environment there is no driver to reach, so the draw call below must return without
    // using one.
    CGUISpriteBank* bank = new CGUISpriteBank(nullptr);
    bank->getPositions().push_back({0, 0, 1, 1});
    bank->getSprites().push_back(SGUISprite{});
    bank->draw2DSprite(0, {0, 0}, nullptr, 0xFFFFFFFF);
    bank->drop();
}
