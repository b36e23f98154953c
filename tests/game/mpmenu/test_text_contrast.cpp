// The picture test's measure of a text against its ground, on pictures
// drawn here: a shadowed pale label reads as poorly as its ground makes it.
#include "DrawnTexts.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int kWidth = 40;
constexpr int kHeight = 20;

struct Picture
{
    std::vector<irr::u8> rgba = std::vector<irr::u8>(kWidth * kHeight * 4, 0);
    void fill(int x0, int y0, int x1, int y1, testsupport::Ink c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                irr::u8* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4u];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
    }
    // Three upright strokes, each with a shadow two pixels right and down.
    void label(testsupport::Ink ink, testsupport::Ink shadow)
    {
        for (int x : {10, 18, 26})
        {
            fill(x + 2, 7, x + 4, 16, shadow);
            fill(x, 5, x + 2, 14, ink);
        }
    }
};

constexpr testsupport::Ink kWhite = {255, 255, 255};
constexpr testsupport::Ink kGreyShadow = {76, 76, 76};
constexpr testsupport::Ink kPaleStands = {160, 180, 206};
constexpr testsupport::Ink kNight = {10, 20, 36};

} // namespace

TEST(TextContrast, APaleLabelWithADarkShadowOnAPaleGroundReadsAsItsGround)
{
    const struct
    {
        const char* what;
        testsupport::Ink ground;
        float low, high;
    } cases[] = {
        {"pale stands", kPaleStands, 1.5f, 2.5f},
        {"night stands", kNight, 12.0f, 21.0f},
    };
    for (const auto& c : cases)
    {
        Picture picture;
        picture.fill(0, 0, kWidth, kHeight, c.ground);
        picture.label(kWhite, kGreyShadow);
        const float measured =
            testsupport::labelContrast(picture.rgba, kWidth, 0, 0, kWidth, kHeight, kWhite);
        EXPECT_GT(measured, c.low) << c.what;
        EXPECT_LT(measured, c.high) << c.what;
        // The extremes of the box see the dark shadow against the pale
        // strokes, and take the pale ground for a readable one.
        if (c.ground.r == kPaleStands.r)
        {
            EXPECT_GT(testsupport::textContrast(picture.rgba, kWidth, 0, 0, kWidth, kHeight), 4.5f);
        }
    }
}

TEST(TextContrast, NoTextOfTheInkMeasuresOne)
{
    Picture picture;
    picture.fill(0, 0, kWidth, kHeight, kNight);
    picture.label({200, 40, 40}, kGreyShadow);
    EXPECT_EQ(testsupport::labelContrast(picture.rgba, kWidth, 0, 0, kWidth, kHeight, kWhite),
              1.0f);
    // A box wholly outside the picture holds nothing.
    EXPECT_EQ(testsupport::labelContrast(picture.rgba, kWidth, 100, 100, 120, 120, kWhite), 1.0f);
}

// A label on a small dark face in the middle of a wider pale box: the box's
// median is the pale ground round the face, the words' own ground the face.
TEST(TextContrast, NearTheInkTheGroundIsTheFaceUnderTheWords)
{
    Picture picture;
    picture.fill(0, 0, kWidth, kHeight, kPaleStands);
    picture.fill(7, 3, 33, 18, kNight);
    picture.label(kWhite, kNight);
    EXPECT_LT(testsupport::labelContrast(picture.rgba, kWidth, 0, 0, kWidth, kHeight, kWhite),
              2.5f);
    EXPECT_GT(
        testsupport::labelContrastNearInk(picture.rgba, kWidth, 0, 0, kWidth, kHeight, kWhite, 40),
        12.0f);
    EXPECT_EQ(testsupport::labelContrastNearInk(picture.rgba, kWidth, 0, 0, kWidth, kHeight,
                                                {200, 40, 40}, 40),
              1.0f)
        << "no text of the ink";
}

// A drawn text's fill against what lies behind its glyphs: a pale fill that
// reads only through its dark outline reads as its pale ground, the outline
// being no text of its own; the fonts' shading down the glyphs is fill.
TEST(TextContrast, AFillReadsAgainstItsGroundWhateverItsOutline)
{
    const testsupport::DrawnText fill = {8, 3, 32, 17, 45, 0xFFFFFFFFu, "Ada"};
    const testsupport::DrawnText outline = {9, 4, 33, 18, 45, 0xFF000000u, "Ada"};
    const std::vector<testsupport::DrawnText> texts = {outline, fill};
    EXPECT_TRUE(testsupport::isShadowOf(texts[0], texts));
    EXPECT_FALSE(testsupport::isShadowOf(texts[1], texts));
    const struct
    {
        const char* what;
        testsupport::Ink ground;
        float low, high;
    } cases[] = {
        {"pale court", {196, 214, 222}, 1.0f, 1.6f},
        {"night stands", kNight, 12.0f, 21.0f},
    };
    for (const auto& c : cases)
    {
        Picture picture;
        picture.fill(0, 0, kWidth, kHeight, c.ground);
        // Strokes outlined all round in black, shaded from white to the
        // fonts' pale blue at their feet.
        for (int x : {10, 18, 26})
        {
            picture.fill(x - 1, 4, x + 3, 15, {0, 0, 0});
            picture.fill(x, 5, x + 2, 10, kWhite);
            picture.fill(x, 10, x + 2, 14, {200, 228, 255});
        }
        const testsupport::FillContrast measured =
            testsupport::fillContrast(picture.rgba, kWidth, texts[1], texts);
        if (c.ground.r == kNight.r)
        {
            EXPECT_EQ(measured.fillPixels, 3 * 2 * 9) << c.what;
        }
        EXPECT_GE(measured.ratio, c.low) << c.what;
        EXPECT_LT(measured.ratio, c.high) << c.what;
    }
    // A dark fill of the text's tint on the pale court reads.
    Picture picture;
    picture.fill(0, 0, kWidth, kHeight, {196, 214, 222});
    picture.label({16, 46, 92}, {196, 214, 222});
    const testsupport::DrawnText navy = {8, 3, 32, 17, 45, 0xFF102E5Cu, "Ada"};
    EXPECT_GT(testsupport::fillContrast(picture.rgba, kWidth, navy, {navy}).ratio, 7.0f);
    // No pixel of the fill: 1.
    const testsupport::DrawnText red = {8, 3, 32, 17, 45, 0xFFC82828u, "Ada"};
    EXPECT_EQ(testsupport::fillContrast(picture.rgba, kWidth, red, {red}).ratio, 1.0f);
}
