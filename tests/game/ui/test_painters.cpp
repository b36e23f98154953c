// Painters: the placement every painter builds, what each draws from its
// widget, and the arithmetic of the bars, the scroll thumb and the wheel.
#include "LogCapture.h"
#include "SpriteDrawDevice.h"

#include "shell/Game.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/SheetIds.h"
#include "ui/Slide.h"
#include "ui/SlidePainters.h"
#include "ui/UIAnimator.h"
#include "ui/VScroll.h"
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Carries a point of the z = 0 plane through the matrix. transformVect changes its argument in
// place, so the local copy is what comes back.
irr::core::vector3df apply(const irr::core::matrix4& m, float x, float y)
{
    irr::core::vector3df point(x, y, 0.0f);
    m.transformVect(point);
    return point;
}

// One tick of 1/30 s a frame while the test runs.
struct TickFrames
{
    // The frame time is a global that other tests read too, so the old value is put back on
    // destruction. 1000 / 30 ms makes each drawn frame advance the painters by one tick.
    TickFrames() : saved(g_frame_dt) { g_frame_dt = 1000.0f / 30.0f; }
    ~TickFrames() { g_frame_dt = saved; }
    float saved;
};

std::size_t count(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

TEST(PlacementMatrix, PlacesTurnsAndScalesAroundTheChannelsPoint)
{
    const irr::core::matrix4 identity;
    // Each case maps one local point. Scaling comes before turning: in the last case (10, 0)
    // becomes (20, 0), a turn by 90 degrees makes it (0, 20), and the placement brings it to (100,
    // -20). Turning first would leave the X scale without effect and give -30.
    struct Case
    {
        const char* what;
        float rotation, scaleX, scaleY;
        float localX, localY;
        float worldX, worldY;
    };
    // The channel's point (100, 40) lies at (100, -40) of the 2D pass.
    for (const Case& c :
         {Case{"origin", 0, 1, 1, 0, 0, 100, -40}, Case{"plain", 0, 1, 1, 10, 0, 110, -40},
          Case{"twice as wide", 0, 2, 1, 10, 0, 120, -40}, Case{"taller", 0, 1, 3, 0, 5, 100, -25},
          Case{"turned", 90, 1, 1, 10, 0, 100, -30},
          Case{"turned and scaled", 90, 2, 1, 10, 0, 100, -20}})
    {
        SCOPED_TRACE(c.what);
        const irr::core::matrix4 placed =
            placementMatrix(identity, 100, 40, c.rotation, c.scaleX, c.scaleY);
        const irr::core::vector3df at = apply(placed, c.localX, c.localY);
        EXPECT_NEAR(at.X, c.worldX, 1e-4f);
        EXPECT_NEAR(at.Y, c.worldY, 1e-4f);
    }
    // The owner's matrix applies last.
    irr::core::matrix4 owner;
    // The placed origin (100, -40) is moved on by the owner's (5, 7), which gives (105, -33).
    owner.setTranslation({5.0f, 7.0f, 0.0f});
    const irr::core::vector3df at = apply(placementMatrix(owner, 100, 40, 0, 1, 1), 0, 0);
    EXPECT_FLOAT_EQ(at.X, 105.0f);
    EXPECT_FLOAT_EQ(at.Y, -33.0f);
}

TEST(LocalMatrixPainter, HandsTheChannelsPlacementAndColourToItsAnimator)
{
    UIPanelAnimator carried;
    UI_WidgetAnimator_SetLocalMat_Painter painter;
    irr::core::matrix4 m;
    painter.Draw(m, 1, 2, 0, 1, 1, -1, 0, {0, 0, 480, 320}); // no animator: nothing happens

    painter.m_animator = &carried;
    // The colour is packed as alpha, red, green, blue from the top byte down: 00, FF, 80 and 40
    // become 0, 1, 128/255 and 64/255. A zero alpha has to arrive as zero and not be taken for a
    // missing colour.
    painter.Draw(m, 1, 2, 0, 1, 1, 0x00FF8040, 0, {0, 0, 480, 320});
    EXPECT_EQ(carried.m_localColor.alpha, 0.0f);
    EXPECT_EQ(carried.m_localColor.red, 1.0f);
    EXPECT_FLOAT_EQ(carried.m_localColor.green, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(carried.m_localColor.blue, 64.0f / 255.0f);

    // Carried by a clip whose channel fades in.
    CAnimation2D clip;
    // The two keys lie at times 0 and 10 with alpha 0 and 1, so the alpha between them is the time
    // divided by ten.
    clip.m_data->TimeRange = 10.0f;
    for (const float alpha : {0.0f, 1.0f})
    {
        auto key = std::make_unique<Anim2DKey>();
        key->KeyTime = alpha * 10.0f;
        key->X = 30.0f;
        key->Y = 20.0f;
        key->ColorA = alpha;
        key->ColorG = 0.5f;
        // Index 0 leads to the first entry of the clip's m_painters, which is the painter pushed
        // below.
        key->ISelfPainterIndex = 0;
        clip.m_data->RootChanle->Keys.push_back(std::move(key));
    }
    clip.m_painters.push_back(&painter);
    irr::core::position2d<int> pos(100, 100);
    struct Case
    {
        float time;
        float alpha;
    };
    // Colours pass through whole bytes and are cut, not rounded: at time 1 the alpha 0.1 * 255 =
    // 25.5 becomes 25, at time 5 it is 127.5 and becomes 127. The constant green of 0.5 ends at
    // 127 the same way.
    for (const Case& c : {Case{1, 25.0f / 255.0f}, Case{5, 127.0f / 255.0f}, Case{10, 1}})
    {
        SCOPED_TRACE(c.time);
        clip.m_time = c.time;
        clip.DrawCurrFrame(nullptr, m, pos, 1, 1, 1, 1, {0, 0, 480, 320});
        EXPECT_FLOAT_EQ(carried.m_localColor.alpha, c.alpha);
        EXPECT_FLOAT_EQ(carried.m_localColor.red, 1.0f);
        EXPECT_FLOAT_EQ(carried.m_localColor.green, 127.0f / 255.0f);
    }
    // The clip's position (100, 100) and the key's (30, 20) add up to (130, 120), and y changes
    // sign in the 2D pass.
    const irr::core::vector3df at = apply(carried.m_localMatrix, 0, 0);
    EXPECT_FLOAT_EQ(at.X, 130.0f);
    EXPECT_FLOAT_EQ(at.Y, -120.0f);
}

TEST(TextPainter, DrawsTheWidgetsTextFromTheChannelsPoint)
{
    SpriteDrawDevice device;
    device.writeStrip("bigblue.bsprite", 2, 8);
    ui::DynamicText score("score", {0, 0});
    score.m_text = {'1', '5'};
    DynamicTextPainter painter;
    painter.m_font = font::kBigBlue;
    irr::core::matrix4 m;
    painter.Draw(m, 100, 40, 0, 2, 1, -1, 0, {0, 0, 480, 320}); // no widget: nothing

    painter.m_widget = &score;
    ASprite* sprite = ASpriteFontManager::getInstance()[font::kBigBlue]->getSprite();
    ASSERT_NE(sprite, nullptr);
    // Draws the text at a point and reads the global world matrix right after the draw, while it
    // still holds the last glyph's placement. Returns where that glyph's origin lands.
    const auto lastGlyphAt = [&](float x, float y)
    {
        irr::core::matrix4 composed;
        device.pass(
            [&]
            {
                painter.Draw(m, x, y, 0, 1, 1, -1, 0, {0, 0, 480, 320});
                composed = ASprite::Global_WorldMatrix;
            });
        return apply(composed, 0, 0);
    };
    // Drawn from the channel's point: the same text drawn from (0, 0) lies
    // that far away...
    const irr::core::vector3df plain = lastGlyphAt(0, 0);
    const irr::core::vector3df placed = lastGlyphAt(100, 40);
    // The expected shift is worked out from the world matrix with and without the placement.
    // Comparing differences cancels the last glyph's own offset inside the text, which this test
    // does not need to know.
    irr::core::matrix4 moved = ASprite::worldMatix;
    moved *= placementMatrix(m, 100, 40, 0, 1, 1);
    EXPECT_TRUE(
        (placed - plain).equals(apply(moved, 0, 0) - apply(ASprite::worldMatix, 0, 0), 0.01f));
    // ...and the shared font is left as it was, so that a later screen-space
    // string drawn with it is not carried off by this placement.
    EXPECT_TRUE(sprite->getLocalMatrix().isIdentity());
    // The same index names the font in one manager and its sprite in the other. Both are shared
    // between tests, so both entries have to go.
    ASpriteFontManager::getInstance().UnloadASpriteFont(font::kBigBlue);
    ASpriteManager::getInstance().UnloadASprite(font::kBigBlue);
}

TEST(TextPainter, AFontThatDoesNotLoadDrawsNothingAndSaysSoOnce)
{
    SpriteDrawDevice device;
    LogCapture log;
    ui::DynamicText score("score", {0, 0});
    score.m_text = {'7'};
    DynamicTextPainter painter;
    painter.m_font = font::kSmallBlue; // no such file in the folder
    painter.m_widget = &score;
    irr::core::matrix4 m;
    // Several frames are needed here: each must draw nothing, while the complaint may appear only
    // in one of them.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(device.pass(
                              [&] {
                                  painter.Draw(m, 0, 0, 0, 1, 1, -1, 0, {0, 0, 480, 320});
                              })
                        .empty());
    std::size_t reports = 0;
    // Counts only the lines of the text painter itself, so that messages from the font or sprite
    // loading do not upset the total.
    for (const LogCapture::Line& line : log.lines)
        reports += line.text.find("text painter") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1u);
    ASpriteFontManager::getInstance().UnloadASpriteFont(font::kSmallBlue);
}

TEST(AnimPainterPlays, CountedPlaysStopAfterTheLastStep)
{
    TickFrames ticks;
    SpriteDrawDevice device;
    // Frames 0 to 2, one step each, one tick a step.
    writers::SpriteDescription sprite;
    // Three modules of 4 pixels in a texture 16 wide. Module i is shown by frame i and frame i by
    // step i, so the steps appear as u 0.00, 0.25 and 0.50, and 0.50 marks the last one.
    sprite.modules = {{0, 0, 4, 4, 0}, {4, 0, 4, 4, 0}, {8, 0, 4, 4, 0}};
    sprite.frames.resize(3);
    writers::SpriteAnimation animation;
    for (std::uint16_t i = 0; i < 3; ++i)
    {
        sprite.frames[i].pieces = {{i, 0, 0, 0}};
        animation.steps.push_back({i, 0, 0, 0, 0});
    }
    sprite.animations = {animation};
    device.writeSprite("vpad.bsprite", sprite, {16, 4, std::vector<std::uint32_t>(64, 0xFFFFFFFF)});
    AnimPainter painter;
    painter.m_sprite = sheet::kVpad;
    irr::core::matrix4 m;
    auto draw = [&] { painter.Draw(m, 50, 50, 0, 1, 1, -1, 0, {0, 0, 480, 320}); };
    EXPECT_TRUE(device.pass(draw).empty()) << "a sprite that is not loaded draws nothing";
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kVpad), nullptr);
    EXPECT_TRUE(device.pass(draw).empty()) << "no plays left";

    // Two plays of three steps fit well inside the twelve frames below, so blank frames must
    // follow at the end.
    painter.m_loops = 2;
    std::vector<std::string> shown;
    for (int frame = 0; frame < 12; ++frame)
    {
        const std::vector<std::string> drawn = device.pass(draw);
        // A frame that draws nothing is noted as "-", which keeps one entry per frame and makes
        // the point where playing stops searchable.
        shown.push_back(drawn.empty() ? "-" : drawn.front());
    }
    EXPECT_EQ(painter.m_loops, 0);
    EXPECT_EQ(count(shown, "sprite u 0.50"), 2u) << "the last step shows once in each play";
    const auto firstBlank = std::find(shown.begin(), shown.end(), "-");
    ASSERT_NE(firstBlank, shown.end());
    // The last thing seen before the first blank is the final step, so the second play is not cut
    // off early.
    EXPECT_EQ(*(firstBlank - 1), "sprite u 0.50");
    // Everything from the first blank onwards is blank too: once the plays are used up, the
    // painter does not start again by itself.
    EXPECT_EQ(std::count(firstBlank, shown.end(), "-"), shown.end() - firstBlank);

    // The count is already at 0 here, so the flag has to work without any plays left. Nine frames
    // cover the three steps several times over.
    painter.m_loopForever = true;
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_FALSE(device.pass(draw).empty()) << "looping forever never stops";
    ASpriteManager::getInstance().UnloadASprite(sheet::kVpad);
}

// The bar sprite: frames 0 to 65, two pixels each.
struct BarSprites
{
    // The checks are EXPECT because the fatal ASSERT macros return from the function and cannot be
    // used in a constructor.
    BarSprites()
    {
        device.writeStrip("interface_1.bsprite", 66, 2);
        device.writeStrip("Ingame_interface.bsprite", 24, 4);
        EXPECT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kInterface1), nullptr);
        EXPECT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kIngameInterface), nullptr);
    }
    // The body runs before the members are destroyed, so the device is still there while the
    // sprites are unloaded and take their textures out of its driver.
    ~BarSprites()
    {
        ASpriteManager::getInstance().UnloadASprite(sheet::kInterface1);
        ASpriteManager::getInstance().UnloadASprite(sheet::kIngameInterface);
    }
    TickFrames ticks;
    SpriteDrawDevice device;
    irr::core::matrix4 m;
};

TEST(SlideBar, GrowsToItsValueOverItsDuration)
{
    BarSprites bars;
    ui::Slide slide("power", {0, 0}, {110, 10});
    slide.SetValue(50.0f);
    SlidePainter painter(&slide);
    // The growth is counted in ticks. At one tick a frame the twenty frames below outlast it, so
    // the last of them shows the bar fully grown.
    EXPECT_EQ(painter.m_duration, 15.0f);
    std::vector<std::size_t> quads;
    for (int frame = 0; frame < 20; ++frame)
        quads.push_back(
            bars.device.pass(
                           [&] {
                               painter.Draw(bars.m, 0, 0, 0, 1, 1, -1, 0, {0, 0, 480, 320});
                           })
                .size());
    // The first frame shows only the empty bar; then the fill (drawn twice,
    // on each side of its edge) is on it.
    EXPECT_EQ(quads.front(), 1u);
    // One quad for the empty bar and two for the fill.
    EXPECT_EQ(quads.back(), 3u);
    // Time stops at the duration even though five more frames were drawn. The value 50 then fills
    // half of the bar.
    EXPECT_FLOAT_EQ(painter.m_time, 15.0f);
    EXPECT_FLOAT_EQ(painter.fillFraction(), 0.5f);
    // The edge is given in screen units after placement. Half of the 110-wide bar is 55; at twice
    // the width and placed at 100 it is 100 + 2 * 55 = 210.
    EXPECT_EQ(SlidePainter::fillEdge(placementMatrix(bars.m, 0, 0, 0, 1, 1), 0.5f), 55);
    EXPECT_EQ(SlidePainter::fillEdge(placementMatrix(bars.m, 100, 0, 0, 2, 1), 0.5f), 210);

    // With a measured frame rate the growth follows it: 30 / 60 a frame.
    bars.device.drawLog->fps = 60;
    painter.m_time = 0.0f;
    painter.advance();
    EXPECT_FLOAT_EQ(painter.m_time, 0.5f);
}

TEST(SlideBar, ValuesOutsideTheBoundsAndEqualBoundsStayInTheBar)
{
    ui::Slide slide("power", {0, 0}, {110, 10});
    SlidePainter painter(&slide);
    // Puts the growth at its end, so the cases below see the value's share alone.
    painter.m_time = painter.m_duration;
    struct Case
    {
        float min, max, value, fraction;
    };
    // Values beyond a bound are held at the bar's ends. Equal bounds give 0 instead of dividing by
    // the zero range, and reversed bounds still work: 25 between 50 and 0 is (25 - 50) / (0 - 50)
    // = 0.5.
    for (const Case& c : {Case{0, 100, 100, 1}, Case{0, 100, 150, 1}, Case{0, 100, -5, 0},
                          Case{20, 20, 20, 0}, Case{50, 0, 25, 0.5f}})
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        slide.m_min = c.min;
        slide.m_max = c.max;
        slide.SetValue(c.value);
        EXPECT_FLOAT_EQ(painter.fillFraction(), c.fraction);
    }
    // Half of the duration and a share of 150 / 100 give 0.5 * 1.5 = 0.75. Capping the share at 1
    // before scaling would give 0.5.
    painter.m_time = 7.5f;
    slide.m_min = 0;
    slide.m_max = 100;
    slide.SetValue(150);
    EXPECT_FLOAT_EQ(painter.fillFraction(), 0.75f) << "the growth scales the share, then caps";
}

TEST(SlideBar, EqualBoundsDrawAnEmptyBar)
{
    BarSprites bars;
    ui::Slide slide("power", {0, 0}, {110, 10});
    slide.m_min = slide.m_max = 10.0f;
    SlidePainter painter(&slide);
    // The growth is complete, so only the equal bounds can be the reason that no fill appears.
    painter.m_time = 15.0f;
    const std::vector<std::string> drawn = bars.device.pass(
        [&] {
            painter.Draw(bars.m, 0, 0, 0, 1, 1, -1, 0, {0, 0, 480, 320});
        });
    // The strip is 66 * 2 = 132 pixels wide and its texture is padded to 256, so frame 64 starts
    // at 128 / 256 = 0.50.
    EXPECT_EQ(drawn, (std::vector<std::string>{"sprite u 0.50"})); // frame 64 only
}

TEST(AdjustableSlideBar, TheKnobTravelsAcrossTheBar)
{
    ui::AdjustableSlide slide("volume", {0, 0}, {120, 20});
    AdjustableSlidePainter painter(&slide);
    struct Case
    {
        float min, max, value, knob;
    };
    // The knob's centre travels 104 units, from -52 to 52: the offset is the share times 104 minus
    // 52, so 50 of 100 gives 0. Values past the bounds stop at the ends, and equal bounds park the
    // knob at the left end.
    for (const Case& c : {Case{0, 100, 0, -52}, Case{0, 100, 50, 0}, Case{0, 100, 100, 52},
                          Case{0, 100, 250, 52}, Case{0, 100, -1, -52}, Case{30, 30, 30, -52}})
    {
        SCOPED_TRACE(c.value);
        slide.m_min = c.min;
        slide.m_max = c.max;
        slide.m_value = c.value;
        EXPECT_FLOAT_EQ(painter.knobOffset(), c.knob);
    }
}

TEST(AdjustableSlideBar, InactiveFramesForADisabledSliderOrParent)
{
    BarSprites bars;
    ui::Panel options("options", {0, 0}, {480, 320});
    // Made with new and handed to the panel, since a slider's look also depends on its parent and
    // it needs a real one here.
    auto* slide = new ui::AdjustableSlide("volume", {0, 0}, {120, 20});
    options.addChild(slide);
    AdjustableSlidePainter painter(slide);
    auto drawn = [&] {
        return bars.device.pass(
            [&] {
                painter.Draw(bars.m, 0, 0, 0, 1, 1, -1, 0, {0, 0, 480, 320});
            });
    };
    // Frames of 4 pixels in a 128-pixel texture: 23 and 21 active, 22 and 20 not.
    const std::vector<std::string> active{"sprite u 0.72", "sprite u 0.66"};
    const std::vector<std::string> inactive{"sprite u 0.69", "sprite u 0.62"};
    EXPECT_EQ(drawn(), active);
    slide->m_enabled = false;
    EXPECT_EQ(drawn(), inactive);
    slide->m_enabled = true;
    options.m_enabled = false;
    EXPECT_EQ(drawn(), inactive);

    painter.m_activeWhileTouched = 1;
    EXPECT_EQ(drawn(), inactive) << "untouched";
    // The parent is still disabled at this point, so with m_activeWhileTouched set a touched
    // slider shows its active frames in spite of that.
    slide->m_state = 2;
    EXPECT_EQ(drawn(), active);
}

TEST(ScrollBar, TheThumbRunsTheTrackAndEqualBoundsDrawNothing)
{
    BarSprites bars;
    ui::VScroll scroll("scroll", {0, 0}, {10, 128});
    VScrollPainter painter(&scroll);
    struct Case
    {
        float value, thumb;
    };
    // The thumb travels 92 units, from -46 to 46, over the values 0 to 10. A value of 2.5 is a
    // quarter of the way: 0.25 * 92 - 46 = -23.
    for (const Case& c : {Case{0, -46}, Case{10, 46}, Case{5, 0}, Case{2.5f, -23}})
    {
        SCOPED_TRACE(c.value);
        // Set without the step so that 2.5 reaches the painter exactly as given.
        scroll.SetValueWithoutStep(c.value);
        EXPECT_FLOAT_EQ(painter.thumbOffset(), c.thumb);
    }
    auto drawn = [&] {
        return bars.device.pass(
            [&] {
                painter.Draw(bars.m, 0, 0, 0, 1, 1, -1, 0, {0, 0, 480, 320});
            });
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"sprite u 0.22", "sprite u 0.25"}));
    // With the maximum equal to the minimum there is nothing to scroll, so the track disappears
    // together with the thumb.
    scroll.SetMax(0.0f);
    EXPECT_TRUE(drawn().empty());
}

// A wheel of ten items, at rest on item 0, with a frame for every layer.
struct WheelFixture
{
    // The painter keeps a pointer to the wheel. The wheel is declared first, so it exists before
    // the painter and is destroyed after it.
    WheelFixture() : painter(&wheel)
    {
        // The number of items follows from the step: 360 / 36 = 10.
        wheel.m_step = 36.0f;
        wheel.SetValue(0.0f);
    }
    ui::WheelChoice wheel{"players", {0, 60}, {480, 200}};
    WheelChoicePainter painter;
};

TEST(WheelRing, ItemsAreProjectedBackToFront)
{
    WheelFixture f;
    const std::vector<WheelChoicePainter::Placement> items = f.painter.layout();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front().index, 5) << "the item opposite the front is drawn first";
    EXPECT_EQ(items.back().index, 0) << "the current item is drawn last";
    // Items come in pairs at equal height, such as 1 and 9 at 36 degrees on either side of the
    // front. Rounding may put either of them a little higher, hence the tolerance.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1].y, items[i].y + 1e-3f) << "farther items sit higher";
    EXPECT_NEAR(items.back().x, 0.0f, 1e-3f);
    EXPECT_NEAR(items.back().y, 0.168406f * 150.0f - 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(items.back().scale, 1.0f);
    EXPECT_NEAR(items.front().y, -0.168406f * 150.0f - 10.0f, 1e-3f);
    // The scale shrinks with distance, from 1 at the front to 127.5 / 427.5, about 0.298, for the
    // item opposite.
    EXPECT_NEAR(items.front().scale, 127.5f / 427.5f, 1e-5f);
    // Half of the opacity is fixed and half follows the scale: (0.5 + 0.5 * 0.298) * 255 is about
    // 165.5, which is cut to 165.
    EXPECT_EQ(items.front().alpha, static_cast<int>((0.5f + 0.5f * 127.5f / 427.5f) * 255.0f));
    // Item 1 waits on the right: a drag to the left brings it to the front.
    for (const auto& item : items)
    {
        if (item.index == 1)
        {
            EXPECT_GT(item.x, 0.0f);
        }
    }
}

TEST(WheelRing, OnlyAnItemAtTheFrontIsOpaque)
{
    WheelFixture f;
    struct Case
    {
        float angle;
        int opaque;
    };
    // An item counts as being at the front up to some angle between 3.5 and 3.7 degrees. At 18 the
    // two nearest items are equally far off and neither is opaque; at 36 the next one has arrived.
    // 356.5 is 3.5 short of a full turn, so the distance has to be measured across the wrap.
    for (const Case& c :
         {Case{0, 1}, Case{3.5f, 1}, Case{3.7f, 0}, Case{18, 0}, Case{36, 1}, Case{356.5f, 1}})
    {
        SCOPED_TRACE(c.angle);
        f.wheel.SetValueWithoutStep(c.angle);
        int opaque = 0;
        for (const auto& item : f.painter.layout())
            opaque += item.alpha == 255 ? 1 : 0;
        EXPECT_EQ(opaque, c.opaque);
    }
    // The step divides the full turn into items, so zero has to be caught before that division.
    f.wheel.m_step = 0.0f;
    EXPECT_TRUE(f.painter.layout().empty()) << "a ring without a step has no items";
}

TEST(WheelRing, TheFrontOverlayPulsesOnlyWhileTheWheelIsLeftAlone)
{
    TickFrames ticks;
    WheelFixture f;
    // Fifteen ticks run past the period of twelve, so the time must wrap to 15 - 12 = 3.
    for (int frame = 0; frame < 15; ++frame)
        f.painter.advancePulse();
    EXPECT_NEAR(f.painter.m_pulseTime, 3.0f, 1e-4f) << "12-tick period";
    // The pulse swings by 0.025 around 1. It is at its largest a quarter into the period, at tick
    // 3, and at its smallest three quarters in, at tick 9.
    EXPECT_NEAR(f.painter.pulse(), 1.025f, 1e-5f);
    f.painter.m_pulseTime = 9.0f;
    EXPECT_NEAR(f.painter.pulse(), 0.975f, 1e-5f);
    // The pulse time is still 9, where the overlay would be smallest. A held wheel must return
    // exactly 1 regardless of that time.
    f.wheel.m_state = 2;
    EXPECT_EQ(f.painter.pulse(), 1.0f);
}

TEST(WheelRing, ItemsWithoutEntriesDrawNothingForThatLayer)
{
    TickFrames ticks;
    SpriteDrawDevice device;
    device.writeStrip("selection_1.bsprite", 4, 4);
    constexpr int kFrames = 17;
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(kFrames), nullptr);
    WheelFixture f;
    f.painter.m_frameSprite = kFrames;
    // Frames under side items 1 and 2 only, an overlay for the current item,
    // a table entry of -1 for item 3.
    f.painter.m_frames = {0, 1, 2, -1};
    f.painter.m_currentOverlayFrames = {3};
    irr::core::matrix4 m;
    const std::vector<std::string> drawn = device.pass(
        [&] {
            f.painter.Draw(m, 240, 160, 0, 1, 1, -1, 0, {0, 0, 480, 320});
        });
    // The strip's four frames start at u 0.00, 0.25, 0.50 and 0.75. Item 2 is farther back, so its
    // frame goes out before item 1's, and the current item's overlay comes last. Entry 0 never
    // shows because item 0 is the current one and takes no side frame.
    EXPECT_EQ(drawn, (std::vector<std::string>{"sprite u 0.50", "sprite u 0.25", "sprite u 0.75"}));
    ASpriteManager::getInstance().UnloadASprite(kFrames);

    // Without a wheel there is no layout to ask for. The call only has to return.
    f.painter.m_wheel = nullptr;
    f.painter.Draw(m, 240, 160, 0, 1, 1, -1, 0, {0, 0, 480, 320});
}

} // namespace
