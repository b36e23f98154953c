// Keys and a gamepad held on the match's controls as a phone's fingers: the
// touch stream they make, beside the mouse's.
#include "EventPrinting.h"
#include "PadControls.h"
#include "TestSupport.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/InputScript.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

using platform::DesktopThumbs;
using platform::Event;
using platform::EventType;
using platform::Key;
using platform::MatchControls;
using platform::TouchPhase;
using platform::ViewPoint;

namespace
{

// The bundle's layout for either hand: the pad's centre, the stroke area's
// centre and the pause button, in landscape points.
// A touch as the game turns it back into landscape points (rotation 90).
struct Landscape
{
    TouchPhase phase;
    irr::u32 finger;
    float x, y;
    bool operator==(const Landscape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Landscape& touch)
{
    return out << static_cast<int>(touch.phase) << " finger " << touch.finger << " at " << touch.x
               << "," << touch.y;
}

Landscape landscape(const Event& event)
{
    // Rotation 90: view (320 - y, x) shows landscape (x, y).
    return {event.touch.phase, event.touch.finger, event.touch.y, 320.0f - event.touch.x};
}

class Thumbs : public testing::Test
{
protected:
    void SetUp() override { thumbs_.setControls(padControls(0), queue_, 0); }

    std::vector<Landscape> take()
    {
        std::vector<Landscape> out;
        for (Event event; queue_.pop(event);)
        {
            EXPECT_EQ(event.type, EventType::Touch) << describe(event);
            out.push_back(landscape(event));
        }
        return out;
    }

    void key(Key key, bool down, double time = 0) { thumbs_.key(key, down, queue_, time); }

    platform::ManualClock clock_;
    platform::Accelerometer accelerometer_{clock_};
    DesktopThumbs thumbs_{accelerometer_};
    platform::EventQueue queue_;
};

constexpr irr::u32 pad = platform::PadFinger;
constexpr irr::u32 stroke = platform::StrokeFinger;
constexpr irr::u32 pauseFinger = platform::PauseFinger;
constexpr auto began = TouchPhase::Began;
constexpr auto moved = TouchPhase::Moved;
constexpr auto ended = TouchPhase::Ended;

} // namespace

TEST_F(Thumbs, PadKeysPutAFingerOnTheCentreAndMoveItToTheRimForEitherHand)
{
    struct Case
    {
        std::vector<Key> keys;
        float dx, dy; // from the centre, landscape (y down)
    };
    const Case cases[] = {
        {{Key::Right}, 44, 0},
        {{Key::Left}, -44, 0},
        {{Key::Up}, 0, -44},
        {{Key::Down}, 0, 44},
        {{Key::Up, Key::Right}, 31, -31},
        {{Key::W, Key::A}, -31, -31},
        {{Key::S, Key::A}, -31, 31},
        {{Key::Down, Key::D}, 31, 31},
    };
    for (int hand = 0; hand < 2; ++hand)
    {
        const MatchControls controls = padControls(hand);
        thumbs_.setControls(controls, queue_, 0);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "hand " << hand << " dx " << c.dx << " dy " << c.dy);
            for (Key k : c.keys)
                key(k, true);
            const float cx = controls.padCentre.x, cy = controls.padCentre.y;
            std::vector<Landscape> touches = take();
            // The second key goes through the centre to the diagonal.
            ASSERT_EQ(touches.size(), c.keys.size() == 1 ? 2u : 4u);
            EXPECT_EQ(touches.front(), (Landscape{began, pad, cx, cy}));
            EXPECT_EQ(touches.back(), (Landscape{moved, pad, cx + c.dx, cy + c.dy}));
            for (Key k : c.keys)
                key(k, false);
            touches = take();
            ASSERT_FALSE(touches.empty());
            EXPECT_EQ(touches.back().phase, ended);
            EXPECT_FALSE(thumbs_.padFingerDown());
        }
    }
}

// While a ball comes to the player a pad key waits a moment for a stroke
// key: pressed together (either first) the pad finger goes down after the
// stroke's, so it aims the stroke instead of running the player off the
// ball; alone it runs once the moment is over. With no ball coming it runs
// at once.
TEST_F(Thumbs, APadKeyPressedWithAStrokeKeyWhileABallComesAims)
{
    MatchControls coming = padControls(0);
    coming.strokeDue = true;
    const struct
    {
        const char* what;
        bool due;
        double strokeAt;                // < 0: no stroke key
        std::vector<irr::u32> firstTwo; // the fingers of the first two touches
    } cases[] = {
        {"together", true, 0.1, {stroke, pad}},
        {"pad key alone", true, -1, {pad, pad}},
        {"no ball coming", false, 0.1, {pad, pad}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        thumbs_.setControls(c.due ? coming : padControls(0), queue_, 0);
        take();
        key(Key::Left, true, 0);
        thumbs_.pump(queue_, 0.05);
        if (c.strokeAt >= 0)
            key(Key::Space, true, c.strokeAt);
        thumbs_.pump(queue_, 0.16);
        EXPECT_TRUE(thumbs_.padFingerDown());
        const std::vector<Landscape> touches = take();
        ASSERT_GE(touches.size(), 2u);
        EXPECT_EQ(touches[0].finger, c.firstTwo[0]);
        EXPECT_EQ(touches[1].finger, c.firstTwo[1]);
        const Landscape rim{moved, pad, 21, 245};
        EXPECT_NE(std::find(touches.begin(), touches.end(), rim), touches.end()) << "leftward";
        key(Key::Left, false, 0.2);
        if (c.strokeAt >= 0)
            key(Key::Space, false, 0.2);
        take();
    }
    // Before the moment is over the pad key alone holds nothing down.
    thumbs_.setControls(coming, queue_, 1);
    key(Key::Left, true, 1);
    thumbs_.pump(queue_, 1.1);
    EXPECT_FALSE(thumbs_.padFingerDown());
    EXPECT_TRUE(queue_.empty());
}

TEST_F(Thumbs, ChangingDirectionPassesTheCentreAndOppositeKeysLift)
{
    key(Key::Up, true);
    key(Key::Right, true);
    key(Key::Up, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, pad, 65, 245},
                                              {moved, pad, 65, 201},
                                              {moved, pad, 65, 245},
                                              {moved, pad, 96, 214},
                                              {moved, pad, 65, 245},
                                              {moved, pad, 109, 245}}));
    key(Key::A, true); // left and right together hold no direction
    EXPECT_EQ(take(), (std::vector<Landscape>{{ended, pad, 109, 245}}));
    key(Key::Right, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, pad, 65, 245}, {moved, pad, 21, 245}}));
}

TEST_F(Thumbs, StrokeKeysTapAndSwipeFromTheStrokeAreasCentre)
{
    key(Key::Space, true, 1.0);
    key(Key::Space, false, 1.0);
    EXPECT_EQ(take(),
              (std::vector<Landscape>{{began, stroke, 360, 205}, {ended, stroke, 360, 205}}));

    // A swipe's move follows a frame later; the finger stays while the key is held.
    struct Case
    {
        Key key;
        float x, y;
    };
    const Case swipes[] = {{Key::I, 360, 165},       {Key::J, 320, 205},
                           {Key::K, 360, 245},       {Key::L, 400, 205},
                           {Key::Keypad8, 360, 165}, {Key::Keypad4, 320, 205},
                           {Key::Keypad2, 360, 245}, {Key::Keypad6, 400, 205}};
    for (const Case& c : swipes)
    {
        SCOPED_TRACE(std::string(platform::keyName(c.key)));
        key(c.key, true, 2.0);
        thumbs_.pump(queue_, 2.0);
        EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205}}));
        thumbs_.pump(queue_, 2.0 + 1.0 / 60);
        EXPECT_EQ(take(), (std::vector<Landscape>{{moved, stroke, c.x, c.y}}));
        key(c.key, false, 2.1);
        EXPECT_EQ(take(), (std::vector<Landscape>{{ended, stroke, c.x, c.y}}));
    }

    // Released before its frame came, a swipe still makes its move first.
    key(Key::L, true, 3.0);
    key(Key::L, false, 3.0);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205},
                                              {moved, stroke, 400, 205},
                                              {ended, stroke, 400, 205}}));

    // A second stroke key joins the finger that is down; the last one up lifts it.
    key(Key::Space, true);
    key(Key::I, true);
    key(Key::Space, false);
    key(Key::I, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205},
                                              {moved, stroke, 360, 165},
                                              {ended, stroke, 360, 165}}));
}

TEST_F(Thumbs, EscapeTapsPauseInAMatchAndQuitsOutsideOne)
{
    key(Key::Escape, true);
    key(Key::Escape, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, pauseFinger, 460, 20},
                                              {ended, pauseFinger, 460, 20}}));

    thumbs_.setControls({}, queue_, 0);
    platform::MenuKeys quits;
    quits.escapeQuits = true;
    thumbs_.setMenuKeys(quits);
    key(Key::Escape, true);
    Event event;
    ASSERT_TRUE(queue_.pop(event));
    EXPECT_EQ(event.type, EventType::Quit);
    key(Key::Escape, false);
    EXPECT_TRUE(queue_.empty());

    thumbs_.setMenuKeys({});
    key(Key::Escape, true);
    key(Key::Escape, false);
    EXPECT_TRUE(queue_.empty()) << "a screen that does not ask for it never quits";
}

// Between points the match's controls take no touches; an Escape then is
// kept and taps the pause button as soon as the controls come back, held
// as long as the key still is. Leaving the match forgets it.
TEST_F(Thumbs, AnEscapeBetweenPointsPausesOnceThePauseButtonWorks)
{
    platform::MenuKeys between;
    between.escapePausesLater = true;
    struct Case
    {
        const char* what;
        bool releasedFirst; // the key is up before the controls come back
        bool leaveMatch;    // the screen stops waiting before they do
        std::vector<Landscape> whenBack, afterPump, afterRelease;
    };
    const Case cases[] = {
        {"released",
         true,
         false,
         {{began, pauseFinger, 460, 20}},
         {{ended, pauseFinger, 460, 20}},
         {}},
        {"held",
         false,
         false,
         {{began, pauseFinger, 460, 20}},
         {},
         {{ended, pauseFinger, 460, 20}}},
        {"left the match", true, true, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        thumbs_.setControls({}, queue_, 0);
        thumbs_.setMenuKeys(between);
        key(Key::Escape, true);
        if (c.releasedFirst)
            key(Key::Escape, false);
        EXPECT_TRUE(queue_.empty());
        EXPECT_TRUE(thumbs_.pauseWaiting());
        if (c.leaveMatch)
            thumbs_.setMenuKeys({});
        thumbs_.setControls(padControls(0), queue_, 1);
        EXPECT_EQ(take(), c.whenBack);
        thumbs_.pump(queue_, 1.02);
        EXPECT_EQ(take(), c.afterPump);
        if (!c.releasedFirst)
            key(Key::Escape, false);
        EXPECT_EQ(take(), c.afterRelease);
        EXPECT_FALSE(thumbs_.pauseWaiting());
    }
}

// A menu's keys share one finger: a key pressed before the last is let go
// ends that tap first, a tap stays where it began until its key goes up
// (whatever the screen names meanwhile), and in a match the keys keep their
// match roles.
TEST_F(Thumbs, MenuKeysTapInTheOrderTheyArePressedWithOneFinger)
{
    constexpr irr::u32 tap = platform::TapFinger;
    platform::MenuKeys keys;
    keys.taps = {{Key::A, {100, 200}}, {Key::D, {150, 200}}, {Key::Escape, {50, 295}}};
    thumbs_.setMenuKeys(keys);
    key(Key::A, true);
    key(Key::A, false);
    for (const Landscape& touch : take())
        EXPECT_EQ(touch.finger, pad) << "in a match A holds the pad: " << touch;

    thumbs_.setControls({}, queue_, 0);
    key(Key::A, true);
    key(Key::D, true);
    key(Key::A, false);
    key(Key::D, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, tap, 100, 200},
                                              {ended, tap, 100, 200},
                                              {began, tap, 150, 200},
                                              {ended, tap, 150, 200}}));

    key(Key::Escape, true);
    thumbs_.setMenuKeys({});
    key(Key::Escape, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, tap, 50, 295}, {ended, tap, 50, 295}}));

    key(Key::Escape, true);
    key(Key::Escape, false);
    EXPECT_TRUE(queue_.empty()) << "Escape quits only where the screen says so";
}

// An on-screen keyboard with "a" and "b" on its lower layer, "A" and "B" on
// its upper one and "1" and "@" on both, showing the lower case.
platform::MenuKeys lowerCaseKeyboard()
{
    platform::MenuKeys keys;
    keys.caseKey = {60, 230};
    keys.characters = {{U'a', {100, 200}, false}, {U'b', {140, 200}, false},
                       {U'1', {100, 160}, false}, {U'@', {140, 160}, false},
                       {U' ', {210, 270}, false}, {U'A', {100, 200}, true},
                       {U'B', {140, 200}, true}};
    keys.taps = {{Key::Backspace, {400, 230}}, {Key::CapsLock, {60, 230}}};
    return keys;
}

// The desktop types characters, not keys: each character taps the key that
// carries it, a character of the other case goes between two taps of the
// case key, so the keyboard stays in the case it showed, and a character the
// keyboard lacks types nothing.
TEST_F(Thumbs, TypedCharactersTapTheKeysCarryingThemOnEitherLayer)
{
    constexpr irr::u32 tap = platform::TapFinger;
    const auto press = [](float x, float y) {
        return std::vector<Landscape>{{began, tap, x, y}, {ended, tap, x, y}};
    };
    const auto join = [](std::initializer_list<std::vector<Landscape>> parts)
    {
        std::vector<Landscape> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto caseKey = press(60, 230);
    const struct
    {
        const char* text;
        std::vector<Landscape> taps;
    } cases[] = {
        {"ab", join({press(100, 200), press(140, 200)})},
        {"Ab", join({caseKey, press(100, 200), caseKey, press(140, 200)})},
        {"1@ ", join({press(100, 160), press(140, 160), press(210, 270)})},
        {"a\u00e9z#b", join({press(100, 200), press(140, 200)})},
        {"\xc3", {}},
    };
    thumbs_.setControls({}, queue_, 0);
    thumbs_.setMenuKeys(lowerCaseKeyboard());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        thumbs_.type(c.text, queue_, 0);
        EXPECT_EQ(take(), c.taps);
    }

    // In a match nothing types.
    thumbs_.setControls(padControls(0), queue_, 0);
    thumbs_.type("ab", queue_, 0);
    EXPECT_TRUE(queue_.empty());
}

// While a keyboard is up the keys that make characters (and Shift, which
// makes their case) leave the typing to the layout's text; Caps Lock taps
// the case key and Backspace its key, each held while the key is down.
TEST_F(Thumbs, WhileAKeyboardIsUpKeysThatMakeCharactersTapNothing)
{
    constexpr irr::u32 tap = platform::TapFinger;
    thumbs_.setControls({}, queue_, 0);
    thumbs_.setMenuKeys(lowerCaseKeyboard());
    EXPECT_TRUE(thumbs_.typesCharacters());
    for (const Key k : {Key::A, Key::Shift, Key::Digit1, Key::Space, Key::Period, Key::Minus})
    {
        key(k, true);
        key(k, false);
        EXPECT_TRUE(queue_.empty()) << platform::keyName(k);
    }
    key(Key::CapsLock, true);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, tap, 60, 230}}));
    key(Key::CapsLock, false);
    key(Key::Backspace, true);
    key(Key::Backspace, false);
    EXPECT_EQ(take(), (std::vector<Landscape>{
                          {ended, tap, 60, 230}, {began, tap, 400, 230}, {ended, tap, 400, 230}}));
}

TEST(UsLayout, KeysMakeTheirCharactersWithShiftAndCapsLock)
{
    const struct
    {
        Key key;
        bool shift, capsLock;
        char32_t character; // 0: none
    } cases[] = {
        {Key::A, false, false, U'a'},      {Key::A, true, false, U'A'},
        {Key::A, false, true, U'A'},       {Key::A, true, true, U'a'},
        {Key::Digit2, false, false, U'2'}, {Key::Digit2, true, false, U'@'},
        {Key::Digit2, false, true, U'2'},  {Key::Digit0, true, false, U')'},
        {Key::Minus, true, false, U'_'},   {Key::Period, false, false, U'.'},
        {Key::Space, true, false, U' '},   {Key::Escape, false, false, 0},
        {Key::Backspace, true, false, 0},  {Key::Left, false, false, 0},
    };
    for (const auto& c : cases)
    {
        char32_t made = 0;
        EXPECT_EQ(platform::usLayoutCharacter(c.key, c.shift, c.capsLock, made), c.character != 0)
            << platform::keyName(c.key);
        if (c.character != 0)
        {
            EXPECT_EQ(made, c.character)
                << platform::keyName(c.key) << " shift " << c.shift << " caps " << c.capsLock;
        }
    }
}

TEST_F(Thumbs, LeavingTheMatchLiftsEveryFingerAndKeysThenTiltOrDoNothing)
{
    key(Key::Right, true);
    key(Key::Space, true);
    key(Key::Escape, true);
    take();
    thumbs_.setControls({}, queue_, 0);
    std::vector<Landscape> lifted = take();
    ASSERT_EQ(lifted.size(), 3u);
    for (const Landscape& touch : lifted)
        EXPECT_EQ(touch.phase, ended) << touch;

    // Outside the match the arrows tilt the phone again; W A S D and the
    // stroke keys make nothing.
    constexpr auto r90 = platform::ScreenRotation::Rotation90;
    EXPECT_EQ(accelerometer_.reading(), platform::readingForTilt(1, 0, r90));
    key(Key::Space, false);
    key(Key::Space, true);
    key(Key::W, true);
    key(Key::I, true);
    EXPECT_TRUE(queue_.empty());

    // Back in the match with Right still held, the pad finger comes back.
    thumbs_.setControls(padControls(0), queue_, 0);
    EXPECT_EQ(accelerometer_.reading(), platform::readingForTilt(0, 0, r90));
    EXPECT_EQ(take().back(), (Landscape{moved, pad, 96, 214}));
}

TEST_F(Thumbs, UnderTiltTheArrowsTiltAndNoPadFingerExists)
{
    MatchControls tilt = padControls(0);
    tilt.scheme = MatchControls::Scheme::Tilt;
    thumbs_.setControls(tilt, queue_, 0);
    key(Key::Up, true);
    key(Key::Left, true);
    key(Key::D, true);
    EXPECT_TRUE(queue_.empty());
    EXPECT_FALSE(thumbs_.padFingerDown());
    EXPECT_EQ(accelerometer_.reading(),
              platform::readingForTilt(-1, 1, platform::ScreenRotation::Rotation90));
    // The stroke keys still strike.
    key(Key::Space, true);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205}}));
}

TEST_F(Thumbs, GamepadSticksAndButtonsDriveTheSameFingers)
{
    // The left stick in eight directions, full reach whatever the push.
    thumbs_.leftStick(0.4f, 0.45f, queue_, 0);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, pad, 65, 245}, {moved, pad, 96, 214}}));
    thumbs_.leftStick(-0.9f, 0.1f, queue_, 0);
    EXPECT_EQ(take().back(), (Landscape{moved, pad, 21, 245}));
    thumbs_.leftStick(0, 0, queue_, 0);
    EXPECT_EQ(take(), (std::vector<Landscape>{{ended, pad, 21, 245}}));

    // The right stick swipes once pushed half way and lets go near the middle.
    thumbs_.rightStick(0.2f, 0.4f, queue_, 1.0);
    EXPECT_TRUE(queue_.empty());
    thumbs_.rightStick(0.1f, 0.8f, queue_, 1.0);
    thumbs_.pump(queue_, 1.02);
    thumbs_.rightStick(0.1f, 0.4f, queue_, 1.03);
    thumbs_.rightStick(0.0f, 0.1f, queue_, 1.04);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205},
                                              {moved, stroke, 360, 165},
                                              {ended, stroke, 360, 165}}));

    thumbs_.button(platform::GamepadButton::A, true, queue_, 2);
    thumbs_.button(platform::GamepadButton::Start, true, queue_, 2);
    thumbs_.button(platform::GamepadButton::A, false, queue_, 2);
    thumbs_.button(platform::GamepadButton::Start, false, queue_, 2);
    EXPECT_EQ(take(), (std::vector<Landscape>{{began, stroke, 360, 205},
                                              {began, pauseFinger, 460, 20},
                                              {ended, stroke, 360, 205},
                                              {ended, pauseFinger, 460, 20}}));
}

TEST(ThumbKeys, NamesReadInEitherCaseAndOnlyKnownOnes)
{
    for (std::size_t at = 0; at < static_cast<std::size_t>(Key::Count); ++at)
    {
        Key key = Key::Count;
        const auto name = platform::keyName(static_cast<Key>(at));
        EXPECT_TRUE(platform::keyFromName(name, key)) << name;
        EXPECT_EQ(key, static_cast<Key>(at));
    }
    Key key = Key::Count;
    EXPECT_TRUE(platform::keyFromName("space", key));
    EXPECT_EQ(key, Key::Space);
    EXPECT_TRUE(platform::keyFromName("KEYPAD8", key));
    EXPECT_EQ(key, Key::Keypad8);
    for (const char* bad : {"", "Spacebar", "Keypad9", "F1", "LeftX"})
        EXPECT_FALSE(platform::keyFromName(bad, key)) << bad;
}

TEST(ThumbScript, KeyAndPadLinesAreCheckedLikeEveryOtherLine)
{
    platform::InputScript script;
    std::string error;
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0 key down Right\n1 key down Rigth\n", "line 2: unknown key \"Rigth\""},
        {"0 key up Space\n", "line 1: key Space is not down"},
        {"0 key down J\n1 key down j\n", "line 2: key J goes down again while it is down"},
        {"0 key press Space\n", "line 1: expected key down|up NAME"},
        {"0 key DOWN Space\n", "line 1: expected key down|up NAME"},
        {"0 key down\n", "line 1: expected key down|up NAME"},
        {"0 key down Space now\n", "line 1: unexpected words at the end of the line"},
        {"0 pad down X\n", "line 1: unknown pad button \"X\""},
        {"0 pad up Start\n", "line 1: pad Start is not down"},
        {"0 pad down a\n1 pad down A\n", "line 2: pad A goes down again while it is down"},
        {"0 pad press B\n", "line 1: expected pad down|up A|B|Start or pad left|right X Y"},
        {"0 pad down\n", "line 1: expected pad down|up A|B|Start"},
        {"0 pad left 1.5 0\n", "line 1: expected pad left|right X Y, each -1 to 1"},
        {"0 pad right 0\n", "line 1: expected pad left|right X Y, each -1 to 1"},
    };
    for (const Case& c : cases)
    {
        script.entries.clear();
        EXPECT_FALSE(platform::parseInputScript(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(script.entries.empty()) << "refused as a whole";
    }
    ASSERT_TRUE(platform::parseInputScript(
        "0 key down Right\n0.5 key down space\n0.6 key up SPACE\n1 key up right\n", script, error))
        << error;
    ASSERT_EQ(script.entries.size(), 4u);
    EXPECT_TRUE(script.entries[1].isKey);
    EXPECT_EQ(script.entries[1].key, Key::Space);
    EXPECT_TRUE(script.entries[1].keyDown);
    EXPECT_FALSE(script.entries[3].keyDown);

    // A pad's buttons, apart from the keys of the same letters.
    ASSERT_TRUE(platform::parseInputScript(
        "0 key down A\n0 pad down a\n1 pad up A\n1 pad down START\n2 pad down b\n"
        "3 pad right -0.5 1\n",
        script, error))
        << error;
    ASSERT_EQ(script.entries.size(), 6u);
    EXPECT_TRUE(script.entries[5].isStick);
    EXPECT_TRUE(script.entries[5].rightStick);
    EXPECT_EQ(script.entries[5].stick, (ViewPoint{-0.5f, 1}));
    EXPECT_FALSE(script.entries[1].isKey);
    EXPECT_TRUE(script.entries[1].isButton);
    EXPECT_EQ(script.entries[1].button, platform::GamepadButton::A);
    EXPECT_TRUE(script.entries[1].keyDown);
    EXPECT_FALSE(script.entries[2].keyDown);
    EXPECT_EQ(script.entries[3].button, platform::GamepadButton::Start);
    EXPECT_EQ(script.entries[4].button, platform::GamepadButton::B);
}

// Headless, from a script: the keys' fingers and the mouse's at the same
// time, each in a finger of its own, delivered frame by frame.
TEST(ThumbScript, ScriptedKeysRunBesideAMouseTouchHeadless)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("input.txt");
    std::ofstream(path) << "0.10 key down Right\n"
                           "0.10 touch 0 began 115 360   # the mouse on the stroke area\n"
                           "0.20 key down Up\n"
                           "0.20 touch 0 ended 115 360\n"
                           "0.30 key up Right\n"
                           "0.40 key up Up\n"
                           "0.50 quit\n";
    platform::PlatformOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    options.scriptPath = path;
    platform::Platform phone;
    ASSERT_TRUE(phone.open(options));
    phone.setMatchControls(padControls(0));
    std::vector<Event> touches;
    while (phone.waitForFrame())
        for (Event event; phone.pollEvent(event);)
            if (event.type == EventType::Touch)
                touches.push_back(event);

    std::vector<Landscape> seen;
    for (const Event& event : touches)
        seen.push_back(landscape(event));
    const std::vector<Landscape> expected = {
        {began, pad, 65, 245}, {moved, pad, 109, 245}, {began, 0, 360, 205},
        {moved, pad, 65, 245}, {moved, pad, 96, 214},  {ended, 0, 360, 205},
        {moved, pad, 65, 245}, {moved, pad, 65, 201},  {ended, pad, 65, 201},
    };
    EXPECT_EQ(seen, expected);
    // Each line's events at the first frame at or after its time.
    ASSERT_EQ(touches.size(), expected.size());
    EXPECT_NEAR(touches[0].time, 0.1, 1.0 / 60);
    EXPECT_NEAR(touches[8].time, 0.4, 1.0 / 60);
}
