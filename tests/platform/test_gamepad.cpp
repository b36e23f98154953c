// A gamepad through SDL's own joystick and game-controller code: a virtual
// pad with the standard controller mapping is attached in the test's
// process and driven there, so what SDL makes of it is what the game reads.
#include "EventPrinting.h"
#include "PadControls.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/Log.h"
#include "platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Event;
using platform::EventType;
using platform::GamepadButton;
using platform::Key;
using platform::TouchPhase;
using platform::ViewPoint;

namespace
{

std::vector<std::string> logged;

constexpr const char* padName = "Test Pad";

// SDL's button and axis numbers in its own order, as the mapping lists them.
std::string standardMapping(SDL_JoystickGUID guid, const char* name)
{
    char text[64] = {};
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return std::string(text) + "," + name +
           ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
           "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
           "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
}

// Landscape points as the game gets them at rotation 90: (320 - y, x).
ViewPoint view(ViewPoint landscape)
{
    return {320 - landscape.y, landscape.x};
}

class Gamepad : public testing::Test
{
protected:
    void SetUp() override
    {
        SDL_version linked{};
        SDL_GetVersion(&linked);
        // The virtual joystick with a name of its own came with SDL 2.24.
        if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 24, 0))
            GTEST_SKIP() << "SDL older than 2.24 has no named virtual joystick";
        logged.clear();
        platform::setLogSink([](const char* line) { logged.emplace_back(line); });
        input_.startGamepads();
        attach();
    }

    void TearDown() override
    {
        detach();
        platform::setLogSink(nullptr);
    }

    void attach(const char* name = padName)
    {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        pad.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_GE(SDL_GameControllerAddMapping(
                      standardMapping(SDL_JoystickGetDeviceGUID(index), name).c_str()),
                  0)
            << SDL_GetError();
        index_ = index;
        // The test's own handle, which sets what the pad reads.
        joystick_ = SDL_JoystickOpen(index);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        pump();
    }

    void detach()
    {
        if (joystick_ == nullptr)
            return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

    std::vector<Event> pump()
    {
        input_.pump(queue_, time_);
        thumbs_.pump(queue_, time_);
        std::vector<Event> out;
        for (Event event; queue_.pop(event);)
            out.push_back(event);
        return out;
    }

    std::vector<Event> press(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
        return pump();
    }

    // A press and its release, the events of both.
    std::vector<Event> click(SDL_GameControllerButton button)
    {
        std::vector<Event> events = press(button, true);
        std::vector<Event> up = press(button, false);
        events.insert(events.end(), up.begin(), up.end());
        return events;
    }

    std::vector<Event> stick(SDL_GameControllerAxis axis, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        return pump();
    }

    void startMatch()
    {
        thumbs_.setMenuKeys({});
        thumbs_.setControls(padControls(), queue_, time_);
    }

    static void expectTap(const std::vector<Event>& events, irr::u32 finger, ViewPoint landscape,
                          const char* what)
    {
        ASSERT_EQ(events.size(), 2u) << what;
        const ViewPoint at = view(landscape);
        const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Ended};
        for (std::size_t k = 0; k < 2; ++k)
        {
            ASSERT_EQ(events[k].type, EventType::Touch) << what;
            EXPECT_EQ(events[k].touch.phase, phases[k]) << what;
            EXPECT_EQ(events[k].touch.finger, finger) << what;
            EXPECT_EQ(events[k].touch.x, at.x) << what;
            EXPECT_EQ(events[k].touch.y, at.y) << what;
        }
    }

    platform::ManualClock clock_;
    platform::Accelerometer accelerometer_{clock_};
    platform::DesktopThumbs thumbs_{accelerometer_};
    platform::SdlInput input_{thumbs_, 2};
    platform::EventQueue queue_;
    SDL_Joystick* joystick_ = nullptr;
    int index_ = -1;
    irr::f64 time_ = 1.0;
};

std::size_t linesWith(const std::string& text)
{
    std::size_t count = 0;
    for (const std::string& line : logged)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

TEST_F(Gamepad, APadFoundOrGoneIsOneLogLineWithItsName)
{
    EXPECT_EQ(linesWith("gamepad: Test Pad found"), 1u);
    detach();
    pump();
    EXPECT_EQ(linesWith("gamepad: Test Pad gone"), 1u);
    attach();
    EXPECT_EQ(linesWith("gamepad: Test Pad found"), 2u);
    EXPECT_EQ(logged.size(), 3u);
}

// A device's name is its own bytes: the log shows them, never a terminal's
// escape sequence.
TEST_F(Gamepad, APadsNameIsLoggedWithoutTheTerminalsControls)
{
    detach();
    pump();
    logged.clear();
    attach("Evil\x1b]0;owned\x07Pad");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find('\x1b'), std::string::npos) << logged[0];
    EXPECT_EQ(logged[0].find('\x07'), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("owned"), std::string::npos) << logged[0];
}

// The left stick runs the player, A strikes, the right stick swipes, Start
// pauses: each on the finger of the match's control it stands for.
TEST_F(Gamepad, InAMatchTheSticksAndButtonsHoldTheControlsFingers)
{
    startMatch();
    std::vector<Event> events = stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].touch.finger, platform::PadFinger);
    EXPECT_EQ(thumbs_.padTarget(), (ViewPoint{109, 245}));
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(thumbs_.padFingerDown());

    expectTap(click(SDL_CONTROLLER_BUTTON_A), platform::StrokeFinger, {360, 205}, "A");
    expectTap(click(SDL_CONTROLLER_BUTTON_START), platform::PauseFinger, {460, 20}, "Start");
    EXPECT_TRUE(click(SDL_CONTROLLER_BUTTON_B).empty()) << "B has no part in a match";

    // Pushed away from the player: a swipe up (a lob) from the stroke area.
    events = stick(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    time_ += 0.02;
    std::vector<Event> moved = pump();
    events.insert(events.end(), moved.begin(), moved.end());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].touch.phase, TouchPhase::Began);
    EXPECT_EQ(events[1].touch.phase, TouchPhase::Moved);
    EXPECT_EQ(events[1].touch.finger, platform::StrokeFinger);
    EXPECT_EQ(events[1].touch.x, view({360, 165}).x);
}

TEST_F(Gamepad, PulledOutMidMatchItLetsGoOfTheHeldStickAndWorksWhenPutBack)
{
    startMatch();
    stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    press(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(thumbs_.padFingerDown());
    detach();
    std::vector<Event> events = pump();
    EXPECT_FALSE(thumbs_.padFingerDown());
    std::size_t ended = 0;
    for (const Event& event : events)
        ended += event.type == EventType::Touch && event.touch.phase == TouchPhase::Ended ? 1 : 0;
    EXPECT_EQ(ended, 2u) << "the pad's and the stroke's fingers";

    attach();
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_TRUE(thumbs_.padFingerDown());
    EXPECT_EQ(thumbs_.padTarget(), (ViewPoint{65, 201}));
}

// Outside a match the buttons are the keys the screen answers: A is Enter,
// B is Escape but never quits, Start goes back only over the paused match.
TEST_F(Gamepad, InTheMenusAIsEnterBIsEscapeAndStartResumesThePausedMatch)
{
    constexpr ViewPoint goOn{240, 160}, no{300, 200}, back{40, 295}, resume{240, 120},
        ret{420, 280};
    platform::MenuKeys panel;
    panel.escapePausesLater = true;
    panel.taps = {{Key::Space, goOn}, {Key::Enter, goOn}, {Key::Escape, no}};
    platform::MenuKeys pauseMenu;
    pauseMenu.startTapsBack = true;
    pauseMenu.taps = {{Key::Escape, resume}};
    platform::MenuKeys options;
    options.taps = {{Key::Escape, back}};
    platform::MenuKeys mainMenu;
    mainMenu.escapeQuits = true;
    platform::MenuKeys keyboard;
    keyboard.characters = {{U'a', {100, 200}, false}};
    keyboard.taps = {{Key::Enter, ret}, {Key::Escape, back}};
    const struct
    {
        const char* screen;
        const platform::MenuKeys& keys;
        SDL_GameControllerButton button;
        bool taps;
        ViewPoint at;
    } cases[] = {
        {"tutorial panel, A", panel, SDL_CONTROLLER_BUTTON_A, true, goOn},
        {"tutorial question, B", panel, SDL_CONTROLLER_BUTTON_B, true, no},
        {"pause menu, Start", pauseMenu, SDL_CONTROLLER_BUTTON_START, true, resume},
        {"pause menu, B", pauseMenu, SDL_CONTROLLER_BUTTON_B, true, resume},
        {"pause menu, A", pauseMenu, SDL_CONTROLLER_BUTTON_A, false, {}},
        {"options, B", options, SDL_CONTROLLER_BUTTON_B, true, back},
        {"options, Start", options, SDL_CONTROLLER_BUTTON_START, false, {}},
        {"main menu, B", mainMenu, SDL_CONTROLLER_BUTTON_B, false, {}},
        {"main menu, Start", mainMenu, SDL_CONTROLLER_BUTTON_START, false, {}},
        {"main menu, A", mainMenu, SDL_CONTROLLER_BUTTON_A, false, {}},
        {"on-screen keyboard, A", keyboard, SDL_CONTROLLER_BUTTON_A, true, ret},
        {"on-screen keyboard, B", keyboard, SDL_CONTROLLER_BUTTON_B, true, back},
    };
    for (const auto& c : cases)
    {
        thumbs_.setMenuKeys(c.keys);
        const std::vector<Event> events = click(c.button);
        if (c.taps)
            expectTap(events, platform::TapFinger, c.at, c.screen);
        else
            EXPECT_TRUE(events.empty()) << c.screen << ": " << describe(events.front());
    }
}

// Pressed while the pause button rests (a sequence between points), Start is
// kept as Escape is and pauses as soon as the button works.
TEST_F(Gamepad, StartBetweenPointsPausesOnceThePauseButtonWorks)
{
    platform::MenuKeys betweenPoints;
    betweenPoints.escapePausesLater = true;
    thumbs_.setMenuKeys(betweenPoints);
    EXPECT_TRUE(click(SDL_CONTROLLER_BUTTON_START).empty());
    EXPECT_TRUE(thumbs_.pauseWaiting());
    thumbs_.setControls(padControls(), queue_, time_);
    expectTap(pump(), platform::PauseFinger, {460, 20}, "kept Start");

    // Held until the button works, it holds the pause button's finger.
    thumbs_.setControls({}, queue_, time_);
    thumbs_.setMenuKeys(betweenPoints);
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_START, true).empty());
    thumbs_.setControls(padControls(), queue_, time_);
    std::vector<Event> events = pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].touch.phase, TouchPhase::Began);
    events = press(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].touch.phase, TouchPhase::Ended);
}
