/*
 * Checks the skin's tables, its font and bank slots, and the shapes it draws for each skin type. A
 * skin is given a driver that records rectangles instead of showing them, and the tests compare
 * their number, order, position and corner colours with worked-out values. The expected lists
 * follow drawing order, so reordering the draws in the skin breaks them even if the picture stays
 * the same. Tests that need a built-in font or a sprite bank create a full environment on the same
 * driver and drop it at the end.
 */
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "../../../engine/src/gui/CGUISkin.h"
#include "GuiFixtures.h"

#include "IGUIFont.h"
#include "IGUISpriteBank.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace irr;
using namespace irr::gui;
using guitest::RecordingDriver;
using guitest::RectangleDraw;

namespace
{

// The skins made directly in the tests live on the stack, so they are gone before the destructor
// releases the driver they were given.
struct Skin : testing::Test
{
    // Must stay declared before the driver, whose initializer uses it.
    io::IFileSystem* fileSystem = io::createFileSystem();
    RecordingDriver* driver = new RecordingDriver(fileSystem, {480, 320});

    ~Skin() override
    {
        driver->drop();
        fileSystem->drop();
    }
};

} // namespace

TEST_F(Skin, TablesByType)
{
    struct Case
    {
        EGUI_SKIN_TYPE type;
        u32 darkShadow;
        s32 menuHeight;
        bool gradient;
    };
    // The unknown type shares the burning skin's colours and sizes but draws flat, so the gradient
    // cannot be derived from the tables in use.
    const Case cases[] = {
        {EGST_WINDOWS_CLASSIC, 0x65323232, 30, false},
        {EGST_WINDOWS_METALLIC, 0x65323232, 30, true},
        {EGST_BURNING_SKIN, 0x60767982, 48, true},
        {EGST_UNKNOWN, 0x60767982, 48, false},
    };
    for (const Case& c : cases)
    {
        CGUISkin skin(c.type, driver);
        EXPECT_EQ(skin.getColor(EGDC_3D_DARK_SHADOW).color, c.darkShadow);
        EXPECT_EQ(skin.getSize(EGDS_MENU_HEIGHT), c.menuHeight);
        EXPECT_EQ(skin.getIcon(EGDI_MENU_MORE), 232u);
        EXPECT_STREQ(skin.getDefaultText(EGDT_WINDOW_RESTORE), L"Restore");
        // A gradient shows as differing opposite corners of the tool bar's face.
        driver->rectangles.clear();
        skin.draw3DToolBar(nullptr, {0, 0, 50, 20});
        // The face is drawn last, after the edge line, which is why the last record is taken.
        const RectangleDraw& faceDraw = driver->rectangles.back();
        EXPECT_EQ(faceDraw.corners[0] != faceDraw.corners[3], c.gradient) << c.type;
    }
}

// Reading past a table gives a fixed fallback: 0 for sizes and icons, "OK" for texts. The two
// setters have no check of their own; they just have to accept an index outside the table.
TEST_F(Skin, IndicesOutsideTheTables)
{
    CGUISkin skin(EGST_WINDOWS_METALLIC, driver);
    EXPECT_EQ(skin.getSize(static_cast<EGUI_DEFAULT_SIZE>(10)), 0);
    EXPECT_STREQ(skin.getDefaultText(static_cast<EGUI_DEFAULT_TEXT>(8)), L"OK");
    EXPECT_EQ(skin.getIcon(static_cast<EGUI_DEFAULT_ICON>(23)), 0u);
    skin.setColor(static_cast<EGUI_DEFAULT_COLOR>(21), 0x12345678);
    skin.setSize(static_cast<EGUI_DEFAULT_SIZE>(10), 7);
    EXPECT_EQ(skin.getFont(EGDF_TOOLTIP), nullptr);
}

TEST_F(Skin, FontSlotsFallBackToTheDefault)
{
    CGUIEnvironment* environment = new CGUIEnvironment(fileSystem, driver, nullptr);
    IGUIFont* builtIn = environment->getBuiltInFont();
    ASSERT_NE(builtIn, nullptr);
    CGUISkin skin(EGST_WINDOWS_METALLIC, driver);
    skin.setFont(builtIn);
    // The menu slot was not set, so the lookup goes on to the default slot.
    EXPECT_EQ(skin.getFont(EGDF_MENU), builtIn);
    skin.setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(5));
    EXPECT_EQ(skin.getFont(EGDF_DEFAULT), builtIn);

    IGUISpriteBank* bank = environment->addEmptySpriteBank("icons");
    const s32 count = bank->getReferenceCount();
    skin.setSpriteBank(bank);
    // Setting the same bank again must leave the count alone, so the two calls together add one
    // reference.
    skin.setSpriteBank(bank);
    EXPECT_EQ(bank->getReferenceCount(), count + 1);
    environment->drop();
}

TEST(SkinColours, MixTruncatesEachChannel)
{
    EXPECT_EQ(mixColors(0xF0F0F0F0, 0xFFFFFFFF, 0.9f).color, 0xF1F1F1F1u);
    EXPECT_EQ(mixColors(0xFF102030, 0xFF000000, 0.2f).color, 0xFF030609u);
    EXPECT_EQ(mixColors(0xFF102030, 0xFF000000, 7.0f).color, 0xFF102030u);
}

TEST_F(Skin, WindowBackgroundAndTitleBar)
{
    CGUISkin skin(EGST_WINDOWS_METALLIC, driver);
    const core::rect<s32> bar =
        skin.draw3DWindowBackground(nullptr, true, 0xFF102030, {0, 0, 200, 100});
    // The returned rectangle is the title bar's: 2 pixels in from the window's edges and ending at
    // y = 19.
    EXPECT_EQ(bar, core::rect<s32>(2, 2, 198, 19));
    ASSERT_EQ(driver->rectangles.size(), 8u);
    const RectangleDraw& title = driver->rectangles.back();
    EXPECT_EQ(title.corners[0].color, 0xFF102030u);
    // The right side is the title colour mixed at 0.2 with black, the second case of the mix test.
    // Corners 0 and 2 are the left side, so the bar fades sideways.
    EXPECT_EQ(title.corners[1].color, 0xFF030609u);
    EXPECT_EQ(title.corners[2].color, 0xFF102030u);

    CGUISkin burning(EGST_BURNING_SKIN, driver);
    driver->rectangles.clear();
    burning.draw3DWindowBackground(nullptr, false, 0, {0, 0, 200, 100});
    ASSERT_EQ(driver->rectangles.size(), 7u);
    // With no title bar the window's face comes last. Its colour is F0F0F0F0 mixed at 0.9 with
    // white.
    EXPECT_EQ(driver->rectangles[6].corners[0].color, 0xF1F1F1F1u);

    // Without a driver nothing can be drawn, and the rectangle comes back as it was given.
    CGUISkin withoutDriver(EGST_WINDOWS_METALLIC, nullptr);
    EXPECT_EQ(withoutDriver.draw3DWindowBackground(nullptr, true, 0, {1, 2, 3, 4}),
              core::rect<s32>(1, 2, 3, 4));
}

TEST_F(Skin, ButtonPanes)
{
    CGUISkin classic(EGST_WINDOWS_CLASSIC, driver);
    classic.draw3DButtonPaneStandard(nullptr, {10, 10, 50, 30});
    ASSERT_EQ(driver->rectangles.size(), 4u);
    EXPECT_EQ(driver->rectangles[0].rect, core::rect<s32>(10, 10, 50, 30));
    // The face is set in by 1 pixel at the left and top but by 2 at the right and bottom, where
    // two shadow edges remain visible.
    EXPECT_EQ(driver->rectangles[3].rect, core::rect<s32>(11, 11, 48, 28));
    EXPECT_EQ(driver->rectangles[3].corners[3], classic.getColor(EGDC_3D_FACE));

    CGUISkin burning(EGST_BURNING_SKIN, driver);
    driver->rectangles.clear();
    burning.draw3DButtonPaneStandard(nullptr, {10, 10, 50, 30});
    ASSERT_EQ(driver->rectangles.size(), 5u);
    // The burning skin adds a rectangle that reaches 1 pixel outside the button on all sides.
    EXPECT_EQ(driver->rectangles[0].rect, core::rect<s32>(9, 9, 51, 31));
}

TEST_F(Skin, IconsNeedASpriteBank)
{
    CGUIEnvironment* environment = new CGUIEnvironment(fileSystem, driver, nullptr);
    // The environment owns this skin, so the test does not drop it.
    IGUISkin* skin = environment->getSkin();
    driver->images.clear();
    skin->drawIcon(nullptr, EGDI_WINDOW_CLOSE, {5, 5});
    // The default skin's bank is the built-in font's, whose sprites stop below 227.
    EXPECT_TRUE(driver->images.empty());
    skin->setSpriteBank(nullptr);
    skin->drawIcon(nullptr, EGDI_CURSOR_UP, {5, 5});
    EXPECT_TRUE(driver->images.empty());
    environment->drop();
}

TEST_F(Skin, MenuToolBarAndTabShapes)
{
    using Rect = core::rect<s32>;
    struct Case
    {
        const char* name;
        EGUI_SKIN_TYPE type;
        std::function<void(CGUISkin&)> draw;
        std::vector<Rect> rectangles;
    };
    // The draw calls differ in their arguments, so each case wraps its own in a function and one
    // loop can compare them all.
    const Case cases[] = {
        {"menu",
         EGST_WINDOWS_METALLIC,
         [](CGUISkin& s) {
             s.draw3DMenuPane(nullptr, {0, 0, 100, 50});
         },
         {{0, 0, 100, 1},
          {0, 0, 1, 50},
          {99, 0, 100, 50},
          {98, 1, 99, 49},
          {0, 49, 100, 50},
          {1, 48, 99, 49},
          {1, 1, 98, 48}}},
        {"burning menu",
         EGST_BURNING_SKIN,
         [](CGUISkin& s) {
             // The pane starts at y = 10 because the burning skin moves the top up by 3, to 7. The
             // outermost rectangle is then grown by 1 all round, which gives -1, 6, 101, 51.
             s.draw3DMenuPane(nullptr, {0, 10, 100, 50});
         },
         {{-1, 6, 101, 51}, {-1, 6, 100, 50}, {0, 7, 100, 50}, {0, 7, 99, 49}, {1, 8, 99, 49}}},
        {"flat tool bar",
         EGST_WINDOWS_CLASSIC,
         [](CGUISkin& s) {
             s.draw3DToolBar(nullptr, {0, 0, 100, 20});
         },
         {{0, 19, 100, 20}, {0, 0, 100, 19}}},
        {"burning tool bar",
         EGST_BURNING_SKIN,
         [](CGUISkin& s) {
             s.draw3DToolBar(nullptr, {0, 0, 100, 20});
         },
         {{0, 19, 100, 20}, {0, 0, 100, 20}}},
        {"tab above",
         EGST_WINDOWS_METALLIC,
         [](CGUISkin& s) {
             s.draw3DTabButton(nullptr, true, {0, 0, 40, 20});
         },
         {{1, 0, 38, 1}, {0, 1, 1, 20}, {1, 1, 38, 20}, {38, 1, 39, 20}, {39, 2, 40, 20}}},
        {"tab below",
         EGST_WINDOWS_METALLIC,
         [](CGUISkin& s) {
             // The mirrored tab hangs from the body above it, so its face and right edges start at
             // y = -1 and overlap the body by a pixel.
             s.draw3DTabButton(nullptr, false, {0, 0, 40, 20}, nullptr, EGUIA_LOWERRIGHT);
         },
         {{1, 19, 38, 20}, {0, 0, 1, 19}, {1, -1, 38, 19}, {38, -1, 39, 19}, {39, -1, 40, 18}}},
        {"tab body above",
         EGST_WINDOWS_METALLIC,
         [](CGUISkin& s) {
             s.draw3DTabBody(nullptr, true, true, {0, 0, 100, 100});
         },
         {{0, 32, 1, 100}, {99, 32, 100, 100}, {0, 99, 100, 100}, {1, 32, 99, 99}}},
        {"tab body below",
         EGST_WINDOWS_METALLIC,
         [](CGUISkin& s) {
             // The tab height of 10 and a further 2 pixels come off the bottom: 100 - 12 = 88. The
             // case before passes no height and gets its top at 32 from the skin's default.
             s.draw3DTabBody(nullptr, true, true, {0, 0, 100, 100}, nullptr, 10, EGUIA_LOWERRIGHT);
         },
         {{0, 0, 1, 88}, {99, 0, 100, 88}, {0, 0, 100, 1}, {1, -1, 99, 88}}},
    };
    for (const Case& c : cases)
    {
        // A new skin for each case, since the type is fixed at construction.
        CGUISkin skin(c.type, driver);
        driver->rectangles.clear();
        c.draw(skin);
        std::vector<Rect> drawn;
        for (const RectangleDraw& r : driver->rectangles)
            drawn.push_back(r.rect);
        EXPECT_EQ(drawn, c.rectangles) << c.name;
    }

    // The burning tool bar runs sideways with its alphas raised to at least F0.
    CGUISkin burning(EGST_BURNING_SKIN, driver);
    driver->rectangles.clear();
    burning.draw3DToolBar(nullptr, {0, 0, 100, 20});
    ASSERT_EQ(driver->rectangles.size(), 2u);
    const RectangleDraw& bar = driver->rectangles[1];
    EXPECT_EQ(bar.corners[0].color, 0xF0CBD2D9u);
    EXPECT_EQ(bar.corners[1].color, 0xF0E4E8F1u);
    EXPECT_EQ(bar.corners[2].color, 0xF0CBD2D9u);
    EXPECT_EQ(bar.corners[3].color, 0xF0E4E8F1u);
}
