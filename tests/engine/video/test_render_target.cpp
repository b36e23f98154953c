// Render targets on framebuffer objects: drawing into them, reading them
// back, sampling them the right way up and going back to the screen.
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "LogCapture.h"

#include <GLES/glext.h>

using namespace irr;
using namespace irr::video;

namespace
{

// Creates textures that can be drawn into, makes them the driver's current target, and checks
// their content by locking them and by drawing them on the 320 x 480 screen. Passing a null target
// returns to the screen, and quads queued before a switch belong to the target that was current
// then. Locked pixels are ARGB with the top row first, while screen pixels are read as RGBA. The
// fixture adds nothing to its base and just groups the tests.
class RenderTarget : public GLDriverTest
{
};

TEST_F(RenderTarget, SizesGLCannotHoldMakeNoTarget)
{
    const s32 tooLarge = static_cast<s32>(driver->getMaxTextureSide()) + 1;
    const core::dimension2d<s32> sizes[] = {
        {0, 16}, {16, 0}, {-8, 16}, {tooLarge, 16}, {16, tooLarge}};
    for (const core::dimension2d<s32>& size : sizes)
    {
        // A new capture for each size means that every refusal has to log its own error.
        LogCapture log;
        EXPECT_EQ(driver->addRenderTargetTexture(size, "bad"), nullptr)
            << size.Width << " x " << size.Height;
        EXPECT_TRUE(log.contains("Invalid size for a render target texture", ELL_ERROR));
    }
    EXPECT_EQ(driver->getTextureCount(), 0u);
    // A refused request must leave the driver's mip map flag switched on, just as a successful one
    // does in the next test.
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
}

TEST_F(RenderTarget, DrawnContentIsReadBackTopRowFirstAndShownUpright)
{
    ASSERT_TRUE(driver->queryFeature(EVDF_FRAMEBUFFER_OBJECT));
    ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(64, 32));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    // No name was passed, so this is the default one.
    EXPECT_EQ(target->getName(), core::stringc("rt"));
    EXPECT_FALSE(target->hasMipMaps());
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));

    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    ASSERT_TRUE(driver->setRenderTarget(target, true, true, SColor(255, 0, 0, 255)));
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(64, 32));
    driver->beginScene2D();
    // The upper-left quarter of the target, in the target's own pixels.
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 32, 16));
    // The switch comes before endScene2D, so the queued rectangle has to be drawn into the target
    // at this point.
    ASSERT_TRUE(driver->setRenderTarget(nullptr, false, false));
    driver->endScene2D();
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(320, 480));

    const u32* pixels = static_cast<const u32*>(target->lock(true));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Pixels 31 and 32 lie on either side of the rectangle's right edge in the top row; 16 * 64 is
    // the first pixel of the row just below it.
    EXPECT_EQ(pixels[31], 0xFFFF0000u);
    EXPECT_EQ(pixels[32], 0xFF0000FFu);
    EXPECT_EQ(pixels[16 * 64], 0xFF0000FFu);
    target->unlock();

    // A target is sampled with v turned, as the 3D path's texture matrix
    // does: its top row comes out at the bottom.
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // The 64 x 32 target is stretched 5 times across and 15 times down, so the 32 x 16 red area
    // covers x 0 to 160 and, being turned, y 240 to 480.
    driver->draw2DImage(target, core::rect<s32>(0, 0, 320, 480), core::rect<s32>(0, 0, 64, 32));
    EXPECT_EQ(pixelFromTop(10, 470), 0xFF0000FFu);
    EXPECT_EQ(pixelFromTop(300, 470), 0x0000FFFFu);
    EXPECT_EQ(pixelFromTop(10, 10), 0x0000FFFFu);
    expectShadowStateMatchesGL("after a render target");
}

TEST_F(RenderTarget, WritableLockPutsThePixelsIntoTheTarget)
{
    ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(8, 8), "written");
    // Locked without the read-only argument, so that unlock carries the changes back into the
    // target.
    u32* pixels = static_cast<u32*>(target->lock());
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 64; ++i)
        pixels[i] = i < 32 ? 0xFF00FF00 : 0xFFFF0000;
    target->unlock();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->draw2DImage(target, core::rect<s32>(0, 0, 320, 480), core::rect<s32>(0, 0, 8, 8));
    EXPECT_EQ(pixelFromTop(160, 470), 0x00FF00FFu);
    EXPECT_EQ(pixelFromTop(160, 10), 0xFF0000FFu);
}

TEST_F(RenderTarget, QueuedQuadsStayInTheTargetTheyWereDrawnFor)
{
    ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(16, 16), "queued");
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->setRenderTarget(target, true, true, SColor(255, 0, 0, 0));
    driver->beginScene2D();
    driver->draw2DRectangle(SColor(255, 255, 255, 255), core::rect<s32>(0, 0, 16, 16));
    driver->setRenderTarget(nullptr, false, false);
    driver->endScene2D();
    // The screen stays black: had the white quad still been queued at the switch, endScene2D would
    // have drawn it here.
    EXPECT_EQ(centrePixel(), 0x000000FFu);
    const u32* pixels = static_cast<const u32*>(target->lock(true));
    EXPECT_EQ(pixels[8 * 16 + 8], 0xFFFFFFFFu);
    target->unlock();
}

TEST_F(RenderTarget, DestroyingTheCurrentTargetGoesBackToTheScreen)
{
    ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(16, 16), "gone");
    driver->setRenderTarget(target);
    // The target is still current when it is removed, so the driver has to bind the screen again
    // by itself; the pointer is not used after this.
    driver->removeTexture(target);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
    // Read from GL and not from the driver's own record. The screen is expected to be framebuffer
    // 1 here, not 0.
    EXPECT_EQ(framebuffer, 1);
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(320, 480));
    driver->beginScene(true, true, SColor(255, 0, 255, 0));
    // The clear colour reaching the screen's centre shows that drawing works again after the
    // removal.
    EXPECT_EQ(centrePixel(), 0x00FF00FFu);
    EXPECT_EQ(driver->addRenderTargetTexture(core::dimension2d<s32>(0, 16)), nullptr);
}

} // namespace
