// The 2D quad batch: one draw call per batch of up to 64 quads that share a
// texture and a key, pixels in both orientations, clipping and corner
// colours.
#include "GLDriverTest.h"
#include "GLRecorder.h"

#include <GLES/glext.h>

using namespace irr;
using namespace irr::video;

namespace
{

// Draws 2D images, rectangles and lines through the driver and checks the result in three ways:
// the GL calls caught by the recorder, the pixels on the screen, and the driver's shadow state
// compared with GL. Between beginScene2D and endScene2D quads wait in a queue, so a test that
// counts draw calls has to keep recording until something empties that queue. Several tests draw
// without that pair and expect states or pixels straight after the call. Colours go in as ARGB but
// pixels are read as RGBA, so opaque red is 0xFF0000FF when read.
class QuadBatch : public GLDriverTest
{
protected:
    // Every texel has the same colour, so filtering and the choice of source rectangle cannot
    // change what a test reads back.
    ITexture* solid(const char* name, SColor color)
    {
        return makeImageTexture(name, 2, 2, [color](int, int) { return color; });
    }

    // Returns the index counts of the recorded glDrawElements calls in order; argument 1 of that
    // call is the count. A quad takes 6 indices, so the list tells both how many batches were
    // drawn and how many quads each held.
    std::vector<double> drawnIndexCounts()
    {
        std::vector<double> counts;
        for (const glrecorder::Call& call : glrecorder::calls())
            if (call.name == "glDrawElements")
                counts.push_back(call.args[1]);
        return counts;
    }
};

TEST_F(QuadBatch, SixtyFiveImagesOfOneTextureMakeTwoDrawCalls)
{
    ITexture* texture = solid("a", SColor(0xFFFFFFFF));
    driver->beginScene();
    driver->beginScene2D();
    glrecorder::start();
    for (int i = 0; i < 65; ++i)
        driver->draw2DImage(texture, core::rect<s32>(i, 0, i + 4, 4), core::rect<s32>(0, 0, 2, 2));
    // This must come before the recorder stops: the 65th quad is still queued and is drawn here.
    // The counts are 64 * 6 = 384 and 1 * 6 = 6.
    driver->endScene2D();
    glrecorder::stop();
    EXPECT_EQ(drawnIndexCounts(), (std::vector<double>{384, 6}));
    driver->endScene();
    EXPECT_EQ(driver->getDrawCall2DCount(), 2u);
    expectShadowStateMatchesGL("after a batch");
}

TEST_F(QuadBatch, AnotherTextureOrKeyStartsANewBatch)
{
    ITexture* a = solid("a", SColor(0xFFFFFFFF));
    ITexture* b = solid("b", SColor(0xFFFFFFFF));
    driver->beginScene();
    driver->beginScene2D();
    glrecorder::start();
    // The textures alternate a, b, a, b, so no image can join the one before it. The batch does
    // not look back for an earlier match, which would change the drawing order.
    for (int i = 0; i < 4; ++i)
        driver->draw2DImage(i % 2 ? b : a, core::rect<s32>(0, 0, 4, 4),
                            core::rect<s32>(0, 0, 2, 2));
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 4, 4));
    driver->draw2DRectangle(SColor(255, 0, 255, 0), core::rect<s32>(0, 0, 4, 4));
    // Red and green share a batch although their colours differ, but alpha 254 is no longer opaque
    // and starts another one.
    driver->draw2DRectangle(SColor(254, 0, 255, 0), core::rect<s32>(0, 0, 4, 4));
    driver->endScene2D();
    glrecorder::stop();
    // Four single images, two opaque rectangles together, the translucent one.
    EXPECT_EQ(drawnIndexCounts(), (std::vector<double>{6, 6, 6, 6, 12, 6}));
}

TEST_F(QuadBatch, ImagesLandWhereEachOrientationPutsThem)
{
    ITexture* red = solid("red", SColor(255, 255, 0, 0));
    const struct
    {
        E_ORTHO_ORIENTATION orientation;
        // On the 320 x 480 screen the point moves to (y, 480 - x), (320 - x, 480 - y) and (320 -
        // y, x) for the three turned cases; for example -90 gives (25, 480 - 15) = (25, 465). The
        // point is the centre of the 10 x 10 image drawn below.
        int x, y; // where the 2D point (15, 25) lands, counted from the top
    } cases[] = {
        {EOO_NONE, 15, 25},
        {EOO_MINUS_90, 25, 465},
        {EOO_180, 305, 455},
        {EOO_PLUS_90, 295, 15},
    };
    for (const auto& c : cases)
    {
        driver->setOrthoOrientation(c.orientation);
        // Clearing to black in each round removes the square of the previous orientation, which
        // the second check below relies on.
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        driver->beginScene2D();
        driver->draw2DImage(red, core::rect<s32>(10, 20, 20, 30), core::rect<s32>(0, 0, 2, 2));
        driver->endScene2D();
        EXPECT_EQ(pixelFromTop(c.x, c.y), 0xFF0000FFu) << "orientation " << c.orientation;
        EXPECT_EQ(pixelFromTop(15, 25) == 0xFF0000FFu, c.orientation == EOO_NONE)
            << "orientation " << c.orientation;
    }
}

TEST_F(QuadBatch, CornerColoursStayAtTheirCorners)
{
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    // The colours are given as upper left, upper right, lower left, lower right, and the probes
    // below read the four corner pixels in that order.
    driver->draw2DRectangle(core::rect<s32>(0, 0, 320, 480), SColor(255, 255, 0, 0),
                            SColor(255, 0, 255, 0), SColor(255, 0, 0, 255),
                            SColor(255, 255, 255, 255));
    // Compares red, green and blue with a tolerance of 4 and leaves out alpha. A corner pixel's
    // centre lies half a pixel inside the rectangle, so interpolation may already have mixed in a
    // little of the other corners.
    const auto near = [](std::uint32_t pixel, std::uint32_t expected)
    {
        for (int shift : {24, 16, 8})
        {
            const int a = static_cast<int>((pixel >> shift) & 0xFF);
            const int b = static_cast<int>((expected >> shift) & 0xFF);
            if (a - b > 4 || b - a > 4)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(near(pixelFromTop(0, 0), 0xFF0000FF)) << std::hex << pixelFromTop(0, 0);
    EXPECT_TRUE(near(pixelFromTop(319, 0), 0x00FF00FF)) << std::hex << pixelFromTop(319, 0);
    EXPECT_TRUE(near(pixelFromTop(0, 479), 0x0000FFFF)) << std::hex << pixelFromTop(0, 479);
    EXPECT_TRUE(near(pixelFromTop(319, 479), 0xFFFFFFFF)) << std::hex << pixelFromTop(319, 479);
    expectShadowStateMatchesGL("after corner colours");
}

TEST_F(QuadBatch, ClipsAndStopsWhereTheCallsSay)
{
    ITexture* texture = solid("a", SColor(0xFFFFFFFF));
    const core::rect<s32> clip(0, 0, 100, 100);
    driver->beginScene();
    driver->beginScene2D();
    glrecorder::start();
    // Wholly right of the clip: a quad of no width at the clip's edge.
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(200, 10, 220, 20), &clip);
    driver->endScene2D();
    // The clipped rectangle covers no pixels but is still queued and drawn, so 6 indices are
    // expected and not an empty list.
    EXPECT_EQ(drawnIndexCounts(), (std::vector<double>{6}));

    driver->beginScene2D();
    // Starting again has to drop the calls recorded so far; otherwise the 6 from the first part
    // would stand before the 12 expected below.
    glrecorder::start();
    core::array<core::rect<s32>> sources;
    sources.push_back(core::rect<s32>(0, 0, 2, 2));
    sources.push_back(core::rect<s32>(0, 0, 1, 1));
    // Its left edge is 2 and its right edge 0, which makes it the inverted one.
    sources.push_back(core::rect<s32>(2, 0, 0, 2));
    core::array<s32> indices;
    // The row stops at index 2, so neither the following 0 nor the 7, which lies beyond the three
    // sources, is drawn. Merely skipping the inverted rectangle would give at least 18 indices.
    for (s32 i : {0, 1, 2, 0, 7})
        indices.push_back(i);
    driver->draw2DImage(texture, core::position2d<s32>(0, 0), sources, indices, nullptr,
                        SColor(0xFFFFFFFF), false);
    driver->endScene2D();
    glrecorder::stop();
    // The inverted third rectangle ends the row after two images.
    EXPECT_EQ(drawnIndexCounts(), (std::vector<double>{12}));
}

TEST_F(QuadBatch, LineDrawsQueuedQuadsFirst)
{
    driver->beginScene();
    driver->beginScene2D();
    glrecorder::start();
    for (int i = 0; i < 3; ++i)
        driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 4, 4));
    driver->draw2DLine(core::position2d<s32>(0, 0), core::position2d<s32>(10, 10));
    // Recording ends before endScene2D, so the line call itself must have drawn the three waiting
    // rectangles. They go out as one glDrawElements, ahead of the line's glDrawArrays, which keeps
    // the painting order.
    glrecorder::stop();
    std::vector<std::string> draws;
    for (const glrecorder::Call& call : glrecorder::calls())
        if (call.name == "glDrawElements" || call.name == "glDrawArrays")
            draws.push_back(call.name);
    EXPECT_EQ(draws, (std::vector<std::string>{"glDrawElements", "glDrawArrays"}));
    driver->endScene2D();
}

TEST_F(QuadBatch, TwoDimensionsTurnOffTheThreeDimensionalStates)
{
    const S3DVertex vertices[3] = {S3DVertex(0, 0, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                   S3DVertex(1, 0, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                   S3DVertex(0, 1, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0)};
    const u16 indices[3] = {0, 1, 2};
    driver->setMaterial(SMaterial());
    driver->drawIndexedTriangleList(vertices, 3, indices, 1);
    // Confirms that the 3D draw turned lighting on, so finding it off after the rectangle shows a
    // real change.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Alpha 128 makes the rectangle translucent, which is why the source-alpha blend factors are
    // expected below.
    driver->draw2DRectangle(SColor(128, 255, 0, 0), core::rect<s32>(0, 0, 4, 4));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    expectShadowStateMatchesGL("after switching to 2D");
}

TEST_F(QuadBatch, ARectangleOfAlphaZeroDrawsNothingButLeavesTheTwoDimensionalStates)
{
    ITexture* texture = solid("a", SColor(0xFFFFFFFF));
    const S3DVertex vertices[3] = {S3DVertex(0, 0, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                   S3DVertex(1, 0, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0),
                                   S3DVertex(0, 1, 0, 0, 0, 1, SColor(0xFFFFFFFF), 0, 0)};
    const u16 indices[3] = {0, 1, 2};
    SMaterial material;
    material.Layers[0].Texture = texture;
    driver->beginScene(true, true, SColor(255, 0, 0, 255));
    driver->setMaterial(material);
    driver->drawIndexedTriangleList(vertices, 3, indices, 1);
    driver->beginScene2D();
    // This image waits in the queue with texturing needed, while the rectangle after it needs
    // none. Its draw call falls after the recorder starts, and the triangle's falls before.
    driver->draw2DImage(texture, core::rect<s32>(8, 8, 12, 12), core::rect<s32>(0, 0, 2, 2));
    glrecorder::start();
    driver->draw2DRectangle(SColor(0, 255, 0, 0), core::rect<s32>(0, 0, 320, 480));
    // The states are checked before endScene2D, so the invisible rectangle must have set them
    // itself: texturing off and blending on, as for a translucent rectangle.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    expectShadowStateMatchesGL("after a rectangle of alpha 0");
    driver->endScene2D();
    glrecorder::stop();
    // The image queued before it is drawn, the rectangle itself is not.
    EXPECT_EQ(drawnIndexCounts(), (std::vector<double>{6}));
    EXPECT_EQ(pixelFromTop(100, 100), 0x0000FFFFu) << "the clear colour, as RGBA";
    EXPECT_EQ(pixelFromTop(9, 9), 0xFFFFFFFFu);
    driver->endScene();
}

TEST_F(QuadBatch, AlphaChannelChoosesWhereAlphaComesFrom)
{
    ITexture* texture =
        makeImageTexture("half", 2, 2, [](int, int) { return SColor(128, 255, 255, 255); });
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->draw2DImage(texture, core::position2d<s32>(0, 0), core::rect<s32>(0, 0, 2, 2), nullptr,
                        SColor(255, 255, 0, 0), true);
    // A reference into the driver's live state, so the check after the second image sees the new
    // values without fetching it again.
    const auto& env = driver->ShadowState.TexEnv[0];
    EXPECT_EQ(env.Mode, GL_COMBINE);
    EXPECT_EQ(env.Src0Alpha, GL_TEXTURE);
    EXPECT_EQ(env.Src1RGB, GL_PRIMARY_COLOR);
    // Red at half the texture's alpha over black.
    EXPECT_EQ(pixelFromTop(0, 0) >> 24, 0x80u);
    // With the flag false the alpha comes from the colour passed in, here also 128, and no longer
    // from the texture.
    driver->draw2DImage(texture, core::position2d<s32>(0, 0), core::rect<s32>(0, 0, 2, 2), nullptr,
                        SColor(128, 255, 255, 255), false);
    EXPECT_EQ(env.Src0Alpha, GL_PRIMARY_COLOR);
    expectShadowStateMatchesGL("after alpha channel images");
}

} // namespace
