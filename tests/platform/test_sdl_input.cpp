/*
 * Feeds hand-made SDL events to SdlInput and checks the game events that come out, along with the
 * tilt the accelerometer reports. Mouse and touch events become numbered fingers in view points;
 * keys and gamepad go through DesktopThumbs, which tilts the phone or holds fingers of its own on
 * a match's controls or a menu's buttons. Typed text goes to the keyboard's first responder when
 * there is one. Held keys, fingers and window state live on between feeds within a test, so the
 * order of the calls matters.
 */
#include "EventPrinting.h"
#include "PadControls.h"
#include "TypingRecorder.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using platform::Event;
using platform::EventType;
using platform::Key;
using platform::TouchPhase;

namespace
{

// The field telling which mouse sent the event stays zero, so it does not count as a mouse SDL
// made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 clicks, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

SDL_Event mouseMotion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels as for the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Carries the key code alone; a test that needs Alt sets the modifier afterwards.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

SDL_Event focus(Uint8 change)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = change;
    return event;
}

class SdlInputTest : public testing::Test
{
protected:
    // Translates all the events at time 1.5, then empties the queue, so each call returns just
    // what its own events caused. What is held down stays held for the next call.
    std::vector<Event> feed(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            input_.translate(event, queue_, 1.5);
        std::vector<Event> out;
        for (Event event; queue_.pop(event);)
            out.push_back(event);
        return out;
    }

    // Each of these is built on one above it: the accelerometer on the clock, the thumbs on the
    // accelerometer, the input on the thumbs. Members are constructed in the order declared, so
    // this order must stay.
    platform::ManualClock clock_;
    platform::Accelerometer accelerometer_{clock_};
    platform::DesktopThumbs thumbs_{accelerometer_};
    // The 2 is the scale the picture opens at: 960 x 640 for the 480 x 320 landscape, turned by 90
    // degrees. The expected points in the tests below rest on it.
    platform::SdlInput input_{thumbs_, 2};
    platform::EventQueue queue_;
};

platform::TouchEvent touch(TouchPhase phase, irr::u32 finger, float x, float y, float previousX,
                           float previousY, int taps)
{
    return {phase, finger, x, y, previousX, previousY, taps};
}

void expectTouches(const std::vector<Event>& events,
                   std::initializer_list<platform::TouchEvent> expected)
{
    // A wrong count ends this helper before the loop can read past the events.
    ASSERT_EQ(events.size(), expected.size());
    std::size_t at = 0;
    for (const platform::TouchEvent& want : expected)
    {
        EXPECT_EQ(events[at].type, EventType::Touch);
        EXPECT_EQ(events[at].touch, want) << describe(events[at]);
        EXPECT_EQ(events[at].time, 1.5);
        ++at;
    }
}

} // namespace

TEST_F(SdlInputTest, LeftMouseButtonIsFingerZeroWithSdlsClickCount)
{
    // Window points are halved, then turned: (40, 20) is landscape (20, 10), and so view (320 -
    // 10, 20) = (310, 20). The click count of the press stays with the finger through its move and
    // its lift. The right button and the motions with nothing held bring no touch.
    auto events = feed({mouseMotion(10, 10), // no button down: no touch
                        mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 2), mouseMotion(60, 30),
                        mouseButton(SDL_MOUSEBUTTONDOWN, 60, 30, 1, SDL_BUTTON_RIGHT),
                        mouseButton(SDL_MOUSEBUTTONUP, 80, 40, 2), mouseMotion(90, 90)});
    expectTouches(events, {touch(TouchPhase::Began, 0, 310, 20, 310, 20, 2),
                           touch(TouchPhase::Moved, 0, 305, 30, 310, 20, 2),
                           touch(TouchPhase::Ended, 0, 300, 40, 305, 30, 2)});
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotTouchedTwice)
{
    SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 1);
    // SDL marks the mouse events it makes out of touches with this id. The touch comes as a finger
    // event as well, so taking both would give two fingers for one.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(feed({synthetic}).empty());
}

TEST_F(SdlInputTest, SdlFingersAreFurtherFingersOfTheirOwn)
{
    // Finger 0 is the mouse's, so SDL's fingers are numbered from 1 in the order they go down,
    // whatever their ids. The point (0.5, 0.25) is window (480, 160), landscape (240, 80) and view
    // (240, 240). Finger 300 moves without ever having gone down and is passed over.
    auto events =
        feed({finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 200, 0.25f, 0.0f),
              finger(SDL_FINGERMOTION, 100, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 300, 0, 0),
              finger(SDL_FINGERUP, 200, 0.25f, 0.0f), finger(SDL_FINGERUP, 100, 0.5f, 0.25f)});
    expectTouches(events, {touch(TouchPhase::Began, 1, 160, 240, 160, 240, 1),
                           touch(TouchPhase::Began, 2, 320, 120, 320, 120, 1),
                           touch(TouchPhase::Moved, 1, 240, 240, 160, 240, 1),
                           touch(TouchPhase::Ended, 2, 320, 120, 320, 120, 1),
                           touch(TouchPhase::Ended, 1, 240, 240, 240, 240, 1)});
}

TEST_F(SdlInputTest, RotationTwoSeventyTurnsTouchesTheOtherWay)
{
    // The turn is set on the input and on the picture alike. Window (920, 20) is then landscape
    // (460, 10), which at 270 is view (10, 480 - 460) = (10, 20).
    input_.setRotation(platform::ScreenRotation::Rotation270);
    input_.showPicture(platform::shownPicture(960, 640, platform::ScreenRotation::Rotation270));
    auto events = feed({mouseButton(SDL_MOUSEBUTTONDOWN, 920, 20, 1)});
    expectTouches(events, {touch(TouchPhase::Began, 0, 10, 20, 10, 20, 1)});
}

// Escape quits where the screen asks for it, as the title does.
platform::MenuKeys escapeQuits()
{
    platform::MenuKeys keys;
    keys.escapeQuits = true;
    return keys;
}

TEST_F(SdlInputTest, KeysQuitInterruptAndTilt)
{
    thumbs_.setMenuKeys(escapeQuits());
    auto events =
        feed({key(SDL_KEYDOWN, SDLK_F9), key(SDL_KEYDOWN, SDLK_F9, 1), key(SDL_KEYUP, SDLK_F9),
              key(SDL_KEYDOWN, SDLK_F10), key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_ESCAPE)});
    // F9 going down begins the interruption and its release ends it, while the repeat between them
    // adds nothing. F10 and the letter bring no event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::InterruptionBegan);
    EXPECT_EQ(events[1].type, EventType::InterruptionEnded);
    EXPECT_EQ(events[2].type, EventType::Quit);

    using platform::readingForTilt;
    constexpr auto r90 = platform::ScreenRotation::Rotation90;
    EXPECT_EQ(accelerometer_.reading(), readingForTilt(0, 0, r90));
    // Right and Up each count as +1 on their own axis, and tilting puts nothing in the queue.
    EXPECT_TRUE(feed({key(SDL_KEYDOWN, SDLK_RIGHT), key(SDL_KEYDOWN, SDLK_UP)}).empty());
    EXPECT_EQ(accelerometer_.reading(), readingForTilt(1, 1, r90));
    // Right is still held, so the two cancel out: 1 - 1 = 0.
    feed({key(SDL_KEYDOWN, SDLK_LEFT)});
    EXPECT_EQ(accelerometer_.reading(), readingForTilt(0, 1, r90));
    // Left was never released, so letting go of Right leaves -1. A key's tilt follows what is held
    // now, not what was pressed last.
    feed({key(SDL_KEYUP, SDLK_RIGHT), key(SDL_KEYUP, SDLK_UP)});
    EXPECT_EQ(accelerometer_.reading(), readingForTilt(-1, 0, r90));
    feed({key(SDL_KEYUP, SDLK_LEFT)});
    EXPECT_EQ(accelerometer_.reading(), readingForTilt(0, 0, r90));
}

SDL_Event typedText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array: a longer text is cut to fit and still ends in a
    // zero.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

TEST_F(SdlInputTest, AFirstResponderTakesTypedTextBackspaceAndReturnFromTheThumbs)
{
    thumbs_.setMenuKeys(escapeQuits());
    TypingRecorder field;
    // Typed before any field listens, this must be gone by the time the field takes the keyboard;
    // otherwise it would show up in what the field records.
    feed({typedText("lost"), key(SDL_KEYDOWN, SDLK_BACKSPACE)});
    platform::keyboard().deliver();
    {
        // The field is the first responder as long as this block lasts.
        KeyboardTaken taken(&field);
        // W types a letter rather than tilting; its going up still reaches the thumbs.
        auto events =
            feed({key(SDL_KEYDOWN, SDLK_w), typedText("w\xc3\xa9 "), key(SDL_KEYUP, SDLK_w),
                  key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE, 1),
                  key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_KP_ENTER),
                  key(SDL_KEYDOWN, SDLK_F9), key(SDL_KEYDOWN, SDLK_ESCAPE)});
        // Text waits in the keyboard until it is delivered, whereas F9 and Escape have already
        // come out as events. A repeated Backspace deletes again, unlike a repeated F9, and the
        // keypad's Enter counts as a Return.
        platform::keyboard().deliver();
        EXPECT_EQ(field.typed, "w\xc3\xa9 <BS><BS><RET><RET>");
        ASSERT_EQ(events.size(), 2u) << "F9 and Escape keep their meanings";
        EXPECT_EQ(events[0].type, EventType::InterruptionBegan);
        EXPECT_EQ(events[1].type, EventType::Quit);
        EXPECT_EQ(accelerometer_.reading(),
                  platform::readingForTilt(0, 0, platform::ScreenRotation::Rotation90));
        // With Alt held, Enter asks for fullscreen even while a field is taking the typing.
        SDL_Event altEnter = key(SDL_KEYDOWN, SDLK_RETURN);
        altEnter.key.keysym.mod = KMOD_LALT;
        feed({altEnter});
        EXPECT_TRUE(input_.takeFullscreenToggle());
    }
    feed({key(SDL_KEYDOWN, SDLK_UP)});
    EXPECT_EQ(accelerometer_.reading(),
              platform::readingForTilt(0, 1, platform::ScreenRotation::Rotation90))
        << "with the keyboard hidden the keys tilt again";
}

TEST_F(SdlInputTest, GamepadStickTiltsBeyondItsDeadZone)
{
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // About 9 percent of the full throw of 32767, which lies within the dead zone and reads as no
    // tilt.
    axis.caxis.value = 3000; // resting noise
    feed({axis});
    constexpr auto r90 = platform::ScreenRotation::Rotation90;
    EXPECT_EQ(accelerometer_.reading(), platform::readingForTilt(0, 0, r90));
    axis.caxis.value = 32767;
    feed({axis});
    EXPECT_EQ(accelerometer_.reading(), platform::readingForTilt(1, 0, r90));
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL counts the stick's y axis downwards, so the sign turns. The range reaches one further on
    // this side, to -32768, and must still read as a tilt of exactly 1. The x axis keeps its last
    // value, since each event carries one axis.
    axis.caxis.value = -32768; // pushed away from the player
    feed({axis});
    EXPECT_EQ(accelerometer_.reading(), platform::readingForTilt(1, 1, r90));
}

TEST_F(SdlInputTest, MinimizingOrHidingResignsActiveAndForgetsHeldFingers)
{
    // X11 tells of a minimized window as hidden and minimized, and of its
    // return as shown and restored; either alone also counts.
    const struct
    {
        // The two messages of each trip, in the order they come. Where only one kind is meant it
        // is sent twice, which must count once.
        const char* name;
        Uint8 away[2];
        Uint8 back[2];
    } cases[] = {{"minimized",
                  {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED},
                  {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED}},
                 {"hidden",
                  {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_HIDDEN},
                  {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_SHOWN}},
                 {"both",
                  {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED},
                  {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}},
                 {"maximized back",
                  {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED},
                  {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_MAXIMIZED}}};
    // The cases run on the same input, so each has to end active with nothing held, or the next
    // one starts wrong.
    for (const auto& c : cases)
    {
        auto events =
            feed({mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 1),
                  finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), focus(c.away[0]), focus(c.away[1]),
                  mouseMotion(50, 50), finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f),
                  mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 1), // ignored while away
                  focus(c.back[0])});
        // Shown but still minimized, the application stays in the background.
        const bool stillMinimized = c.away[0] != c.away[1];
        // Two touches begin, then a single ResignActive for both messages; the moves and the press
        // while away add nothing. A window that was only minimized or only hidden is back with the
        // first message, which makes the fourth event. One that was both needs the second message
        // too.
        ASSERT_EQ(events.size(), stillMinimized ? 3u : 4u) << c.name;
        EXPECT_EQ(events[0].touch.phase, TouchPhase::Began) << c.name;
        EXPECT_EQ(events[1].touch.phase, TouchPhase::Began) << c.name;
        EXPECT_EQ(events[2].type, EventType::ResignActive) << c.name;
        // Where the application is already active, the second message brings nothing. The releases
        // and the motion find no finger held and bring nothing either, so the total is four in
        // every case.
        auto after = feed({focus(c.back[1]), mouseButton(SDL_MOUSEBUTTONUP, 40, 20, 1),
                           finger(SDL_FINGERUP, 5, 0.1f, 0.1f), mouseMotion(60, 60)});
        events.insert(events.end(), after.begin(), after.end());
        ASSERT_EQ(events.size(), 4u) << c.name << ": the fingers were forgotten";
        EXPECT_EQ(events[3].type, EventType::BecomeActive) << c.name;
    }
}

// On a desktop the focus moves often (another window, a notification): the
// game plays on, and what the keyboard and the mouse held is let go, as
// their releases go to the other window.
TEST_F(SdlInputTest, LosingTheFocusAloneKeepsPlayingAndLetsGoOfKeysAndMouse)
{
    // With a match's controls set, D steers the pad's finger and Space holds the stroke's finger.
    thumbs_.setControls(padControls(), queue_, 1.5);
    auto events = feed({key(SDL_KEYDOWN, SDLK_d), key(SDL_KEYDOWN, SDLK_SPACE),
                        mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 1), mouseMotion(50, 30)});
    // Two for D, which touches the pad and then slides, one for Space, and two for the mouse's
    // press and move.
    ASSERT_EQ(events.size(), 5u);
    // The mouse was last at (50, 30), landscape (25, 15), so it is lifted at view (305, 25), not
    // where its release comes later.
    events = feed({focus(SDL_WINDOWEVENT_FOCUS_LOST), key(SDL_KEYUP, SDLK_d),
                   key(SDL_KEYUP, SDLK_SPACE), mouseButton(SDL_MOUSEBUTTONUP, 40, 20, 1)});
    // Lifted once each, at the focus's loss; SDL's own releases find nothing held.
    expectTouches(events, {touch(TouchPhase::Ended, platform::PadFinger, 75, 109, 75, 109, 1),
                           touch(TouchPhase::Ended, platform::StrokeFinger, 115, 360, 115, 360, 1),
                           touch(TouchPhase::Ended, 0, 305, 25, 305, 25, 1)});
    EXPECT_FALSE(thumbs_.padFingerDown());
    // The window still takes the mouse and the keys: nothing resigned.
    events = feed({mouseButton(SDL_MOUSEBUTTONDOWN, 40, 20, 1), key(SDL_KEYDOWN, SDLK_SPACE),
                   focus(SDL_WINDOWEVENT_FOCUS_GAINED)});
    // Fresh touches for the mouse and the stroke show that nothing stayed held; gaining the focus
    // brings no event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].touch.finger, 0u);
    EXPECT_EQ(events[1].touch.finger, platform::StrokeFinger);
}

TEST_F(SdlInputTest, ClosingTheWindowQuits)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // No menu keys are set here, so the Quit owes nothing to Escape.
    auto events = feed({quit});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Quit);
}

TEST_F(SdlInputTest, FullscreenKeysAskForAToggleAndReachNoGame)
{
    // Either Alt key will do, so the left one goes with Enter and the right one with the keypad's
    // Enter.
    SDL_Event altEnter = key(SDL_KEYDOWN, SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    SDL_Event altKeypadEnter = key(SDL_KEYDOWN, SDLK_KP_ENTER);
    altKeypadEnter.key.keysym.mod = KMOD_RALT;
    EXPECT_TRUE(
        feed({key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYDOWN, SDLK_F11, 1), key(SDL_KEYUP, SDLK_F11),
              key(SDL_KEYDOWN, SDLK_RETURN), altEnter, altKeypadEnter})
            .empty());
    // F11 (its repeat does not count), Alt+Enter, Alt+keypad Enter; plain Enter is no toggle.
    for (int toggle = 0; toggle < 3; ++toggle)
        EXPECT_TRUE(input_.takeFullscreenToggle()) << toggle;
    // Requests are counted, not kept as a flag: three were made and three taken, so none is left.
    EXPECT_FALSE(input_.takeFullscreenToggle());
}

// Fullscreen on a 1920 x 1080 display: the picture at scale 3 from (240, 60).
// SDL's size event alone moves nothing: it tells the size SDL asked for,
// which a window without a window manager never gets; the touches follow
// the picture the window shows.
TEST_F(SdlInputTest, TouchesMapThroughThePictureShown)
{
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1920;
    resized.window.data2 = 1080;
    EXPECT_TRUE(feed({resized}).empty());
    EXPECT_EQ(input_.shownPicture(), platform::openingPicture(2));
    input_.showPicture(platform::shownPicture(1920, 1080, platform::ScreenRotation::Rotation90));
    // The scale is the largest whole number that fits: 1080 / 320 is 3.375, so 3. The picture is
    // then 1440 x 960, and centring it leaves (1920 - 1440) / 2 = 240 and (1080 - 960) / 2 = 60.
    EXPECT_EQ(input_.shownPicture().area, (platform::PictureArea{240, 60, 3}));
    // The press at (960, 540) is (720, 480) inside the picture, landscape (240, 160) after
    // dividing by 3, and view (160, 240). The release on the bar lies left of the picture, so its
    // landscape x is held at 0 and the touch ends on the edge, at view (160, 0).
    auto events = feed({mouseButton(SDL_MOUSEBUTTONDOWN, 960, 540, 1),
                        mouseMotion(243, 63), // the picture's top left point, plus one
                        mouseButton(SDL_MOUSEBUTTONUP, 10, 540, 1), // on the left bar
                        finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
    expectTouches(events, {touch(TouchPhase::Began, 0, 160, 240, 160, 240, 1),
                           touch(TouchPhase::Moved, 0, 319, 1, 160, 240, 1),
                           touch(TouchPhase::Ended, 0, 160, 0, 319, 1, 1),
                           touch(TouchPhase::Began, 1, 160, 240, 160, 240, 1)});

    // The same window on a display of two pixels a point: the mouse still
    // comes in points, the picture is laid out in pixels (scale 6 from
    // (480, 120) of 3840 x 2160), and each click lands on its point.
    input_.showPicture(
        platform::shownPicture(3840, 2160, platform::ScreenRotation::Rotation90, 2.0f));
    // The mouse's point is doubled into pixels before the picture's corner is taken off: (243, 63)
    // becomes (486, 126), then (6, 6), and divided by 6 it is landscape (1, 1), view (319, 1) as
    // before.
    events = feed({mouseButton(SDL_MOUSEBUTTONDOWN, 960, 540, 1), mouseMotion(243, 63),
                   mouseButton(SDL_MOUSEBUTTONUP, 243, 63, 1)});
    expectTouches(events, {touch(TouchPhase::Began, 0, 160, 240, 160, 240, 1),
                           touch(TouchPhase::Moved, 0, 319, 1, 160, 240, 1),
                           touch(TouchPhase::Ended, 0, 319, 1, 319, 1, 1)});
}

// In a match the keys and the gamepad become the desktop's thumbs' fingers;
// the mouse stays finger 0 beside them.
TEST_F(SdlInputTest, KeysAndGamepadHoldFingersOnTheMatchControls)
{
    thumbs_.setControls(padControls(), queue_, 1.5);

    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    // D first puts the finger down at the pad's centre, landscape (65, 245), and then slides it 44
    // points right, to (109, 245); its repeat adds nothing. The mouse lands on the very point of
    // the stroke's finger, yet both are reported, as they are different fingers.
    auto events = feed({key(SDL_KEYDOWN, SDLK_d), key(SDL_KEYDOWN, SDLK_d, 1),
                        mouseButton(SDL_MOUSEBUTTONDOWN, 720, 410, 1), // landscape (360, 205)
                        key(SDL_KEYDOWN, SDLK_SPACE), start});
    // View points at rotation 90: landscape (x, y) is (320 - y, x).
    expectTouches(events, {touch(TouchPhase::Began, platform::PadFinger, 75, 65, 75, 65, 1),
                           touch(TouchPhase::Moved, platform::PadFinger, 75, 109, 75, 65, 1),
                           touch(TouchPhase::Began, 0, 115, 360, 115, 360, 1),
                           touch(TouchPhase::Began, platform::StrokeFinger, 115, 360, 115, 360, 1),
                           touch(TouchPhase::Began, platform::PauseFinger, 300, 460, 300, 460, 1)});
    EXPECT_EQ(accelerometer_.reading(),
              platform::readingForTilt(0, 0, platform::ScreenRotation::Rotation90))
        << "the pad keys do not tilt the phone in a match";

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = 2000; // resting noise
    SDL_Event lifted = focus(SDL_WINDOWEVENT_MINIMIZED);
    // With the only pad key up, the pad's finger lifts, leaving the stick to start with a fresh
    // touch.
    EXPECT_TRUE(feed({key(SDL_KEYUP, SDLK_d, 0)}).size() == 1u);
    EXPECT_TRUE(feed({axis}).empty());
    axis.caxis.value = 32767; // pulled towards the player
    // The finger goes down at the pad's centre again and slides 44 points down the landscape, from
    // y 245 to 289, which is view x 320 - 289 = 31. Minimizing then adds ResignActive alone: the
    // fingers still held are forgotten without an Ended touch.
    events = feed({axis, lifted});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].touch, touch(TouchPhase::Moved, platform::PadFinger, 31, 65, 75, 65, 1));
    EXPECT_EQ(events[2].type, EventType::ResignActive);
    EXPECT_FALSE(thumbs_.padFingerDown()) << "forgotten when minimized, as the game forgets it";
}

// On a menu screen the keyboard's keys tap the buttons the screen names, in
// the finger that stands in for the mouse: the layout's letters and digits,
// the keys that edit, and Escape on the back button.
TEST_F(SdlInputTest, MenuKeysTapTheirButtonsAndOtherKeysTapNothing)
{
    platform::MenuKeys keys;
    // Buttons are given in landscape points. Shift and CapsLock name the same point, so two keys
    // can share a button.
    keys.taps = {
        {Key::Q, {50, 100}},         {Key::Digit7, {60, 110}},    {Key::Period, {70, 120}},
        {Key::Minus, {80, 130}},     {Key::Backspace, {90, 140}}, {Key::Shift, {100, 150}},
        {Key::CapsLock, {100, 150}}, {Key::Enter, {110, 160}},    {Key::Escape, {50, 295}}};
    keys.escapeQuits = false;
    thumbs_.setMenuKeys(keys);
    // Both of SDL's Shift keys stand for the one Key::Shift, so the left and the right must tap
    // the same place.
    const struct
    {
        SDL_Keycode code;
        platform::ViewPoint at; // landscape
    } cases[] = {{SDLK_q, {50, 100}},       {SDLK_7, {60, 110}},         {SDLK_PERIOD, {70, 120}},
                 {SDLK_MINUS, {80, 130}},   {SDLK_BACKSPACE, {90, 140}}, {SDLK_LSHIFT, {100, 150}},
                 {SDLK_RSHIFT, {100, 150}}, {SDLK_CAPSLOCK, {100, 150}}, {SDLK_RETURN, {110, 160}},
                 {SDLK_ESCAPE, {50, 295}}};
    for (const auto& c : cases)
    {
        // View points at rotation 90: landscape (x, y) is (320 - y, x).
        const float x = 320 - c.at.y, y = c.at.x;
        // The finger stays down as long as the key does, and a repeat does not tap again. For Q at
        // landscape (50, 100) the view point is (320 - 100, 50) = (220, 50).
        expectTouches(feed({key(SDL_KEYDOWN, c.code), key(SDL_KEYDOWN, c.code, 1)}),
                      {touch(TouchPhase::Began, platform::TapFinger, x, y, x, y, 1)});
        expectTouches(feed({key(SDL_KEYUP, c.code)}),
                      {touch(TouchPhase::Ended, platform::TapFinger, x, y, x, y, 1)});
    }
    // Keys the screen names no button for tap nothing, and Escape quits no
    // more where the screen says it does not.
    keys.taps.clear();
    // The emptied list is handed over again, with escapeQuits still false, so Escape has neither a
    // button nor its quitting.
    thumbs_.setMenuKeys(keys);
    for (SDL_Keycode code : {SDLK_q, SDLK_7, SDLK_BACKSPACE, SDLK_ESCAPE, SDLK_SLASH})
        EXPECT_TRUE(feed({key(SDL_KEYDOWN, code), key(SDL_KEYUP, code)}).empty()) << code;
}
