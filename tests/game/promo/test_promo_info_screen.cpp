// The game information page: the description's box and the screenshot below
// it, the icon's reflection, the spinner and the links' origin tags.
#include "ScreenModule.h"

#include "promo/ZELCatalogView.h"
#include "promo/ZELGame.h"
#include "promo/ZELGameInfoView.h"
#include "promo/ZELLinkGrabber.h"
#include "promo/ZELScreenKit.h"
#include "promo/ZELSettings.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/TextLayout.h"

#include <gtest/gtest.h>

using namespace promotest;

namespace
{

// A test changes a game's fields first, then calls show() and reads back the frames, images and
// texts the page made of them. Google Test builds a new fixture for each test, so prices, images
// and module flags set in one don't reach the next.
class InformationPage : public testing::Test
{
protected:
    zel::GameInformationViewController& page() { return screens.catalog().infoPage(); }
    // The origin tag is set on each call, so the empty default clears what an earlier show() left
    // on the same page.
    void show(int game, const std::string& from = "")
    {
        page().setFrom(from);
        page().setGame(&screens.game(game), &screens.catalog(), false);
    }
    ScreenModule screens{2};
};

TEST_F(InformationPage, ALongDescriptionPushesTheScreenshotDown)
{
    screens.game(0).m_screenshots[0] = solidImage(100, 150, {200, 0, 0, 255});
    screens.game(1).m_screenshots[0] = solidImage(240, 160, {0, 200, 0, 255});
    std::u16string longText;
    for (int i = 0; i < 60; ++i)
        longText += u"A long description of a game that goes on. ";
    screens.game(1).m_description = longText;

    show(0);
    const toolkit::Rect shortBox = page().description().frame();
    show(1);
    const toolkit::Rect longBox = page().description().frame();
    EXPECT_EQ(longBox.y, 102);
    EXPECT_GT(longBox.height, shortBox.height + 100);
    // The expected height comes from the toolkit's own measurement, so the check follows the
    // font's metrics instead of a fixed number. The width of 310 has to match the one the page
    // wraps its text at.
    const toolkit::Size measured =
        toolkit::measureText(zel::utf8(longText), toolkit::Font::named("Arial", 12), {310, 3000},
                             toolkit::LineBreak::WordWrap);
    EXPECT_EQ(longBox.height, measured.height + 40);

    // The landscape screenshot at its own size, centred, 25 points below the
    // text; the content ends 10 points below it.
    const toolkit::Rect shot = page().screenshot().frame();
    EXPECT_EQ(shot, (toolkit::Rect{40, longBox.bottom() + 25, 240, 160}));
    EXPECT_EQ(page().scrollArea().contentSize(), (toolkit::Size{320, shot.bottom() + 10}));
}

TEST_F(InformationPage, TheReflectionIsTheIconsLowerPartMirroredAndFading)
{
    // An icon whose top half is red and bottom half blue.
    auto icon = std::make_shared<zel::Image>();
    icon->width = 63;
    icon->height = 63;
    icon->rgba.resize(63 * 63 * 4);
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 63; ++x)
        {
            // Four bytes to a pixel, rows from the top: the first blue pixel, x 0 and y 32, starts
            // at (32 * 63 + 0) * 4 = 8064.
            std::uint8_t* p = &icon->rgba[(static_cast<std::size_t>(y) * 63 + x) * 4];
            p[0] = y < 32 ? 255 : 0;
            p[2] = y < 32 ? 0 : 255;
            p[3] = 255;
        }
    screens.game(0).m_icon = icon;
    show(0);
    const toolkit::ImagePtr& reflection = page().reflection().image();
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ(reflection->width(), 63);
    // 63 * 0.65 is 40.95: the image has 40 whole rows, while the view's frame below keeps the
    // fraction.
    EXPECT_EQ(reflection->height(), 40);
    EXPECT_EQ(page().reflection().frame(), (toolkit::Rect{10, 73, 63, 63 * 0.65f}));
    // This alpha belongs to the whole view and is separate from the fade stored in the pixels,
    // which is why those can start above 240.
    EXPECT_FLOAT_EQ(page().reflection().alpha(), 0.4f);
    const auto& rgba = reflection->rgba();
    const auto px = [&rgba](int x, int y)
    { return &rgba[(static_cast<std::size_t>(y) * 63 + x) * 4]; };
    // Near the icon: its bottom (blue), almost opaque; 31 rows down (row 62
    // - 31 = 31 of the icon) the red half begins; the last row nearly clear.
    EXPECT_EQ(px(30, 0)[2], 255);
    EXPECT_GT(px(30, 0)[3], 240);
    // Rows 30 and 32 stand on either side of the colour change: they show icon rows 62 - 30 = 32,
    // blue, and 62 - 32 = 30, red.
    EXPECT_EQ(px(30, 30)[2], 255);
    EXPECT_EQ(px(30, 32)[0], 255);
    EXPECT_LT(px(30, 39)[3], 10);
    EXPECT_GT(px(30, 10)[3], px(30, 20)[3]);
}

TEST_F(InformationPage, PriceOrTheNoPriceTextAndItsColour)
{
    screens.game(0).SetPrice(std::string("1,99 EUR"));
    show(0);
    EXPECT_EQ(page().buyLabel().text(), "1,99 EUR");
    EXPECT_EQ(page().buyLabel().textColor(), toolkit::Color::white());
    EXPECT_EQ(page().buyLabel().frame(), (toolkit::Rect{253, 35, 56, 60}));
    screens.game(1).SetPrice(std::nullopt);
    page().setGame(&screens.game(1), &screens.catalog(), true);
    EXPECT_EQ(page().buyLabel().text(), zel::screens::text(11));
    EXPECT_EQ(page().buyLabel().textColor(), toolkit::Color::yellow());
}

TEST_F(InformationPage, ThreeScrollEventsRedrawTheDescriptionOnce)
{
    show(0);
    const int before = zel::GameInformationViewController::redraws();
    // Six events, not three, so that the count is seen to start over: 6 / 3 = 2 redraws. The
    // counter is static, hence the difference from its value after show().
    for (int i = 0; i < 6; ++i)
        page().scrollViewDidScroll(page().scrollArea());
    EXPECT_EQ(zel::GameInformationViewController::redraws() - before, 2);
}

TEST_F(InformationPage, LinkCheckModeShowsNoSpinner)
{
    show(0);
    screens.module().m_state = STATE_BROWSE;
    // Check mode has to be tried first: the spinner still exists after stopLoadingAnimation(), so
    // a null spinner can be expected just before the first ordinary opening.
    screens.module().m_linkCheck = true;
    page().openVideoLink();
    EXPECT_EQ(page().spinner(), nullptr);
    screens.module().m_linkCheck = false;
    page().openVideoLink();
    ASSERT_NE(page().spinner(), nullptr);
    EXPECT_TRUE(page().spinner()->isAnimating());
    EXPECT_EQ(page().spinner()->frame(), (toolkit::Rect{144, 224, 32, 32}));
    page().stopLoadingAnimation();
    EXPECT_FALSE(page().spinner()->isAnimating());
}

TEST_F(InformationPage, TheBuyLinkCarriesItsOriginTag)
{
    testsupport::TempDir catalogue;
    CatalogueServer server(catalogue.path().string());
    ASSERT_NE(server.port(), 0);
    zel::settings().redirectServer = "http://127.0.0.1:" + std::to_string(server.port());
    ZEL& module = screens.module();
    module.m_linkGrabber = std::make_unique<ZELLinkGrabber>();
    // The tag goes into the query unescaped, so one string can fill two fields: "BS&ctg=INFO"
    // arrives as spec_cat=BS and ctg=INFO. Neither expected line is part of the other, so the
    // first case's request can't satisfy the second.
    const std::pair<std::string, std::string> cases[] = {
        {"", "link to G000 from spec_cat= ctg="},
        {"BS&ctg=INFO", "link to G000 from spec_cat=BS ctg=INFO"},
    };
    for (const auto& [from, line] : cases)
    {
        // openBuyLink() leaves the module in STATE_OPEN_LINK, so each round puts it back to
        // browsing and idle before the next link.
        module.m_state = STATE_BROWSE;
        module.m_linkIdle = true;
        show(0, from);
        page().openBuyLink();
        EXPECT_EQ(module.getState(), STATE_OPEN_LINK);
        // The predicate polls the grabber itself while it waits for the server's transcript. The
        // copy line = line is there because a C++17 lambda can't capture a structured binding
        // directly.
        EXPECT_TRUE(screens.runUntil(
            [&module, &server, line = line]
            {
                module.m_linkGrabber->poll();
                return server.transcript().find(line) != std::string::npos;
            },
            5000))
            << from << "\n"
            << server.transcript();
    }
}

} // namespace
