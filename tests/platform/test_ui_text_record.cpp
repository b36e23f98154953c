#include "UiFixture.h"

#include "platform/toolkit/Label.h"
#include "platform/toolkit/TextRecord.h"

#include <memory>

using toolkit::Color;
using toolkit::Rect;

namespace
{

class UiTextRecord : public testsupport::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        toolkit::textrecord::record().keep();
    }
    void TearDown() override
    {
        toolkit::textrecord::record().stop();
        UiFixture::TearDown();
    }
    void drawRecordedFrame()
    {
        toolkit::textrecord::record().beginFrame();
        drawFrame();
    }
};

} // namespace

// A line the text engine draws is kept with its glyphs' box in the window's
// points (its views' offsets applied, cut to their clip), its colour with
// the views' alpha applied, and its words; a frame forgets the last one's.
TEST_F(UiTextRecord, EachLineIsKeptWhereItsGlyphsStandInTheirColourAndWords)
{
    auto panel = std::make_shared<toolkit::View>(Rect{40, 100, 120, 40});
    panel->setClipsToBounds(true);
    panel->setAlpha(0.5f);
    window_->addSubview(panel);
    auto label = std::make_shared<toolkit::Label>(Rect{10, 5, 300, 30});
    label->setText("Nickname: and more words than fit");
    label->setFont(toolkit::Font::boldSystem(14));
    label->setTextColor(Color::rgb8(255, 255, 255));
    label->setBackgroundColor(Color::clear());
    panel->addSubview(label);
    drawRecordedFrame();

    const auto& texts = toolkit::textrecord::record().lastFrame();
    ASSERT_EQ(texts.size(), 1u);
    const toolkit::textrecord::RecordedText& text = texts[0];
    EXPECT_EQ(text.utf8.rfind("Nickname:", 0), 0u) << text.utf8;
    EXPECT_FLOAT_EQ(text.size, 14.0f);
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
    EXPECT_FLOAT_EQ(text.color.r, 1.0f);
    // Inside the label's line, offset by the panel, cut at the panel's right.
    EXPECT_GE(text.box.x, 50.0f);
    EXPECT_LT(text.box.x, 53.0f);
    EXPECT_GT(text.box.y, 105.0f);
    EXPECT_LT(text.box.bottom(), 135.0f);
    EXPECT_FLOAT_EQ(text.box.right(), 160.0f);
    // Every lit pixel of the panel lies in the box.
    const int all = litPixels({40, 100, 120, 40}, 40);
    EXPECT_GT(all, 30);
    EXPECT_EQ(litPixels(text.box, 40), all);

    label->setText("");
    drawRecordedFrame();
    EXPECT_TRUE(toolkit::textrecord::record().lastFrame().empty());
}
