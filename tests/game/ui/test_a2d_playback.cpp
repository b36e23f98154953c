// A2D playback: time, looping and the end event; key interpolation; how the
// root's placement and colour carry its children; painters as the channels'
// drawing; the clip rectangle.
#include "ui/ASprite.h"
#include "ui/CAnimation2D.h"
#include "ui/ISelfPainter.h"

#include "base/EventManager.h"
#include "shell/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Plays hand-built clips and checks what reaches the painters. A RecordingPainter in a clip's
// painter table stores the arguments of each Draw call, and the tests compare these with values
// worked out from the keys. The fixture's draw() first advances the clip by g_frame_dt and then
// paints, while drawCurrent() paints at whatever m_time the test has set. Event queue, frame time
// and sprite clip are global state, so the fixture sets or saves them before each test.
struct PainterCall
{
    float x, y, rotation, scaleX, scaleY;
    irr::u32 colour;
    int flags;
    irr::core::rect<int> clip;
};

class RecordingPainter : public ISelfPainter
{
public:
    void Draw(irr::core::CMatrix4<float>&, float x, float y, float rotation, float scaleX,
              float scaleY, int colour, int flags, irr::core::rect<int> clip) override
    {
        // The colour arrives as a signed int, so opaque white would be -1. The cast lets tests
        // compare it with hex values in the order alpha, red, green, blue.
        calls.push_back(
            {x, y, rotation, scaleX, scaleY, static_cast<irr::u32>(colour), flags, clip});
    }
    std::vector<PainterCall> calls;
};

// Painter 0 is the fixture's recorder, so a key made without further arguments is drawn and
// recorded; -1 makes a channel that paints nothing itself.
Anim2DKey key(float time, float x = 0.0f, float y = 0.0f, int painter = 0)
{
    Anim2DKey k;
    k.KeyTime = time;
    k.X = x;
    k.Y = y;
    k.ISelfPainterIndex = painter;
    return k;
}

void addKeys(Anim2DChanle& chanle, std::initializer_list<Anim2DKey> keys)
{
    // An initializer list hands out const elements, which cannot be moved from, so each key is
    // copied into its own allocation.
    for (const Anim2DKey& k : keys)
        chanle.Keys.push_back(std::make_unique<Anim2DKey>(k));
}

Anim2DChanle& addChild(CAnimation2D& clip, std::initializer_list<Anim2DKey> keys)
{
    clip.m_data->ChildChanles.push_back(std::make_unique<Anim2DChanle>());
    addKeys(*clip.m_data->ChildChanles.back(), keys);
    // The channel lives on the heap behind a unique_ptr, so this reference stays valid when
    // further children are added.
    return *clip.m_data->ChildChanles.back();
}

class A2DPlayback : public testing::Test
{
protected:
    void SetUp() override
    {
        EventManager::events_.clear();
        savedFrameDt = g_frame_dt;
        clip.m_data->TimeRange = 30.0f;
        // The table holds a plain pointer to a fixture member, and this entry becomes index 0, the
        // default of key().
        clip.m_painters.push_back(&painter);
        // Gives every test a known clip state, which some of them compare against after drawing.
        // TearDown does not restore it.
        ASprite::SetClip(irr::core::rect<irr::s32>(0, 0, 480, 320), false);
    }
    void TearDown() override
    {
        g_frame_dt = savedFrameDt;
        EventManager::events_.clear();
    }

    // Time does not move here, so repeated calls give the same picture until a test changes
    // m_time.
    void drawCurrent(irr::core::position2d<int> pos = {0, 0}, float alpha = 1.0f,
                     irr::core::rect<int> rect = {0, 0, 480, 320})
    {
        clip.DrawCurrFrame(nullptr, matrix, pos, alpha, 1.0f, 1.0f, 1.0f, rect);
    }
    // The clip advances before it paints: with one tick a draw, the first picture shows tick 1 and
    // not tick 0.
    void draw(irr::core::position2d<int> pos = {0, 0})
    {
        clip.Draw(nullptr, matrix, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    }

    CAnimation2D clip;
    RecordingPainter painter;
    irr::core::matrix4 matrix;
    float savedFrameDt = 0.0f;
};

TEST_F(A2DPlayback, ANonLoopingClipEndsAfterItsLengthAndPostsItsEndEventEveryDraw)
{
    clip.m_endEvent.type = EVENT_VALUE_CHANGED;
    clip.m_endEvent.x = 77;
    struct Rate
    {
        float frameMs;
        int drawsToEnd;
    };
    // The frame times of a fixed 0.0166667 s and 0.0333334 s step.
    for (const Rate rate : {Rate{16.6667f, 60}, Rate{33.3334f, 30}})
    {
        clip.m_time = 0.0f;
        EventManager::events_.clear();
        // Frame time is in milliseconds and a tick is a thirtieth of a second. 60 draws of 16.6667
        // ms make 1000.002 ms, just over 30 ticks, while 59 reach only about 29.5.
        g_frame_dt = rate.frameMs;
        for (int i = 1; i < rate.drawsToEnd; ++i)
            draw();
        EXPECT_FALSE(clip.IsAnimEnd()) << rate.frameMs;
        EXPECT_TRUE(EventManager::events_.empty());
        draw();
        EXPECT_TRUE(clip.IsAnimEnd()) << rate.frameMs;
        draw();
        draw();
        EXPECT_FLOAT_EQ(clip.m_time, 30.0f);
        // The draw that reaches the end posts the event, and the two draws after it post it again.
        // The time stays at 30 and does not run on.
        ASSERT_EQ(EventManager::events_.size(), 3u);
        EXPECT_EQ(EventManager::events_.back().x, 77);
    }
}

TEST_F(A2DPlayback, TimeWrapsWhenLoopingAndClampsWhenNot)
{
    g_frame_dt = 1000.0f / 30.0f; // one tick a draw
    struct Case
    {
        bool loop;
        float range, start, expected;
    };
    // Each draw adds one tick. 29.5 becomes 30.5 and wraps to 0.5; 88 becomes 89 and loses two
    // whole rounds to give 29. A looping clip of length 0 has to give 0, since a remainder by zero
    // would be no number.
    const Case cases[] = {
        {true, 30.0f, 29.5f, 0.5f},
        {true, 30.0f, 88.0f, 29.0f},
        {true, 0.0f, 5.0f, 0.0f},
        {false, 30.0f, 29.5f, 30.0f},
        {false, 0.0f, 0.0f, 0.0f},
        // A negative time is a delay: it counts up to 0 tick by tick.
        {false, 30.0f, -4.0f, -3.0f},
    };
    for (const Case& c : cases)
    {
        clip.m_data->IsLoop = c.loop;
        clip.m_data->TimeRange = c.range;
        clip.m_time = c.start;
        draw();
        EXPECT_NEAR(clip.m_time, c.expected, 1e-4) << c.loop << " " << c.range << " " << c.start;
        // A looping clip never counts as ended, and a clip of length 0 that does not loop is ended
        // at time 0.
        EXPECT_EQ(clip.IsAnimEnd(), !c.loop && c.expected >= c.range);
    }
    clip.m_data->IsLoop = false;
    clip.m_data->TimeRange = 12.0f;
    clip.ForceEnd();
    EXPECT_FLOAT_EQ(clip.m_time, 12.0f);
    EXPECT_TRUE(clip.IsAnimEnd());
}

TEST_F(A2DPlayback, KeysInterpolateAndTheFirstKeyOfASpanChoosesThePainter)
{
    RecordingPainter second;
    clip.m_painters.push_back(&second);
    Anim2DKey from = key(0.0f, 0.0f, 0.0f, 0);
    Anim2DKey to = key(10.0f, 20.0f, -40.0f, 1);
    to.RotZ = 30.0f;
    to.ScaleX = 3.0f;
    to.ColorA = 0.0f;
    to.ColorG = 0.0f;
    addKeys(*clip.m_data->RootChanle, {from, to});

    struct Case
    {
        float time, x, y, rotation, scaleX;
        irr::u32 colour;
    };
    // Halfway, alpha and green are 0.5, and 127.5 is cut down to 0x7F. At 7.5 they are 0.25, and
    // 63.75 becomes 0x3F. Red and blue stay at FF because both keys leave them at 1.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF},
        {5.0f, 10.0f, -20.0f, 15.0f, 2.0f, 0x7FFF7FFF},
        {7.5f, 15.0f, -30.0f, 22.5f, 2.5f, 0x3FFF3FFF},
    };
    for (const Case& c : cases)
    {
        painter.calls.clear();
        clip.m_time = c.time;
        drawCurrent({100, 50});
        ASSERT_EQ(painter.calls.size(), 1u) << c.time;
        const PainterCall& call = painter.calls[0];
        EXPECT_FLOAT_EQ(call.x, 100.0f + c.x);
        EXPECT_FLOAT_EQ(call.y, 50.0f + c.y);
        EXPECT_FLOAT_EQ(call.rotation, c.rotation);
        EXPECT_FLOAT_EQ(call.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(call.scaleY, 1.0f);
        EXPECT_EQ(call.colour, c.colour) << c.time;
        // 3 is the anchor value of a channel whose AnchorFlags nobody has changed, passed through
        // to the painter.
        EXPECT_EQ(call.flags, 3);
    }
    // At the second key the alpha has reached 0: nothing is drawn.
    clip.m_time = 10.0f;
    drawCurrent();
    EXPECT_TRUE(second.calls.empty());
    // The list is cleared at the start of each case above, so the one call still in it is the one
    // from time 7.5.
    EXPECT_EQ(painter.calls.size(), 1u);
}

TEST_F(A2DPlayback, TwoKeysAtOneInstantGiveTheLaterKeysValues)
{
    // The first span runs from 4 to 4. Taking a fraction of its zero length would divide by zero
    // and give NaN, which the check on y would catch.
    addKeys(*clip.m_data->RootChanle, {key(4.0f, 2.0f), key(4.0f, 9.0f), key(8.0f, 9.0f)});
    clip.m_time = 4.0f;
    drawCurrent();
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_FLOAT_EQ(painter.calls[0].x, 9.0f);
    EXPECT_FALSE(std::isnan(painter.calls[0].y));
    // Where an earlier span ends at that instant, the earlier span holds.
    CAnimation2D earlier;
    earlier.m_painters.push_back(&painter);
    // Here the span from 0 to 4 already contains time 4 and is found first, so its end value 2
    // wins over the 9 of the second key at that time.
    addKeys(*earlier.m_data->RootChanle, {key(0.0f, 1.0f), key(4.0f, 2.0f), key(4.0f, 9.0f)});
    earlier.m_time = 4.0f;
    irr::core::position2d<int> pos(0, 0);
    earlier.DrawCurrFrame(nullptr, matrix, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_FLOAT_EQ(painter.calls[1].x, 2.0f);
}

TEST_F(A2DPlayback, ChannelsHoldTheirLastKeyAndShowNothingBeforeTheirFirst)
{
    addKeys(*clip.m_data->RootChanle, {key(0.0f, 5.0f, 0.0f, -1), key(4.0f, 7.0f, 0.0f, 0)});
    Anim2DChanle& late = addChild(clip, {key(10.0f, 1.0f), key(20.0f, 3.0f)});
    late.AnchorFlags = 10;
    struct Case
    {
        float time;
        std::vector<float> xs;
    };
    // The child's x is added to the root's. At 15 it lies halfway from 1 to 3, so 7 + 2 gives 9;
    // at 25 it holds 3 and gives 10. The root is painted before the child.
    const Case cases[] = {
        {2.0f, {}},            // root without painter yet, child before its first key
        {15.0f, {7.0f, 9.0f}}, // root holds its last key; child halfway
        {25.0f, {7.0f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        painter.calls.clear();
        clip.m_time = c.time;
        drawCurrent();
        std::vector<float> xs;
        for (const PainterCall& call : painter.calls)
            xs.push_back(call.x);
        EXPECT_EQ(xs, c.xs) << c.time;
    }
    // The last call is the child's, so each channel passes its own anchor flags and not those of
    // the root.
    EXPECT_EQ(painter.calls.back().flags, 10);
}

TEST_F(A2DPlayback, AChildRidesOnTheRootsPlacementScaleAndColour)
{
    Anim2DKey root = key(0.0f, 0.0f, 0.0f, -1);
    root.RotZ = 90.0f;
    addKeys(*clip.m_data->RootChanle, {root});
    Anim2DKey child = key(0.0f, 10.0f, 0.0f, 0);
    child.RotZ = 15.0f;
    addKeys(addChild(clip, {child}), {});
    drawCurrent({100, 100});
    ASSERT_EQ(painter.calls.size(), 1u);
    // The root's quarter turn takes the child's offset (10, 0) to (0, -10), which is upwards on a
    // screen whose y grows downwards. The rotations add up to 105. The tolerance allows for a
    // cosine of 90 degrees that is not exactly 0 in floats.
    EXPECT_NEAR(painter.calls[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(painter.calls[0].y, 90.0f, 1e-4);
    EXPECT_FLOAT_EQ(painter.calls[0].rotation, 105.0f);

    // Scale and colour factors multiply; the owner's factors apply on top.
    CAnimation2D scaled;
    scaled.m_painters.push_back(&painter);
    Anim2DKey big = key(0.0f, 0.0f, 0.0f, -1);
    big.ScaleX = 2.0f;
    big.ScaleY = 3.0f;
    big.ColorA = 0.5f;
    big.ColorB = 0.5f;
    addKeys(*scaled.m_data->RootChanle, {big});
    Anim2DKey small = key(0.0f, 10.0f, 10.0f, 0);
    small.ScaleX = 0.5f;
    small.ColorB = 0.5f;
    addKeys(addChild(scaled, {small}), {});
    painter.calls.clear();
    irr::core::position2d<int> pos(0, 0);
    scaled.DrawCurrFrame(nullptr, matrix, pos, 1.0f, 0.5f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASSERT_EQ(painter.calls.size(), 1u);
    // The root's scale stretches the child's offset, 10 * 2 and 10 * 3, but the child's own scale
    // of 0.5 affects just its size: 2 * 0.5 is 1.
    EXPECT_FLOAT_EQ(painter.calls[0].x, 20.0f);
    EXPECT_FLOAT_EQ(painter.calls[0].y, 30.0f);
    EXPECT_FLOAT_EQ(painter.calls[0].scaleX, 1.0f);
    EXPECT_FLOAT_EQ(painter.calls[0].scaleY, 3.0f);
    // Alpha is the root's 0.5 and red the caller's 0.5, both 0x7F. Blue is 0.5 * 0.5 from root and
    // child, and 63.75 is cut to 0x3F.
    EXPECT_EQ(painter.calls[0].colour, 0x7F7FFF3Fu);
}

TEST_F(A2DPlayback, ColourFactorsAreClampedBeforeTheyBecomeBytes)
{
    Anim2DKey bright = key(0.0f);
    bright.ColorA = 1.0f;
    bright.ColorR = 2.5f;
    bright.ColorG = -1.0f;
    bright.ColorB = 1.2f;
    addKeys(*clip.m_data->RootChanle, {bright});
    drawCurrent();
    ASSERT_EQ(painter.calls.size(), 1u);
    // Red 2.5 and blue 1.2 are held at FF and green -1 at 00. Unclamped, 2.5 * 255 would be 637
    // and spill out of its byte into alpha.
    EXPECT_EQ(painter.calls[0].colour, 0xFFFF00FFu);
}

TEST_F(A2DPlayback, ARootWithoutAlphaHidesItsChildren)
{
    Anim2DKey hidden = key(0.0f, 0.0f, 0.0f, 0);
    hidden.ColorA = 0.0f;
    addKeys(*clip.m_data->RootChanle, {hidden});
    // This child is opaque by itself; it disappears because its alpha is multiplied by the root's
    // 0.
    addChild(clip, {key(0.0f)});
    drawCurrent();
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_FALSE(ASprite::Clip_Enable);

    // A child naming nothing of the tables is skipped.
    CAnimation2D empty;
    // This clip has no painters, so index 4 lies beyond the table and has to be checked before
    // use.
    addChild(empty, {key(0.0f, 0.0f, 0.0f, 4)});
    irr::core::position2d<int> pos(0, 0);
    empty.DrawCurrFrame(nullptr, matrix, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(A2DPlayback, TheClipRectangleReachesPaintersAndIsSwitchedOffAfterwards)
{
    addKeys(*clip.m_data->RootChanle, {key(0.0f)});
    const irr::core::rect<int> box(10, 20, 200, 100);
    drawCurrent({0, 0}, 1.0f, box);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0].clip, box);
    EXPECT_FALSE(ASprite::Clip_Enable);
    // After the draw the rectangle is back at the full 480 by 320 area as well as switched off, so
    // sprites drawn later are not cut to the box.
    EXPECT_EQ(ASprite::Global_Clip, irr::core::rect<irr::s32>(0, 0, 480, 320));

    // A draw with alpha 0 draws nothing and leaves the clip as it was.
    ASprite::SetClip(irr::core::rect<irr::s32>(5, 5, 50, 50), true);
    painter.calls.clear();
    drawCurrent({0, 0}, 0.0f, box);
    // Alpha 0 has to end the draw before the clip is touched; otherwise the enabled rectangle set
    // above would be replaced or switched off.
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_TRUE(ASprite::Clip_Enable);
    EXPECT_EQ(ASprite::Global_Clip, irr::core::rect<irr::s32>(5, 5, 50, 50));
    ASprite::SetClip(irr::core::rect<irr::s32>(0, 0, 480, 320), false);
}

TEST_F(A2DPlayback, AnEndedClipDrawsItsChainedClipInstead)
{
    g_frame_dt = 1000.0f / 30.0f;
    addKeys(*clip.m_data->RootChanle, {key(0.0f, 1.0f)});
    CAnimation2D next;
    next.m_data->TimeRange = 10.0f;
    next.m_painters.push_back(&painter);
    addKeys(*next.m_data->RootChanle, {key(0.0f, 2.0f), key(10.0f, 12.0f)});
    clip.m_nextAnim = &next;

    clip.ForceEnd();
    draw();
    draw();
    ASSERT_EQ(painter.calls.size(), 2u);
    // The chained clip moves on by one tick before each picture, and its x runs from 2 to 12 over
    // 10 ticks, giving 3 and then 4. The ended clip's own x of 1 does not appear.
    EXPECT_FLOAT_EQ(painter.calls[0].x, 3.0f);
    EXPECT_FLOAT_EQ(painter.calls[1].x, 4.0f);

    // A ring of ended clips draws nothing rather than recursing without end.
    next.m_nextAnim = &clip;
    // With both clips ended and pointing at each other, following the chain never reaches one that
    // can play, so the search has to stop by itself.
    next.ForceEnd();
    painter.calls.clear();
    draw();
    EXPECT_TRUE(painter.calls.empty());
}

} // namespace
