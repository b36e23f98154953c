/*
 * Draws images, plain views, labels and a spinner into the fixture's window and checks the pixels
 * that come out. The tests build a small view tree, draw a frame and then sample single points or
 * count lit pixels in a rectangle. Expected positions are worked out from frames and measured text
 * widths, and colour checks allow some slack for filtering and rounding. The label tests also read
 * the shared text engine, whose glyph count outlives a single label, so it is compared before and
 * after and not with a fixed number.
 */
#include "KeptPicture.h"
#include "UiFixture.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TextEngine.h"

#include <cstdlib>
#include <functional>

using testsupport::Rgba;
using testsupport::solidImage;
using toolkit::Color;
using toolkit::Rect;

namespace
{

class UiDrawing : public testsupport::UiFixture
{
};

// Compares red, green and blue and leaves out the fourth component. A failure names the sample and
// the index of the component.
void expectNear(const Rgba& got, const Rgba& want, int slack, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], slack)
            << what << " component " << i;
}

} // namespace

TEST_F(UiDrawing, ImageViewStretchesItsImageToTheFrame)
{
    // 3 x 2 pixels: not a power of two, so the upload pads it.
    const std::vector<std::uint8_t> rgba = {
        255, 0,   0, 255, 0, 255, 0,   255, 0,   0,   255, 255, // red green blue
        255, 255, 0, 255, 0, 255, 255, 255, 255, 255, 255, 255, // yellow cyan white
    };
    // Six pixels of four bytes each make the 24 bytes that a 3 x 2 image needs.
    auto image = toolkit::Image::fromRgba(3, 2, rgba);
    ASSERT_NE(image, nullptr);
    auto view = std::make_shared<toolkit::ImageView>(image);
    // A view made from an image starts with the image's size in points, at the origin.
    EXPECT_EQ(view->frame(), (Rect{0, 0, 3, 2}));
    // Each image pixel grows to a cell of 100 x 100 points: 300 / 3 across and 200 / 2 down. The
    // samples sit in the middle of the cells, away from the edges where neighbouring colours could
    // blend.
    view->setFrame({20, 100, 300, 200});
    window_->addSubview(view);
    drawFrame();
    // Cell centres: x 70, 170, 270; y 150, 250.
    expectNear(pixel(70, 150), {255, 0, 0, 255}, 8, "top left");
    expectNear(pixel(170, 150), {0, 255, 0, 255}, 8, "top middle");
    expectNear(pixel(270, 150), {0, 0, 255, 255}, 8, "top right");
    expectNear(pixel(70, 250), {255, 255, 0, 255}, 8, "bottom left");
    expectNear(pixel(270, 250), {255, 255, 255, 255}, 8, "bottom right");
    // The right edge shows the last column, not the padding's emptiness.
    expectNear(pixel(319, 150), {0, 0, 255, 255}, 8, "right edge");
    expectNear(pixel(10, 150), {0, 0, 0, 255}, 0, "outside");
}

TEST_F(UiDrawing, AlphaMultipliesDownTheTreeAndHiddenDrawsNothing)
{
    auto parent = std::make_shared<toolkit::View>(Rect{0, 0, 200, 200});
    // The child covers 50 to 150 both ways, so the sample at (100, 100) is its centre. The parent
    // has no background set and affects the pixel through its alpha and hidden flag.
    auto child = std::make_shared<toolkit::View>(Rect{50, 50, 100, 100});
    child->setBackgroundColor(Color::white());
    parent->addSubview(child);
    window_->addSubview(parent);
    struct Case
    {
        const char* what;
        std::function<void()> set;
        int level;
    };
    // The cases build on each other, since the views are not reset in between. The third still has
    // the child at one half, giving 255 * 0.5 * 0.5 = 63.75, about 64. Another order would need
    // other levels.
    const Case cases[] = {
        {"opaque", [] {}, 255},
        {"child half", [&] { child->setAlpha(0.5f); }, 128},
        {"child and parent half", [&] { parent->setAlpha(0.5f); }, 64},
        {"parent hidden", [&] { parent->setHidden(true); }, 0},
        {"parent shown, child alpha 0",
         [&]
         {
             // The parent has to be shown again first, otherwise the black pixel would prove
             // nothing about the child's alpha.
             parent->setHidden(false);
             child->setAlpha(0);
         },
         0},
    };
    for (const Case& c : cases)
    {
        c.set();
        drawFrame();
        expectNear(pixel(100, 100),
                   {static_cast<std::uint8_t>(c.level), static_cast<std::uint8_t>(c.level),
                    static_cast<std::uint8_t>(c.level), 255},
                   2, c.what);
    }
}

TEST_F(UiDrawing, ClippingCutsSubviewsToTheBounds)
{
    auto box = std::make_shared<toolkit::View>(Rect{100, 100, 50, 50});
    // In window points this strip runs from x 50 to 250 and y 110 to 120, while the box covers x
    // 100 to 150. So x 60 and x 160 lie on the strip but outside the box, and x 125 lies in both.
    auto wide = std::make_shared<toolkit::View>(Rect{-50, 10, 200, 10});
    wide->setBackgroundColor(Color::white());
    box->addSubview(wide);
    window_->addSubview(box);
    drawFrame();
    EXPECT_EQ(pixel(60, 115)[0], 255);
    box->setClipsToBounds(true);
    drawFrame();
    EXPECT_EQ(pixel(60, 115)[0], 0);
    EXPECT_EQ(pixel(125, 115)[0], 255);
    EXPECT_EQ(pixel(160, 115)[0], 0);
}

TEST_F(UiDrawing, LabelsDrawGlyphsWhereTheirAlignmentPutsThem)
{
    auto label = std::make_shared<toolkit::Label>(Rect{20, 40, 280, 30});
    label->setText("HELLO");
    label->setFont(toolkit::Font::boldSystem(22));
    label->setTextColor(Color::rgb8(242, 62, 32));
    label->setBackgroundColor(Color::clear());
    window_->addSubview(label);
    // The width is measured and not written down, so the expected edges follow whatever font is
    // loaded.
    const float width = toolkit::TextEngine::shared().measureWidth("HELLO", label->font());
    ASSERT_GT(width, 60);
    struct Case
    {
        toolkit::TextAlignment alignment;
        float left;
    };
    // The frame runs from x 20 to 300. Centred text starts after half of the spare 280 - width
    // points, and right-aligned text ends at 300.
    const Case cases[] = {
        {toolkit::TextAlignment::Left, 20},
        {toolkit::TextAlignment::Center, 20 + (280 - width) / 2},
        {toolkit::TextAlignment::Right, 300 - width},
    };
    for (const Case& c : cases)
    {
        label->setTextAlignment(c.alignment);
        drawFrame();
        // Searches the full 320 points, so text that strays out of the label's frame moves the
        // result.
        const auto columns = litColumns({0, 40, 320, 30}, 60);
        // "H" starts at its side bearing, "O" ends before its own.
        EXPECT_NEAR(columns.first, c.left + 1.5f, 2.5f) << static_cast<int>(c.alignment);
        // Accepts a last column from 4 points before the measured end to 1 point after it.
        EXPECT_NEAR(columns.second, c.left + width - 1.5f, 2.5f) << static_cast<int>(c.alignment);
        // Glyph pixels have the text colour, none lie outside the frame.
        EXPECT_GT(litPixels({20, 40, 280, 30}, 60), 150);
        // The two rectangles are the rows above 40 and from 70 down to 480. The lower level of 20
        // catches even faint pixels there.
        EXPECT_EQ(litPixels({0, 0, 320, 40}, 20) + litPixels({0, 70, 320, 410}, 20), 0);
    }
    if (std::getenv("UI_LOOK"))
        savePortrait(testsupport::keptPicture("kit_label"));
    // The stem of the "H" of the right-aligned text is in the text colour.
    const int stem = litColumns({0, 40, 320, 30}, 60).first + 1;
    expectNear(pixel(static_cast<float>(stem), 55), {242, 62, 32, 255}, 40, "stem of H");
}

TEST_F(UiDrawing, JapaneseTextFallsBackToTheJapaneseFace)
{
    toolkit::TextEngine& text = toolkit::TextEngine::shared();
    const toolkit::Font font = toolkit::Font::system(20);
    // Liberation Sans has no kana: without the fallback these would measure
    // as missing-glyph boxes of one width.
    EXPECT_GT(text.measureWidth("\u3042\u3044\u3046", font), 50);
    auto label = std::make_shared<toolkit::Label>(Rect{10, 200, 300, 30});
    label->setText("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8");
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    window_->addSubview(label);
    drawFrame();
    // The eight characters have to leave real pixels; a good measurement alone would not show that
    // they are drawn.
    EXPECT_GT(litPixels({10, 200, 300, 30}), 300);
}

TEST_F(UiDrawing, ASteadyFrameRasterisesNoGlyph)
{
    auto label = std::make_shared<toolkit::Label>(Rect{10, 10, 300, 40});
    // Mixes plain and accented Latin letters with Japanese, so the steady frames cover more than
    // one script.
    label->setText("Steady frame, Gr\u00fc\u00dfe, \u304a\u77e5\u3089\u305b");
    label->setFont(toolkit::Font::named("Arial", 17));
    window_->addSubview(label);
    drawFrame();
    // Taken after the first frame, which has already rasterised the glyphs the label needs.
    const std::size_t after = toolkit::TextEngine::shared().rasterisations();
    drawFrame();
    drawFrame();
    EXPECT_EQ(toolkit::TextEngine::shared().rasterisations(), after);
    // A new size is new glyphs.
    label->setFont(toolkit::Font::named("Arial", 18));
    drawFrame();
    EXPECT_GT(toolkit::TextEngine::shared().rasterisations(), after);
}

TEST_F(UiDrawing, LabelsShrinkToTheirWidthDownToTheMinimumThenTruncate)
{
    toolkit::TextEngine& text = toolkit::TextEngine::shared();
    // This label is never added to the window: the drawn size and lines can be asked for without
    // drawing a frame.
    toolkit::Label label(Rect{0, 0, 56, 60});
    label.setFont(toolkit::Font::system(17));
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(9);
    struct Case
    {
        const char* text;
        bool shrinks;
        bool truncated;
    };
    // In order: fits at 17 points, fits after shrinking, and is still too wide at the minimum of
    // 9, so it is cut and ends in an ellipsis.
    const Case cases[] = {
        {"0.99", false, false},
        {"$12.99 USD", true, false},
        {"A price text far too long for the button", true, true},
    };
    for (const Case& c : cases)
    {
        label.setText(c.text);
        const float size = label.drawnFontSize();
        const auto lines = label.drawnLines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(size < 17, c.shrinks) << c.text;
        EXPECT_GE(size, 9) << c.text;
        // The cut text is measured with its ellipsis at the size really drawn, and that has to fit
        // the 56 points.
        EXPECT_LE(text.measureWidth(lines[0], label.font().withSize(size)), 56) << c.text;
        EXPECT_EQ(lines[0].back() == U'\u2026', c.truncated) << c.text;
    }
}

TEST_F(UiDrawing, ActivityIndicatorTurnsWithTheClock)
{
    auto spinner = std::make_shared<toolkit::ActivityIndicator>(toolkit::ActivityStyle::LargeWhite,
                                                                Rect{140, 260, 40, 40});
    window_->addSubview(spinner);
    // A spinner stays hidden until it is started.
    EXPECT_TRUE(spinner->hidden());
    spinner->startAnimating();
    EXPECT_EQ(spinner->leadingSpoke(0.0), 0);
    // A turn takes one second and has twelve spokes, so a quarter of a second moves the lead by 3,
    // and a full second brings it back to 0.
    EXPECT_EQ(spinner->leadingSpoke(0.25), 3);
    EXPECT_EQ(spinner->leadingSpoke(1.0), 0);
    drawFrame();
    // The twelve o'clock spoke leads and is white; the one behind the
    // three o'clock spoke, eight steps back, is dimmer.
    const Rgba top = pixel(160, 265);
    // The spinner's centre is (160, 280). The samples lie 15 points above it and 15 points to its
    // right.
    const Rgba right = pixel(175, 280);
    EXPECT_GT(top[0], 240);
    // The lower limit shows that the trailing spoke is drawn at all and not merely dark.
    EXPECT_GT(right[0], 30);
    EXPECT_LT(right[0], top[0]);
    // After a quarter turn the lead has reached three o'clock, so the same point is now bright.
    window_->step(0.25);
    drawFrame();
    EXPECT_GT(pixel(175, 280)[0], 240);
    spinner->stopAnimating();
    drawFrame();
    EXPECT_EQ(litPixels({140, 260, 40, 40}, 10), 0);
}
