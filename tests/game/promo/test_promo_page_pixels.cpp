// The featured page drawn by the view toolkit on the headless context, read
// back as the portrait screen: its title's glyphs in the title colour at the
// right of their box, the price on the buy button, the framed screenshot.
// The picture stays in the build's screenshots folder.
#include "KeptPicture.h"
#include "PageModule.h"
#include "ScreenModule.h"

#include "TestSupport.h"

#include "promo/ScreenshotView.h"
#include "promo/ZELGame.h"

#include "platform/Screenshot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

struct Portrait
{
    std::vector<irr::u8> rgba;

    const irr::u8* at(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(479 - y) * 320 + static_cast<std::size_t>(x)) * 4];
    }
    // Pixels of a rectangle of points that pass the test, and the leftmost
    // and rightmost columns among them.
    int count(const toolkit::Rect& box, const std::function<bool(const irr::u8*)>& test,
              int* left = nullptr, int* right = nullptr) const
    {
        int found = 0;
        if (left != nullptr)
            *left = 320;
        if (right != nullptr)
            *right = -1;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x)
                if (test(at(x, y)))
                {
                    ++found;
                    if (left != nullptr && x < *left)
                        *left = x;
                    if (right != nullptr && x > *right)
                        *right = x;
                }
        return found;
    }
};

} // namespace

TEST(CoverFlowPagePixels, TheFeaturedPageShowsItsTitleFramedScreenshotAndPrice)
{
    ASSERT_TRUE(promotest::screenGL()) << "no headless GL or no fonts in the bundle";

    promotest::PageModule pages;
    pages.module().setState(STATE_BROWSE);
    WhatsNewViewController& featured = pages.featured();
    featured.show();
    featured.enableBackButton();
    pages.game(0).SetScreenshot(promotest::solidImage(119, 179, {40, 200, 0, 255}), 0);
    featured.setGame(&pages.game(0));
    pages.stepTo(2);
    pages.window().setClearColor(toolkit::Color::black());
    pages.window().draw();

    Portrait picture;
    picture.rgba.resize(320u * 480u * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    std::vector<irr::u8> topDown(picture.rgba.size());
    for (int y = 0; y < 480; ++y)
        std::copy_n(picture.at(0, y), 320 * 4, &topDown[static_cast<std::size_t>(y) * 320 * 4]);
    EXPECT_TRUE(
        platform::writePng(testsupport::keptPicture("promo_featured_page"), topDown, 320, 480));

    // The title: red-orange glyphs, set against the right of their box.
    int left = 0;
    int right = 0;
    const int glyphs = picture.count(
        WhatsNewViewController::kTitleFrame,
        [](const irr::u8* p) { return p[0] > 180 && p[1] < 120 && p[2] < 90; }, &left, &right);
    EXPECT_GT(glyphs, 60) << "the title's glyph pixels";
    EXPECT_GT(right, 295) << "right-aligned";
    EXPECT_GT(left, 150) << "a short title leaves the left of its box empty";
    EXPECT_EQ(
        picture.count({0, 0, 320, 10}, [](const irr::u8* p) { return p[0] > 180 && p[1] < 120; }),
        0)
        << "nothing of the title above its box";

    // The screenshot in its slot, at full alpha two seconds in.
    const toolkit::Rect shot =
        featured.screenshotView().frame().offset(WhatsNewViewController::kScreenshotFrameFrame.x,
                                                 WhatsNewViewController::kScreenshotFrameFrame.y);
    const irr::u8* middle = picture.at(static_cast<int>(shot.x + shot.width / 2),
                                       static_cast<int>(shot.y + shot.height / 2));
    EXPECT_NEAR(middle[0], 40, 3);
    EXPECT_NEAR(middle[1], 200, 3);
    EXPECT_NEAR(middle[2], 0, 3);
    // The frame around it is drawn, not the black behind.
    const irr::u8* frame = picture.at(200, 150);
    EXPECT_GT(frame[0] + frame[1] + frame[2], 40);

    // The price's white glyphs on the buy button's window.
    EXPECT_GT(picture.count(WhatsNewViewController::kBuyLabelFrame, [](const irr::u8* p)
                            { return p[0] > 200 && p[1] > 200 && p[2] > 200; }),
              15)
        << "0,99 EUR";
}
