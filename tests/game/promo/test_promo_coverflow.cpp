// The cover-flow: texture sizes, rest poses and easing, the touch rules of
// the row, the collision boxes against a projection worked out here, and the
// drawing read back from GL.
#include "RunningModule.h"

#include "promo/ZELCoverFlow.h"
#include "promo/ZELGame.h"
#include "promo/ZELTexture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace promotest;

namespace
{

// The expected side is the first power of two, counting from 64, that is no less than the longer
// side of the image: 300 x 100 passes 256 and takes 512, while exactly 64 stays at 64. An empty
// image still gets 64. The limit need not be a power of two itself, so 3000 at most 3000 comes
// down to 2048.
TEST(PromoCoverTexture, SidesAreThePowerOfTwoFromSixtyFourThatHoldsTheImage)
{
    struct Case
    {
        int width, height, maxSide, side;
    };
    const Case cases[] = {
        {161, 255, 2048, 256},
        {30, 20, 2048, 64},
        {300, 100, 2048, 512},
        {64, 64, 2048, 64},
        {65, 1, 2048, 128},
        {1, 1, 2048, 64},
        {0, 0, 2048, 64},
        // A huge image from a pack is scaled into GL's largest texture.
        {5000, 10, 2048, 2048},
        {1 << 30, 1 << 30, 4096, 4096},
        {3000, 3000, 3000, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZELTexture::textureSide(c.width, c.height, c.maxSide), c.side)
            << c.width << " x " << c.height << " at most " << c.maxSide;
}

// One small image is uploaded in three formats, and each texture is charged for its whole 64 x 64
// square, not for the 30 x 20 image. Formats 0, 2 and 3 take 4, 3 and 2 bytes a texel.
TEST(PromoCoverTexture, FormatsConvertInPlaceAndCountTheirBytes)
{
    ModuleRun run;
    ASSERT_TRUE(run.ready());
    auto image = std::make_shared<zel::Image>();
    image->width = 30;
    image->height = 20;
    image->rgba.assign(30 * 20 * 4, 255);
    // The counter is static and the module is already running, so the test measures from this
    // starting value instead of assuming zero.
    const int before = ZELTexture::totalUsedMemory;
    {
        // The inner block makes the three destructors run before the last check, which expects the
        // counter back at its starting value.
        ZELTexture rgba(image, false, 0);
        ZELTexture rgb(image, false, 2);
        ZELTexture packed(image, false, 3);
        for (ZELTexture* texture : {&rgba, &rgb, &packed})
            texture->upload();
        EXPECT_EQ(rgba.getTextureBytes(), 64 * 64 * 4);
        EXPECT_EQ(rgb.getTextureBytes(), 64 * 64 * 3);
        EXPECT_EQ(packed.getTextureBytes(), 64 * 64 * 2);
        EXPECT_NE(rgba.getName(), 0u);
        // The three sizes add up to 4 + 3 + 2 = 9 bytes a texel, 36864 bytes for 64 x 64.
        EXPECT_EQ(ZELTexture::totalUsedMemory - before, 64 * 64 * 9);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(ZELTexture::totalUsedMemory, before) << "released textures give their bytes back";
}

TEST(PromoCoverFlow, RestPosesSpreadFromTheSelectedCover)
{
    // The first neighbour stands 120 units out and each further cover 50 more. Left covers turn by
    // +55 degrees and right ones by -55, and only the selected cover is enlarged.
    const float x[] = {-170, -120, 0, 120, 170};
    const float angle[] = {55, 55, 0, -55, -55};
    const float scale[] = {1, 1, 1.3f, 1, 1};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(zel::restX(i, 2), x[i]) << i;
        EXPECT_FLOAT_EQ(zel::restAngle(i, 2), angle[i]) << i;
        EXPECT_FLOAT_EQ(zel::restScale(i, 2), scale[i]) << i;
    }
    // Five places out is 120 + 4 * 50 = 320, and six places to the left is -(120 + 5 * 50) = -370,
    // so the spread has no limit within these distances.
    EXPECT_FLOAT_EQ(zel::restX(7, 2), 320);
    EXPECT_FLOAT_EQ(zel::restX(0, 6), -370);
}

TEST(PromoCoverFlow, EasingFunctions)
{
    struct Case
    {
        float value, expected;
    };
    // Both curves hold their end values outside the range. The parabola squares what is left of
    // the way: 60 of 480 leaves 0.875, squared 0.765625. A difference of 30 gives blendDif a step
    // of 10, and the large negative differences stop at -100.
    const Case cases[] = {
        {zel::lineal(250, 500, 0, 1), 0.5f},
        {zel::lineal(-5, 500, 0, 1), 0},
        {zel::lineal(900, 500, 0, 1), 1},
        {zel::lineal(0.5f, 1, 0.8f, 1), 0.9f},
        {zel::parabolic(0, 480, 1, 0), 1},
        {zel::parabolic(-60, 480, 1, 0), 1},
        {zel::parabolic(480, 480, 1, 0), 0},
        {zel::parabolic(240, 480, 1, 0), 0.25f},
        {zel::parabolic(60, 480, 1, 0), 0.765625f},
        {zel::blendDif(30, 0), 10},
        {zel::blendDif(-3000, 0), -100},
        {zel::blendDif(0, 600), -100},
        {zel::Triangle_Area({0, 0}, {4, 0}, {0, 3}), 6},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(cases[i].value, cases[i].expected, 1e-5) << "case " << i;
    // The long edge is the line x + y = 10, so (5, 5) lies on it and counts as inside, while (6,
    // 6) is beyond it.
    const zel::Point a{0, 0}, b{10, 0}, c{0, 10};
    EXPECT_TRUE(zel::pointInTriangle({2, 2}, a, b, c));
    EXPECT_TRUE(zel::pointInTriangle({5, 5}, a, b, c)) << "on the edge";
    EXPECT_FALSE(zel::pointInTriangle({6, 6}, a, b, c));
    EXPECT_FALSE(zel::pointInTriangle({-0.5f, 2}, a, b, c));
}

// The covers' projection, worked out from the frustum's planes.
using Matrix = std::array<double, 16>; // column-major

// Element (row, column) sits at column * 4 + row, as GL stores it. The product a * b applies b
// first, so the order of the arguments matters to the callers.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    // The braces zero the matrix, which the loops need because they add into it.
    Matrix out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return out;
}

// Scale and shift are multiplied in after the frustum, so they act on clip coordinates. The shift
// moves y by -1.05 times w, which the later division turns into -1.05, and the scale makes that
// -0.63.
Matrix coverProjection()
{
    // Top and bottom are swapped, which makes the y factor negative: a larger y in a cover lies
    // lower on the screen. The covers' depth of 509 falls between the near and far planes.
    const double l = -160, r = 160, b = 240, t = -240, n = 410, f = 620;
    const Matrix frustum = {2 * n / (r - l),
                            0,
                            0,
                            0,
                            0,
                            2 * n / (t - b),
                            0,
                            0,
                            (r + l) / (r - l),
                            (t + b) / (t - b),
                            -(f + n) / (f - n),
                            -1,
                            0,
                            0,
                            -2 * f * n / (f - n),
                            0};
    const Matrix scale = {0.6, 0, 0, 0, 0, 0.6, 0, 0, 0, 0, 0.6, 0, 0, 0, 0, 1};
    const Matrix shift = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1.05, 0, 1};
    return multiply(scale, multiply(shift, frustum));
}

// The product is written out by hand, column by column. With a positive angle the right edge of a
// cover turns away from the viewer, because z gains -scale * sin(angle) * x.
Matrix coverModelView(double x, double scale, double angle)
{
    const double radians = angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // translate(x, 0, 1 - 510) * scale * rotate about y
    return {scale * c, 0, -scale * s, 0, 0, scale, 0, 0, scale * s, 0, scale * c, 0, x, 0, -509, 1};
}

// A point of a cover in view points (origin top left).
zel::Point project(const Matrix& modelView, double x, double y)
{
    const Matrix transform = multiply(coverProjection(), modelView);
    // A cover is flat at z = 0, so the third column of the transform drops out of the sum, and w =
    // 1 adds the fourth column as it is.
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = transform[row] * x + transform[4 + row] * y + transform[12 + row];
    const double ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3];
    // The screen is 320 x 480 points with y running down, against GL's upward y. The centre of the
    // row has a y of -0.63 here, which gives 480 - 0.37 * 240 = 391.2, well into the lower half.
    return {static_cast<float>((ndcX + 1) * 160), static_cast<float>(480 - (ndcY + 1) * 240)};
}

// With one colour everywhere, a pixel read back gives the same answer wherever on the texture it
// falls.
std::shared_ptr<zel::Image> plainImage(int width, int height, std::array<std::uint8_t, 4> rgba)
{
    auto image = std::make_shared<zel::Image>();
    image->width = width;
    image->height = height;
    for (int i = 0; i < width * height; ++i)
        image->rgba.insert(image->rgba.end(), rgba.begin(), rgba.end());
    return image;
}

class PromoCoverFlowRow : public testing::Test
{
protected:
    // The assertions are fatal, so in a test that uses this fixture directly a module that did not
    // reach the browsing page stops the test before its body. Index 1 of three leaves one cover on
    // each side, which the tests rely on.
    void SetUp() override
    {
        ASSERT_TRUE(run.ready());
        ASSERT_TRUE(run.browse());
        run.frame();
        ASSERT_EQ(zel().GetGameCount(), 3) << "the featured page's three covers";
        ASSERT_EQ(zel().GetGameIndex(), 1);
    }

    ZEL& zel() { return run.module(); }
    // Phase 0 begins a touch, 1 moves it and 3 ends it. The previous y equals the current one, so
    // these touches only ever move sideways.
    void touch(int phase, float previousX, float x, float y, int taps = 1)
    {
        zel::Touch t;
        t.phase = phase;
        t.previousX = previousX;
        t.x = x;
        t.previousY = t.y = y;
        t.tapCount = taps;
        zel().handleTouch(t);
    }
    void tap(zel::Point at, int taps = 1)
    {
        touch(0, at.x, at.x, at.y, taps);
        touch(3, at.x, at.x, at.y, taps);
    }
    // The pose is read from the module at the time of the call, so while the row is moving this
    // gives the place where the cover is now and not its place at rest.
    zel::Point coverCentre(int index)
    {
        return project(
            coverModelView(zel().m_curPos[index].x, zel().m_scale[index], zel().m_angle[index]), 0,
            0);
    }

    ModuleRun run;
};

// A single move changes the selection by one cover at most: 200 units count as 50, one step takes
// 25, and the 25 left over stay in the offset although they are past the limit of 24.
TEST_F(PromoCoverFlowRow, DragsAdvanceByTwentyFiveAndGoBackByFifty)
{
    struct Case
    {
        int from;
        float move;
        int selected, offset;
    };
    const Case cases[] = {
        {1, -30, 2, 5},   // left: the next cover, 30 - 25 left over
        {1, 30, 0, 20},   // right: the previous cover, 50 - 30 left over
        {2, -30, 2, 0},   // the last cover: only the offset goes
        {0, 30, 0, 0},    // the first cover likewise
        {1, -24, 1, 24},  // not yet past 24
        {1, -200, 2, 25}, // one move counts at most 50
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.move);
        // The cases share one module, so state, selection and offset are put back by hand before
        // each of them.
        zel().setState(STATE_BROWSE);
        zel().m_selected[1] = c.from;
        zel().m_dragOffset = 0;
        // A y of 400 is in the lower half of the screen, where a touch may drag the row.
        touch(0, 160, 160, 400);
        touch(1, 160, 160 + c.move, 400);
        EXPECT_EQ(zel().getState(), STATE_SCROLL);
        EXPECT_EQ(zel().m_selected[1], c.selected);
        EXPECT_EQ(zel().m_dragOffset, c.offset);
        touch(3, 160 + c.move, 160 + c.move, 400);
        EXPECT_EQ(zel().m_dragOffset, 0) << "a drag's end drops the offset";
        EXPECT_FALSE(zel().m_touching);
    }
}

TEST_F(PromoCoverFlowRow, ATouchFromTheUpperHalfScrollsButNeverDrags)
{
    // At y = 239 the touch is just above the middle of the 480-point screen. The same 60 units to
    // the left would select the next cover if it began in the lower half.
    touch(0, 160, 160, 239);
    touch(1, 160, 100, 239);
    EXPECT_EQ(zel().getState(), STATE_SCROLL);
    EXPECT_EQ(zel().m_dragOffset, 0);
    EXPECT_EQ(zel().m_selected[1], 1);
}

TEST_F(PromoCoverFlowRow, TheRowEasesBackAndComesToRest)
{
    touch(0, 160, 160, 400);
    // Twenty units stay short of the step to the next cover, so the selection remains and the
    // offset alone pulls the row.
    touch(1, 160, 140, 400);
    ASSERT_EQ(zel().m_dragOffset, 20);
    run.frame();
    EXPECT_LT(zel().m_curPos[1].x, 0.0f) << "the row follows the finger left";
    touch(3, 140, 140, 400);
    // The limit of 60 frames lets the test fail, not hang, if the row never settles.
    for (int i = 0; i < 60 && zel().getState() == STATE_SCROLL; ++i)
        run.frame();
    EXPECT_EQ(zel().getState(), STATE_BROWSE);
    EXPECT_LT(std::fabs(zel().m_curPos[1].x), 10.0f);
}

TEST_F(PromoCoverFlowRow, TapsPickSideCoversAndOpenTheSelectedOne)
{
    tap(coverCentre(2));
    EXPECT_EQ(zel().m_selected[1], 2);
    EXPECT_EQ(zel().getState(), STATE_SCROLL);

    // The row must come to rest before the next taps, which are aimed at the current position of
    // the cover and are meant for the browsing state.
    for (int i = 0; i < 60 && zel().getState() == STATE_SCROLL; ++i)
        run.frame();
    ASSERT_EQ(zel().getState(), STATE_BROWSE);
    run.log.clear();
    tap(coverCentre(2), 2);
    EXPECT_TRUE(run.log.empty()) << "a double tap opens nothing";
    EXPECT_EQ(zel().m_selected[1], 2);
    EXPECT_FLOAT_EQ(zel().m_startPos[0].x, zel::restX(0, 2)) << "but the row is put at rest";
    tap(coverCentre(2));
    EXPECT_TRUE(run.logged("featured openGameInformation"));

    run.log.clear();
    const zel::Point left = coverCentre(1);
    touch(0, left.x, left.x, left.y);
    // The finger lifts where the left cover is, but its previous x is 15 units away. Without the
    // movement rule this would select cover 1, as the plain tap below does.
    touch(3, left.x + 15, left.x, left.y);
    EXPECT_EQ(zel().m_selected[1], 2) << "a tap that moved 15 units is a drag's end";
    tap(left);
    EXPECT_EQ(zel().m_selected[1], 1);
    // This point is far above the row and hits no cover. The log was cleared before the drag, so
    // the check after it also shows that picking a side cover opens nothing.
    tap({160, 20});
    EXPECT_TRUE(run.log.empty());
}

TEST_F(PromoCoverFlowRow, CollisionBoxesAreTheProjectedCorners)
{
    const int selected = 1;
    const ZELTexture* cover = zel().GetGameList()[selected]->GetSplash();
    ASSERT_NE(cover, nullptr);
    // The half unit is cut off towards zero: a width of 256 gives 0.5 and so an offset of 0. The
    // offset of the selected cover serves for all three boxes.
    const double off = std::trunc((cover->getWidth() - 255.0) * 0.5);
    // The order is upper left, upper right, lower left, lower right, and corner(i) has to follow
    // it.
    const double corners[4][2] = {
        {-80, off - 127}, {80, off - 127}, {-80, off + 127}, {80, off + 127}};
    for (int index : {0, selected, 2})
    {
        const ZELTexture* texture = zel().GetGameList()[index]->GetSplash();
        const Matrix modelView =
            coverModelView(zel().m_curPos[index].x, zel().m_scale[index], zel().m_angle[index]);
        for (int i = 0; i < 4; ++i)
        {
            const zel::Point expected = project(modelView, corners[i][0], corners[i][1]);
            EXPECT_NEAR(texture->corner(i)[0], expected.x, 0.1) << index << " corner " << i;
            EXPECT_NEAR(texture->corner(i)[1], expected.y, 0.1) << index << " corner " << i;
        }
    }
    // With a scale of 1.3 and no offset the box reaches about 80 points above and below 391, so a
    // y of 5 misses it. Closing changes nothing about the box, only whether it answers.
    const zel::Point centre = coverCentre(selected);
    EXPECT_TRUE(cover->pointInRect(centre.x, centre.y));
    EXPECT_FALSE(cover->pointInRect(centre.x, 5));
    zel().setState(STATE_CLOSING);
    EXPECT_FALSE(cover->pointInRect(centre.x, centre.y)) << "nothing is hit while closing";
}

TEST_F(PromoCoverFlowRow, TheBundlesBackgroundCoversTheWholeScreen)
{
    ASSERT_NE(zel().m_backgroundTexture, nullptr);
    // Magenta is a colour the background is not expected to contain, so a pixel that still shows
    // it was not painted.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The background is painted here outside a frame, so the test sets up the flat projection
    // itself first.
    ZEL::setOrientationOrtho();
    zel().paintBackground();
    EXPECT_GE(zel().m_backgroundTexture->getSide(), 480) << "a texel a screen pixel at least";
    std::vector<std::uint8_t> rgba(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int uncovered = 0;
    int darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
    {
        uncovered += rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] > 200 ? 1 : 0;
        // Blue alone stands for the brightness. A single flat colour would make the difference 0.
        darkest = std::min<int>(darkest, rgba[i + 2]);
        lightest = std::max<int>(lightest, rgba[i + 2]);
    }
    EXPECT_EQ(uncovered, 0) << "pixels the background leaves to the cleared screen";
    EXPECT_GT(lightest - darkest, 60) << "lit and shaded, not one flat colour";
}

// The drawing read back: plain covers over a black background.
class PromoCoverFlowPixels : public PromoCoverFlowRow
{
protected:
    void SetUp() override
    {
        PromoCoverFlowRow::SetUp();
        // A black background adds nothing when a cover is blended over it, so a pixel read back is
        // simply the cover's colour times its shade and alpha.
        zel().m_backgroundTexture =
            std::make_unique<ZELTexture>(plainImage(220, 430, {0, 0, 0, 255}), false, 0);
        for (int i = 0; i < 3; ++i)
        {
            ZELGame* game = zel().GetGameList()[i];
            game->m_splash =
                std::make_unique<ZELTexture>(plainImage(161, 255, colours[i]), false, 0);
            // The new-price highlight would change the colours read back, so it is off unless a
            // test turns it on.
            game->m_hasNewPrice = false;
        }
    }
    // The clock is fixed because the highlight depends on it. The default is a whole second, where
    // its alpha is 0.
    void paint(double seconds = 5000.0)
    {
        run.now = seconds;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(run.frame(), 0);
    }
    // The pixel under a view point.
    std::array<int, 4> pixel(zel::Point at)
    {
        std::uint8_t rgba[4] = {};
        // GL counts rows from the bottom: a view y of 391.2 is cut to 391 and read from row 88.
        glReadPixels(static_cast<GLint>(at.x), 479 - static_cast<GLint>(at.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    const std::array<std::uint8_t, 4> colours[3] = {
        {240, 240, 240, 255}, {200, 100, 50, 255}, {240, 240, 240, 255}};
};

TEST_F(PromoCoverFlowPixels, TheSelectedCoverShowsItsImageAndASideCoverItsShade)
{
    paint();
    const std::array<int, 4> centre = pixel(coverCentre(1));
    EXPECT_NEAR(centre[0], 200, 2);
    EXPECT_NEAR(centre[1], 100, 2);
    EXPECT_NEAR(centre[2], 50, 2);

    const float shade = zel().m_shade[2];
    EXPECT_NEAR(shade, zel::parabolic(60, 480, 1, 0), 0.02) << "120 units out";
    // A shade of 0.7656 gives an alpha of 0.8 + 0.2 * 0.7656 = 0.953, so the grey of 240 comes out
    // near 175. With the alpha alone it would be about 229, which the limit of 200 below rules
    // out.
    const float alpha = zel::lineal(shade, 1, 0.8f, 1);
    const std::array<int, 4> side = pixel(coverCentre(2));
    EXPECT_NEAR(side[0], 240 * shade * alpha, 3);
    EXPECT_LT(side[0], 200);
}

TEST_F(PromoCoverFlowPixels, TheReflectionFadesFromHalfGrey)
{
    paint();
    // Down the selected cover's middle: the view y of a point of the cover.
    const Matrix modelView = coverModelView(0, zel().m_scale[1], 0);
    const zel::Point top = project(modelView, 0, 0);
    const zel::Point lower = project(modelView, 0, 100);
    // The selected cover faces the viewer, so its depth is the same all the way down and one
    // factor serves every row. At a scale of 1.3 it is about 0.628.
    const double pointsPerUnit = (lower.y - top.y) / 100.0;
    const double edge = 255.0 / 2 - 2, far = 255.0;
    int checked = 0;
    int last = 256;
    // Rows start just below the cover. At a scale of 1.3 that is row 472, so only about eight rows
    // of reflection are on the screen.
    for (int row = static_cast<int>(project(modelView, 0, 128).y) + 1; row < 480; ++row)
    {
        const double local = (row + 0.5 - top.y) / pointsPerUnit;
        if (local >= far)
            break;
        // The fade runs from 1 at the edge to 0 at the far end and counts twice, hence the square.
        // Row 472 has its centre at 129.4 units, so t = 125.6 / 129.5 = 0.97 and the red value is
        // about 94.
        const double t = (far - local) / (far - edge);
        const std::array<int, 4> seen = pixel({top.x, static_cast<float>(row)});
        EXPECT_NEAR(seen[0], 200 * 0.5 * t * t, 4) << "row " << row;
        EXPECT_LE(seen[0], last) << "fading";
        last = seen[0];
        ++checked;
    }
    EXPECT_GT(checked, 3);
    EXPECT_NEAR(pixel({top.x, project(modelView, 0, 129).y + 0.5f})[0], 100, 6)
        << "half grey at the cover's edge";
}

TEST_F(PromoCoverFlowPixels, TheNewPriceHighlightBlinksOnceASecond)
{
    // Cover and price label are made fully transparent and the highlight white, so over black the
    // pixel is 255 times the highlight's alpha.
    ZELGame* game = zel().GetGameList()[1];
    game->m_hasNewPrice = true;
    game->m_splash = std::make_unique<ZELTexture>(plainImage(161, 255, {0, 0, 0, 0}), false, 0);
    zel().m_highlightTexture =
        std::make_unique<ZELTexture>(plainImage(161, 255, {255, 255, 255, 255}), false, 0);
    zel().m_newPriceTexture =
        std::make_unique<ZELTexture>(plainImage(161, 255, {0, 0, 0, 0}), false, 0);
    struct Case
    {
        double millisecond;
        double alpha;
    };
    // The alpha rises from 0 to 1 in the first half second and falls back in the second half: 100
    // ms and 900 ms both give 0.2, a pixel value of 51.
    const Case cases[] = {{250, 0.5}, {750, 0.5}, {0, 0}, {500, 1}, {900, 0.2}, {100, 0.2}};
    for (const Case& c : cases)
    {
        paint(5000.0 + c.millisecond / 1000.0);
        EXPECT_NEAR(pixel(coverCentre(1))[0], 255 * c.alpha, 3) << c.millisecond << " ms";
    }
}

} // namespace
