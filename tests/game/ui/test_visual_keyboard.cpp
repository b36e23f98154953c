// The on-screen controls: where a touch lands, how pad, swipes and taps turn
// into keys and into the local player's input frame by frame, under each
// control scheme.
#include "ControlsFixture.h"

namespace
{

using controlstest::bundleLayout;
using controlstest::Controls;
using controlstest::installLayout;
using controlstest::touch;
using VK = VisualKeyboard;

// The triangle holds a point when its distances from the corner along both axes add up to no more
// than the leg: (270, 60) is 30 right and 30 up of (240, 90), exactly 60, while (270, 59) makes 61
// and misses.
TEST_F(Controls, HitTestTakesTheFirstAreaHoldingThePointEdgesIncluded)
{
    struct Case
    {
        int handType, x, y, id;
    };
    const Case cases[] = {
        // Rectangles: all four edges are inside.
        {0, 0, 160, VK::AREA_PAD},
        {0, 220, 320, VK::AREA_PAD},
        {0, 221, 200, -1},
        {0, 65, 159, -1},
        {0, 240, 90, VK::AREA_STROKE},
        {0, 480, 320, VK::AREA_STROKE},
        {0, 440, 0, VK::AREA_BUTTON},
        {0, 480, 40, VK::AREA_BUTTON},
        {0, 479, 41, -1},
        // Hand type 0, leg +60 at (240, 90): right and upward.
        {0, 270, 60, VK::AREA_STROKE},
        {0, 300, 90, VK::AREA_STROKE},
        {0, 270, 59, -1},
        {0, 239, 80, -1},
        // Hand type 1 mirrors the pad and stroke area; leg -60: left and upward.
        {1, 415, 245, VK::AREA_PAD},
        {1, 100, 200, VK::AREA_STROKE},
        {1, 210, 60, VK::AREA_STROKE},
        {1, 210, 59, -1},
        {1, 241, 80, -1},
        {1, 460, 20, VK::AREA_BUTTON},
    };
    for (const Case& c : cases)
    {
        // hitTest reads the global hand type at each call, so no new layout is needed between
        // cases.
        Environment::HandType = c.handType;
        EXPECT_EQ(kb.hitTest({c.x, c.y}), c.id) << c.handType << ": " << c.x << "," << c.y;
    }
}

TEST_F(Controls, TrianglesPointByHandTypeAndTheSignOfTheLeg)
{
    struct Case
    {
        int handType;
        double leg;
        int x, y;
        bool inside;
    };
    // A positive leg points right and a negative one left. Hand type 0 then goes up for a positive
    // leg and down for a negative one; hand type 1 does the reverse. With hand type 1 and leg 20,
    // (115, 106) is 15 + 6 = 21 away and misses. A leg of 0 leaves only the corner point itself.
    const Case cases[] = {
        {0, 20, 110, 90, true},   {0, 20, 100, 80, true},    {0, 20, 111, 90, false},
        {0, 20, 90, 100, false},  {0, -20, 90, 110, true},   {0, -20, 100, 100, true},
        {0, -20, 110, 90, false}, {1, 20, 110, 110, true},   {1, 20, 110, 90, false},
        {1, 20, 115, 106, false}, {1, -20, 90, 90, true},    {1, 0, 100, 100, true},
        {1, 0, 101, 100, false},  {1, -20, 110, 110, false},
    };
    for (const Case& c : cases)
    {
        // Both rects are equal, so the hand type changes nothing but the triangle's direction. The
        // empty third record must be passed over as well, since the full-screen rectangle with id
        // 8 comes after it.
        controlstest::installLayout({{{"shape", {1}},
                                      {"rect0", {100, 100, c.leg, 0}},
                                      {"rect1", {100, 100, c.leg, 0}},
                                      {"id", {7}}},
                                     {{"shape", {2}},
                                      {"rect0", {0, 0, 480, 320}},
                                      {"rect1", {0, 0, 480, 320}},
                                      {"id", {9}}},
                                     {},
                                     {{"shape", {0}},
                                      {"rect0", {0, 0, 480, 320}},
                                      {"rect1", {0, 0, 480, 320}},
                                      {"id", {8}}}});
        Environment::HandType = c.handType;
        // Shape 2 is never hit; the later rectangle takes what the triangle leaves.
        EXPECT_EQ(kb.hitTest({c.x, c.y}), c.inside ? 7 : 8)
            << c.handType << " leg " << c.leg << ": " << c.x << "," << c.y;
    }
}

TEST_F(Controls, DirectionsQuantiseToNineSectors)
{
    struct Case
    {
        float x, y;
        int sector;
    };
    // Positive y is up. The sector edges lie near slopes 0.4 and 2.36 but are not mirror images:
    // at slope 0.4 only the upper left counts as diagonal, and at 2.36 the upper right and lower
    // left are still diagonal while the other two are already vertical. Rounding the limits would
    // move these cases.
    const Case cases[] = {
        {0, 0, 4},       {0, 1, 1},      {0, -1, 7},     {1, 0, 5},       {-1, 0, 3},
        {1, 0.4f, 5},    {1, 0.41f, 2},  {1, 2.36f, 2},  {1, 2.37f, 1},   {1, -0.4f, 5},
        {1, -0.41f, 8},  {1, -2.35f, 8}, {1, -2.36f, 7}, {-1, 2.36f, 1},  {-1, 2.35f, 0},
        {-1, 0.4f, 0},   {-1, 0.39f, 3}, {-1, -0.4f, 3}, {-1, -0.41f, 6}, {-1, -2.36f, 6},
        {-1, -2.37f, 7},
    };
    // Indexed by sector, row by row from the upper left, with 4 as standstill. Diagonals keep both
    // parts at 1 and are not scaled to unit length.
    const float grid[9][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0}, {0, 0},
                              {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
    for (const Case& c : cases)
    {
        irr::core::vector2df v(c.x, c.y);
        // Overwrites v with the grid direction and stores the sector in m_directionSector.
        kb.adjustDirection(v);
        EXPECT_EQ(kb.m_directionSector, c.sector) << c.x << "," << c.y;
        EXPECT_EQ(v, irr::core::vector2df(grid[c.sector][0], grid[c.sector][1]));
    }
}

TEST_F(Controls, SwipesClassifyByLengthAndDirectionTowardTheHand)
{
    struct Case
    {
        int handType, dx, dy;
        irr::u32 key;
    };
    // Screen y grows downward, so a negative dy is a swipe up. A length of 14 is too short for
    // anything but a plain stroke, and 15 is enough. A lob must go further up than sideways, so
    // (29, -30) is one and (30, -30) is not. A slice needs more sideways than vertical travel, to
    // the left for hand type 0 and to the right for 1.
    const Case cases[] = {
        {0, 10, -10, VK::KEY_STROKE}, {0, 0, -14, VK::KEY_STROKE},  {0, 0, -15, VK::KEY_LOB},
        {0, 29, -30, VK::KEY_LOB},    {0, 30, -30, VK::KEY_STROKE}, {0, 0, 30, VK::KEY_STROKE},
        {0, -20, 0, VK::KEY_SLICE},   {0, -20, 19, VK::KEY_SLICE},  {0, -20, 20, VK::KEY_STROKE},
        {0, 20, 0, VK::KEY_STROKE},   {1, 20, 0, VK::KEY_SLICE},    {1, -20, 0, VK::KEY_STROKE},
        {1, 5, -40, VK::KEY_LOB},
    };
    for (const Case& c : cases)
    {
        Environment::HandType = c.handType;
        EXPECT_EQ(kb.calcStrikeType({c.dx, c.dy}), c.key)
            << c.handType << ": " << c.dx << "," << c.dy;
    }
}

TEST_F(Controls, GeometryFollowsTheHandType)
{
    EXPECT_EQ(kb.getPadHome(), irr::core::vector2di(65, 245));
    EXPECT_EQ(kb.getPadCenter(), irr::core::vector2di(65, 245));
    EXPECT_EQ(kb.getPadWidth(), 310);
    EXPECT_EQ(kb.getStrokeIndicatorPos(), irr::core::vector2di(400, 250));
    EXPECT_EQ(kb.getButtonPos(), irr::core::vector2di(460, 20));
    // The first argument is the control scheme, the second the hand type. Pad and indicator mirror
    // across the 480-wide screen, 65 to 415 and 400 to 80, while the button keeps its place.
    prepare(0, 1);
    EXPECT_EQ(kb.getPadHome(), irr::core::vector2di(415, 245));
    EXPECT_EQ(kb.getPadCenter(), irr::core::vector2di(415, 245));
    EXPECT_EQ(kb.getStrokeIndicatorPos(), irr::core::vector2di(80, 250));
    EXPECT_EQ(kb.getButtonPos(), irr::core::vector2di(460, 20));
}

TEST_F(Controls, FixedPadDeadRadiusIsWideInsideTheBandAndNarrowOutside)
{
    struct Step
    {
        ETouchPhase phase;
        int x, y;
        bool deflected;
    };
    // Centre (65, 245); the band is y 228 to 262.
    const Step steps[] = {
        {TOUCH_BEGAN, 99, 245, false}, {TOUCH_MOVED, 100, 245, true}, {TOUCH_MOVED, 80, 250, false},
        {TOUCH_MOVED, 65, 263, true},  {TOUCH_MOVED, 66, 245, false}, {TOUCH_ENDED, 66, 245, false},
        {TOUCH_BEGAN, 65, 270, false}, {TOUCH_MOVED, 65, 268, true},  {TOUCH_ENDED, 65, 268, false},
    };
    // The steps share one touch state, so their order matters. Inside the band 34 pixels to the
    // side stand still and 35 deflect; outside it, 18 pixels straight down are enough. The
    // touch-down at (65, 270) is 25 pixels away and still does nothing: the narrow radius takes
    // effect with the moves.
    for (const Step& s : steps)
    {
        EXPECT_TRUE(touch(s.phase, 0, s.x, s.y));
        EXPECT_EQ((kb.getPressedKeys() & VK::KEY_MOVE) != 0, s.deflected)
            << s.phase << " at " << s.x << "," << s.y;
    }
    // Moved out of the band at (65, 268): straight down.
    EXPECT_EQ((kb.getReleasedKeys() & VK::KEY_MOVE), VK::KEY_MOVE);
}

// The band keeps a finger's vertical pull while that finger slides across
// it; a new touch on the pad's middle starts with none.
TEST_F(Controls, FixedPadForgetsTheLastTouchsPullWhenItLifts)
{
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 65, 245));
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 65, 200));  // far up, out of the band
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 110, 245)); // back into the band: still pulling up
    // The finger is 45 pixels right of the centre, and the upward 45 is left over from y 200, so
    // the pad points diagonally although the finger is level with the centre.
    EXPECT_EQ(kb.getPadDirection(), irr::core::vector2df(45, 45).normalize());
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 110, 245));
    frame();
    // A different slot takes the pad here, so the pull has to be cleared for the pad as a whole
    // and not for one finger.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 1, 65, 245));
    EXPECT_EQ(kb.getPressedKeys() & VK::KEY_MOVE, 0u) << "a touch-down on the centre stands still";
    EXPECT_TRUE(touch(TOUCH_MOVED, 1, 110, 245));
    EXPECT_EQ(kb.getPadDirection(), irr::core::vector2df(1, 0)) << "straight right";
}

TEST_F(Controls, FloatingPadFollowsTheTouchUnlessTooFarRightOrAbove)
{
    prepare(1, 0);
    struct Case
    {
        int x, y;
        irr::core::vector2di center;
        bool deflected;
    };
    // The centre moves to the touch up to 150 pixels right of home and up to 80 above it. One
    // pixel further, at x 216 or y 164, it stays at (65, 245), and the distance to the finger then
    // deflects the pad at once.
    const Case cases[] = {
        {100, 200, {100, 200}, false}, {215, 245, {215, 245}, false}, {216, 245, {65, 245}, true},
        {65, 165, {65, 165}, false},   {65, 164, {65, 245}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(touch(TOUCH_BEGAN, 2, c.x, c.y));
        EXPECT_EQ(kb.getPadCenter(), c.center) << c.x << "," << c.y;
        EXPECT_EQ((kb.getPressedKeys() & VK::KEY_MOVE) != 0, c.deflected) << c.x << "," << c.y;
        // A move of 2 pixels from the new centre is enough.
        EXPECT_TRUE(touch(TOUCH_MOVED, 2, c.center.X, c.center.Y - 2));
        // Two pixels already give the full direction; screen y grows downward, so a smaller y
        // comes out as +1.
        EXPECT_EQ(kb.getPadDirection(), irr::core::vector2df(0, 1));
        EXPECT_TRUE(touch(TOUCH_ENDED, 2, c.x, c.y));
        EXPECT_EQ(kb.getPadCenter(), irr::core::vector2di(65, 245)) << "back home";
    }
}

TEST_F(Controls, TapBetweenTwoFramesShowsForOneFrame)
{
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 400, 200));
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 400, 200));
    EXPECT_EQ(kb.getLastTouch(), irr::core::vector2di(400, 200));
    // The finger is already up, yet the frame must still see the tap or quick touches would be
    // lost. The frame also uses up the new keys, which is why the next one shows nothing.
    frame();
    EXPECT_EQ(flags() & (VK::KEY_ANY | VK::KEY_STROKE), VK::KEY_ANY | VK::KEY_STROKE);
    EXPECT_EQ(kb.getPressedKeys(), 0u);
    EXPECT_EQ(kb.getNewKeys(), 0u);
    frame();
    EXPECT_EQ(flags(), 0u);
}

TEST_F(Controls, PauseTapGivesOneFramePauseUnlessTheFingerSlidesOff)
{
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 460, 20));
    EXPECT_EQ(kb.getPressedKeys(), VK::KEY_ANY | VK::KEY_PAUSE);
    // Still inside the button, whose edges are x 440 to 480 and y 0 to 40, so the tap stays valid.
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 470, 30));
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 470, 30));
    frame();
    EXPECT_EQ(flags() & VK::KEY_PAUSE, VK::KEY_PAUSE);
    frame();
    EXPECT_EQ(flags() & VK::KEY_PAUSE, 0u);

    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 460, 20));
    // (430, 50) lies outside the button: the pause key drops at the move, and lifting the finger
    // there brings no pause.
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 430, 50));
    EXPECT_EQ(kb.getPressedKeys() & VK::KEY_PAUSE, 0u);
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 430, 50));
    frame();
    EXPECT_EQ(flags() & VK::KEY_PAUSE, 0u);
}

TEST_F(Controls, HighSlotsNeverBindAndOutOfRangeSlotsAreRefused)
{
    // Slot 1 is bound first because 33 is 1 + 32: a shift count that wrapped at 32 would mistake
    // one slot for the other.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 1, 400, 200));
    EXPECT_TRUE(kb.isBound(1));
    // Slot 33 has no bound bit: it takes the pad on touch-down, but its moves do nothing.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 33, 120, 245));
    EXPECT_FALSE(kb.isBound(33));
    EXPECT_EQ(kb.getPressedKeys() & VK::KEY_MOVE, VK::KEY_MOVE);
    const irr::core::vector2df direction = kb.getPadDirection();
    EXPECT_GT(direction.X, 0.9f);
    EXPECT_TRUE(touch(TOUCH_MOVED, 33, 65, 300));
    EXPECT_EQ(kb.getPadDirection(), direction);
    const irr::u32 pressed = kb.getPressedKeys();
    // These slots lie outside the accepted range: the touch is refused and the pressed keys must
    // not change.
    for (const int slot : {100, -1, 1000})
    {
        EXPECT_FALSE(touch(TOUCH_BEGAN, slot, 400, 200)) << slot;
        EXPECT_FALSE(touch(TOUCH_MOVED, slot, 400, 150)) << slot;
    }
    EXPECT_EQ(kb.getPressedKeys(), pressed);
    EXPECT_TRUE(touch(TOUCH_ENDED, 1, 400, 200));
    EXPECT_FALSE(kb.isBound(1));
}

TEST_F(Controls, AStrokeSlidingOverThePadStaysAStroke)
{
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 250, 200));
    // The touch began in the stroke area and keeps that role, even where its path crosses the
    // pad's rectangle. Measured from its start it goes 190 left and 40 down, which is a slice for
    // hand type 0.
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 150, 205));
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 60, 240));
    EXPECT_EQ(kb.getPressedKeys() & VK::KEY_MOVE, 0u);
    EXPECT_EQ(kb.getPressedKeys() & VK::KEY_SLICE, VK::KEY_SLICE);
    frame();
    EXPECT_EQ(flags() & (VK::KEY_STROKE | VK::KEY_SLICE | VK::KEY_MOVE),
              VK::KEY_STROKE | VK::KEY_SLICE);
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 60, 240));
    EXPECT_EQ(kb.getReleasedKeys() & 0xe00u, 0xe00u);
    frame();
    frame();
    EXPECT_EQ(flags() & 0x1e00u, 0u);
}

TEST_F(Controls, StrokeWithThePadPulledDownIsADropShot)
{
    // 55 pixels below the pad's centre is straight down, sector 7. With the pad held there, the
    // frame reports the strike as INPUT_DROP in place of KEY_STROKE.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 65, 300));
    EXPECT_TRUE(touch(TOUCH_BEGAN, 1, 400, 200));
    frame();
    EXPECT_EQ(kb.m_directionSector, 7);
    EXPECT_EQ(flags() & (VK::INPUT_DROP | VK::KEY_STROKE | VK::KEY_MOVE),
              VK::INPUT_DROP | VK::KEY_MOVE);
    EXPECT_EQ(kb.m_move[1], -1.0f);
    // The stroke direction follows the pad once a strike is held.
    frame();
    EXPECT_EQ(kb.m_strokeDirection[1], -1.0f);
    EXPECT_EQ(kb.getPressedMoveUpDown(), 8);
    // The strike finger has not moved: pulling the pad up is enough to turn the drop shot back
    // into a plain stroke in the next frame.
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 65, 200));
    frame();
    EXPECT_EQ(flags() & (VK::INPUT_DROP | VK::KEY_STROKE), VK::KEY_STROKE);
    EXPECT_EQ(kb.getPressedMoveUpDown(), 4);
    EXPECT_EQ(kb.getPressedMoveLeftRight(), 0);
}

TEST_F(Controls, TiltSchemeTakesEveryTouchAndAddsALobOnce)
{
    prepare(2, 0);
    // (100, 100) lies outside the pad, stroke and button areas, but this scheme takes it as a
    // stroke all the same.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 100, 100));
    EXPECT_EQ(kb.getPressedKeys(), VK::KEY_ANY | VK::KEY_STROKE);
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 100, 70));
    EXPECT_EQ(kb.getNewKeys() & VK::KEY_LOB, VK::KEY_LOB);
    frame();
    EXPECT_EQ(flags() & VK::KEY_LOB, VK::KEY_LOB);
    // The swipe is still a lob, measured from its start, but the lob key was already added, so
    // neither move may raise a new key.
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 100, 40));
    EXPECT_TRUE(touch(TOUCH_MOVED, 0, 70, 40));
    EXPECT_EQ(kb.getNewKeys(), 0u);
    EXPECT_TRUE(touch(TOUCH_ENDED, 0, 70, 40));
    frame();
    frame();
    EXPECT_EQ(flags() & 0x1e00u, 0u);
    // The pause button still takes its own tap.
    EXPECT_TRUE(touch(TOUCH_BEGAN, 3, 460, 20));
    EXPECT_TRUE(touch(TOUCH_ENDED, 3, 460, 20));
    frame();
    EXPECT_EQ(flags() & (VK::KEY_PAUSE | VK::KEY_STROKE), VK::KEY_PAUSE);
}

TEST_F(Controls, DisabledControlsRaiseAnyTouchUntilAReset)
{
    kb.setEnable(false);
    EXPECT_FALSE(touch(TOUCH_BEGAN, 0, 400, 200));
    EXPECT_FALSE(touch(TOUCH_ENDED, 0, 400, 200));
    // A tap on enabled controls fades after one frame; here KEY_ANY is still set after three, and
    // only resetActionFlag clears it, although both touch calls returned false.
    for (int i = 0; i < 3; ++i)
    {
        frame();
        EXPECT_EQ(flags(), VK::KEY_ANY) << i;
    }
    kb.resetActionFlag();
    frame();
    EXPECT_EQ(flags(), 0u);
    // Hidden controls take nothing either, and a pad scheme leaves a touch
    // outside every area to the widgets.
    kb.setEnable(true);
    kb.hideKeyboard();
    EXPECT_FALSE(touch(TOUCH_BEGAN, 0, 400, 200));
    kb.showKeyboard();
    // The return value tells whether the controls took the touch. At (300, 50) no area lies under
    // the finger, so it is left to others.
    EXPECT_FALSE(touch(TOUCH_BEGAN, 0, 300, 50));
}

TEST_F(Controls, ChangingTheEnabledStateResetsTheKeys)
{
    EXPECT_TRUE(touch(TOUCH_BEGAN, 0, 400, 200));
    // The controls are enabled already, so this call changes nothing and the held key survives.
    // Only a real change of state resets the keys and the last touch.
    kb.setEnable(true);
    EXPECT_NE(kb.getPressedKeys(), 0u);
    kb.setEnable(false);
    EXPECT_EQ(kb.getPressedKeys(), 0u);
    EXPECT_EQ(kb.getLastTouch(), irr::core::vector2di(0, 0));
    EXPECT_FALSE(kb.isEnable());
}

TEST_F(Controls, AMissingLayoutLeavesEmptyAreas)
{
    // These five bytes give no usable area, so even the pad's usual centre hits nothing and the
    // touch is refused.
    kb.setLayout("short", 5);
    kb.initialize();
    EXPECT_EQ(kb.hitTest({65, 245}), -1);
    EXPECT_FALSE(touch(TOUCH_BEGAN, 0, 65, 245));
}

TEST_F(Controls, ALayoutValueTheControlsCannotUseIsFound)
{
    struct Case
    {
        int record;
        const char* key;
        int at;
        double value;
        const char* field; // empty: the layout is usable
    };
    const Case cases[] = {
        {0, "shape", 0, 0, ""},
        {2, "rect1", 2, -60, ""},
        {1, "shape", 0, 165, "record 1's shape"},
        {3, "id", 0, 0xA504, "record 3's area"},
        {0, "rect0", 0, -1515870811.0, "record 0's coordinate"},
        {2, "rect0", 1, 42240, "record 2's coordinate"},
        {3, "rect1", 3, 961, "record 3's coordinate"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh layout and changes a single number, so the field reported
        // can only come from that change.
        std::vector<writers::RecordValues> layout = bundleLayout();
        layout[static_cast<std::size_t>(c.record)][c.key][static_cast<std::size_t>(c.at)] = c.value;
        installLayout(layout);
        std::string field;
        long long value = 0;
        const char* consequence = "";
        // Returns true when a value cannot be used and then fills in the record and field, the
        // number itself and a text on what follows from it. The first two cases, among them a
        // negative triangle leg, must pass as usable.
        EXPECT_EQ(kb.unexpectedLayoutValue(field, value, consequence), *c.field != 0) << c.field;
        if (*c.field == 0)
            continue;
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(value, static_cast<long long>(c.value)) << c.field;
        EXPECT_NE(*consequence, 0) << c.field;
    }
}

} // namespace
