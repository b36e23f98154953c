#include "platform/DesktopThumbs.h"

#include "platform/Accelerometer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace platform
{

namespace
{

constexpr std::string_view keyNames[] = {
    "Left",    "Right",   "Up",      "Down",        "W",      "A",       "S",       "D",
    "Space",   "Enter",   "I",       "J",           "K",      "L",       "Keypad2", "Keypad4",
    "Keypad5", "Keypad6", "Keypad8", "KeypadEnter", "Escape", "B",       "C",       "E",
    "F",       "G",       "H",       "M",           "N",      "O",       "P",       "Q",
    "R",       "T",       "U",       "V",           "X",      "Y",       "Z",       "0",
    "1",       "2",       "3",       "4",           "5",      "6",       "7",       "8",
    "9",       "Period",  "Minus",   "Backspace",   "Shift",  "CapsLock"};
static_assert(std::size(keyNames) == static_cast<std::size_t>(Key::Count));
// The keys that hold the stroke and pause fingers are told apart by bits
// below the stick's and the button's.
static_assert(static_cast<int>(Key::Escape) < 30);

// Sticks rest a little off centre; that noise must not tilt the phone or move
// the player.
constexpr irr::f32 stickDeadZone = 0.15f;
// The right stick swipes once pushed this far and lets go below the second.
constexpr irr::f32 swipeStickOn = 0.5f;
constexpr irr::f32 swipeStickOff = 0.3f;
// A swipe's move follows its touch-down by about a frame, as a quick thumb's
// would.
constexpr irr::f64 swipeDelay = 0.015;

constexpr irr::u32 stickHolder = 1u << 30;
constexpr irr::u32 buttonHolder = 1u << 31;

irr::u32 keyHolder(Key key)
{
    return 1u << static_cast<irr::u32>(key);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

bool isArrow(Key key)
{
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

bool isTap(Key key)
{
    return key == Key::Space || key == Key::Enter || key == Key::Keypad5 || key == Key::KeypadEnter;
}

// A swipe key's direction: x right, y up.
bool swipeOf(Key key, irr::s32& x, irr::s32& y)
{
    x = y = 0;
    switch (key)
    {
    case Key::I:
    case Key::Keypad8:
        y = 1;
        return true;
    case Key::K:
    case Key::Keypad2:
        y = -1;
        return true;
    case Key::J:
    case Key::Keypad4:
        x = -1;
        return true;
    case Key::L:
    case Key::Keypad6:
        x = 1;
        return true;
    default:
        return false;
    }
}

ViewPoint clampToScreen(ViewPoint point)
{
    return {std::clamp(point.x, 0.0f, static_cast<irr::f32>(LandscapeWidth)),
            std::clamp(point.y, 0.0f, static_cast<irr::f32>(LandscapeHeight))};
}

} // namespace

bool keyFromName(std::string_view name, Key& key)
{
    for (std::size_t at = 0; at < std::size(keyNames); ++at)
    {
        if (sameName(name, keyNames[at]))
        {
            key = static_cast<Key>(at);
            return true;
        }
    }
    return false;
}

bool keyForCharacter(char character, Key& key)
{
    const auto c = static_cast<unsigned char>(character);
    if (std::isalpha(c) != 0 || std::isdigit(c) != 0)
        return keyFromName(std::string_view(&character, 1), key);
    switch (character)
    {
    case '.':
        key = Key::Period;
        return true;
    case '-':
        key = Key::Minus;
        return true;
    case ' ':
        key = Key::Space;
        return true;
    default:
        return false;
    }
}

std::string_view keyName(Key key)
{
    auto at = static_cast<std::size_t>(key);
    return at < std::size(keyNames) ? keyNames[at] : std::string_view("?");
}

irr::f32 stickValue(irr::s16 raw)
{
    irr::f32 value = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(value) < stickDeadZone)
        return 0.0f;
    return value;
}

DesktopThumbs::DesktopThumbs(Accelerometer& accelerometer) : accelerometer_(accelerometer) {}

void DesktopThumbs::setRotation(ScreenRotation rotation)
{
    if (rotation == rotation_)
        return;
    rotation_ = rotation;
    applyTilt();
}

void DesktopThumbs::post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase,
                         ViewPoint at)
{
    TouchEvent touch;
    touch.phase = phase;
    touch.finger = finger.number;
    at = clampToScreen(at);
    ViewPoint now = viewFromLandscape(rotation_, at.x, at.y);
    ViewPoint before =
        phase == TouchPhase::Began ? now : viewFromLandscape(rotation_, finger.at.x, finger.at.y);
    touch.x = now.x;
    touch.y = now.y;
    touch.previousX = before.x;
    touch.previousY = before.y;
    touch.tapCount = 1;
    finger.at = at;
    finger.down = phase == TouchPhase::Began || phase == TouchPhase::Moved;
    Event event = touchEvent(touch);
    event.time = time;
    queue.push(event);
}

void DesktopThumbs::setControls(const MatchControls& controls, EventQueue& queue, irr::f64 time)
{
    if (controls == controls_)
        return;
    const bool moved = controls.padCentre != controls_.padCentre ||
                       controls.strokeCentre != controls_.strokeCentre ||
                       controls.pauseButton != controls_.pauseButton;
    // A finger left on a place the controls no longer have would be read
    // against the new ones.
    if (controls.scheme == MatchControls::Scheme::None || moved)
        liftAll(queue, time);
    controls_ = controls;
    refreshPad(queue, time);
    refreshTilt();
}

void DesktopThumbs::liftAll(EventQueue& queue, irr::f64 time)
{
    for (Finger* finger : {&pad_, &stroke_, &pause_})
        if (finger->down)
            post(queue, time, *finger, TouchPhase::Ended, finger->at);
    strokeHolders_ = pauseHolders_ = 0;
    swipePending_ = false;
}

void DesktopThumbs::padDirection(irr::s32& x, irr::s32& y) const
{
    auto held = [this](Key key) { return held_[static_cast<std::size_t>(key)] ? 1 : 0; };
    x = held(Key::Right) + held(Key::D) > 0 ? 1 : 0;
    x -= held(Key::Left) + held(Key::A) > 0 ? 1 : 0;
    y = held(Key::Up) + held(Key::W) > 0 ? 1 : 0;
    y -= held(Key::Down) + held(Key::S) > 0 ? 1 : 0;
    if (x != 0 || y != 0 || (leftX_ == 0 && leftY_ == 0))
        return;
    // The stick in eight directions, as the pad reads it anyway.
    constexpr irr::f64 quarterPi = std::numbers::pi / 4;
    const irr::f64 eighth = std::round(std::atan2(leftY_, leftX_) / quarterPi);
    x = static_cast<irr::s32>(std::lround(std::cos(eighth * quarterPi)));
    y = static_cast<irr::s32>(std::lround(std::sin(eighth * quarterPi)));
}

ViewPoint DesktopThumbs::padTarget() const
{
    irr::s32 x = 0, y = 0;
    padDirection(x, y);
    const ViewPoint centre = controls_.padCentre;
    if (x == 0 && y == 0)
        return centre;
    const irr::f32 scale = controls_.padReach / std::sqrt(static_cast<irr::f32>(x * x + y * y));
    return clampToScreen({centre.x + std::round(scale * x),
                          centre.y - std::round(scale * static_cast<irr::f32>(y))});
}

void DesktopThumbs::refreshPad(EventQueue& queue, irr::f64 time)
{
    irr::s32 x = 0, y = 0;
    padDirection(x, y);
    if (controls_.scheme != MatchControls::Scheme::Pad || (x == 0 && y == 0))
    {
        if (pad_.down)
            post(queue, time, pad_, TouchPhase::Ended, pad_.at);
        return;
    }
    const ViewPoint target = padTarget();
    if (!pad_.down)
    {
        post(queue, time, pad_, TouchPhase::Began, controls_.padCentre);
        post(queue, time, pad_, TouchPhase::Moved, target);
        return;
    }
    if (target == pad_.at)
        return;
    // Through the centre: the fixed pad keeps a vertical pull while the
    // finger stays in its middle band, and passing the centre lets it go.
    post(queue, time, pad_, TouchPhase::Moved, controls_.padCentre);
    post(queue, time, pad_, TouchPhase::Moved, target);
}

void DesktopThumbs::keysTilt(irr::f32& roll, irr::f32& pitch) const
{
    roll = pitch = 0;
    if (controls_.scheme == MatchControls::Scheme::Pad)
        return;
    auto held = [this](Key key) { return held_[static_cast<std::size_t>(key)] ? 1.0f : 0.0f; };
    roll = leftX_ + held(Key::Right) - held(Key::Left);
    pitch = leftY_ + held(Key::Up) - held(Key::Down);
}

void DesktopThumbs::applyTilt()
{
    keysTilt(tiltRoll_, tiltPitch_);
    accelerometer_.setReading(readingForTilt(tiltRoll_, tiltPitch_, rotation_));
}

void DesktopThumbs::refreshTilt()
{
    // Only a change of the keys' tilt sets the reading: a script's own tilt
    // holds until then.
    irr::f32 roll = 0, pitch = 0;
    keysTilt(roll, pitch);
    if (roll != tiltRoll_ || pitch != tiltPitch_)
        applyTilt();
}

void DesktopThumbs::strokeDown(irr::u32 holder, irr::s32 swipeX, irr::s32 swipeY, EventQueue& queue,
                               irr::f64 time)
{
    if (!inMatch())
        return;
    strokeHolders_ |= holder;
    const ViewPoint swipe{static_cast<irr::f32>(swipeX) * controls_.swipeLength,
                          -static_cast<irr::f32>(swipeY) * controls_.swipeLength};
    if (!stroke_.down)
    {
        post(queue, time, stroke_, TouchPhase::Began, controls_.strokeCentre);
        if (swipeX != 0 || swipeY != 0)
        {
            swipePending_ = true;
            swipeDue_ = time + swipeDelay;
            swipeTo_ = clampToScreen(
                {controls_.strokeCentre.x + swipe.x, controls_.strokeCentre.y + swipe.y});
        }
        return;
    }
    if (swipeX == 0 && swipeY == 0)
        return;
    // A swipe while the stroke finger is already down moves it on from where it is.
    if (swipePending_)
    {
        post(queue, time, stroke_, TouchPhase::Moved, swipeTo_);
        swipePending_ = false;
    }
    post(queue, time, stroke_, TouchPhase::Moved,
         clampToScreen({stroke_.at.x + swipe.x, stroke_.at.y + swipe.y}));
}

void DesktopThumbs::strokeUp(irr::u32 holder, EventQueue& queue, irr::f64 time)
{
    if ((strokeHolders_ & holder) == 0)
        return;
    strokeHolders_ &= ~holder;
    if (strokeHolders_ != 0 || !stroke_.down)
        return;
    if (swipePending_)
    {
        post(queue, time, stroke_, TouchPhase::Moved, swipeTo_);
        swipePending_ = false;
    }
    post(queue, time, stroke_, TouchPhase::Ended, stroke_.at);
}

void DesktopThumbs::pauseDown(irr::u32 holder, EventQueue& queue, irr::f64 time)
{
    if (!inMatch())
        return;
    pauseHolders_ |= holder;
    if (!pause_.down)
        post(queue, time, pause_, TouchPhase::Began, controls_.pauseButton);
}

void DesktopThumbs::pauseUp(irr::u32 holder, EventQueue& queue, irr::f64 time)
{
    if ((pauseHolders_ & holder) == 0)
        return;
    pauseHolders_ &= ~holder;
    if (pauseHolders_ == 0 && pause_.down)
        post(queue, time, pause_, TouchPhase::Ended, pause_.at);
}

void DesktopThumbs::key(Key key, bool down, EventQueue& queue, irr::f64 time)
{
    auto at = static_cast<std::size_t>(key);
    if (at >= held_.size() || held_[at] == down)
        return;
    held_[at] = down;
    if (menuTap(key, down, queue, time))
        return;
    irr::s32 swipeX = 0, swipeY = 0;
    if (key == Key::Escape)
        escape(down, queue, time);
    else if (isTap(key) || swipeOf(key, swipeX, swipeY))
    {
        if (down)
            strokeDown(keyHolder(key), swipeX, swipeY, queue, time);
        else
            strokeUp(keyHolder(key), queue, time);
    }
    else
    {
        refreshPad(queue, time);
        if (isArrow(key))
            refreshTilt();
    }
}

bool DesktopThumbs::menuTap(Key key, bool down, EventQueue& queue, irr::f64 time)
{
    if (!down)
    {
        if (key != tapKey_)
            return false;
        tapKey_ = Key::Count;
        if (tap_.down)
            post(queue, time, tap_, TouchPhase::Ended, tap_.at);
        return true;
    }
    if (inMatch())
        return false;
    const auto& taps = menuKeys_.taps;
    const auto found =
        std::find_if(taps.begin(), taps.end(), [key](const KeyTap& tap) { return tap.key == key; });
    if (found == taps.end())
        return false;
    // One finger for every menu key: a key pressed before the last one is
    // let go ends that tap first, so fast typing keeps its order.
    if (tap_.down)
        post(queue, time, tap_, TouchPhase::Ended, tap_.at);
    tapKey_ = key;
    post(queue, time, tap_, TouchPhase::Began, found->at);
    return true;
}

void DesktopThumbs::escape(bool down, EventQueue& queue, irr::f64 time)
{
    if (!down)
        pauseUp(keyHolder(Key::Escape), queue, time);
    else if (inMatch())
        pauseDown(keyHolder(Key::Escape), queue, time);
    else if (menuKeys_.escapeQuits)
    {
        Event quit = plainEvent(EventType::Quit);
        quit.time = time;
        queue.push(quit);
    }
}

void DesktopThumbs::leftStick(irr::f32 x, irr::f32 y, EventQueue& queue, irr::f64 time)
{
    leftX_ = x;
    leftY_ = y;
    refreshPad(queue, time);
    refreshTilt();
}

void DesktopThumbs::rightStick(irr::f32 x, irr::f32 y, EventQueue& queue, irr::f64 time)
{
    const irr::f32 reach = std::sqrt(x * x + y * y);
    irr::s32 swipeX = rightSwipeX_, swipeY = rightSwipeY_;
    if (reach < swipeStickOff)
        swipeX = swipeY = 0;
    else if (reach >= swipeStickOn)
    {
        const bool across = std::fabs(x) >= std::fabs(y);
        swipeX = across ? (x > 0 ? 1 : -1) : 0;
        swipeY = across ? 0 : (y > 0 ? 1 : -1);
    }
    if (swipeX == rightSwipeX_ && swipeY == rightSwipeY_)
        return;
    rightSwipeX_ = swipeX;
    rightSwipeY_ = swipeY;
    if (swipeX == 0 && swipeY == 0)
        strokeUp(stickHolder, queue, time);
    else
        strokeDown(stickHolder, swipeX, swipeY, queue, time);
}

void DesktopThumbs::button(GamepadButton button, bool down, EventQueue& queue, irr::f64 time)
{
    if (button == GamepadButton::A)
    {
        if (down)
            strokeDown(buttonHolder, 0, 0, queue, time);
        else
            strokeUp(buttonHolder, queue, time);
        return;
    }
    if (down)
        pauseDown(buttonHolder, queue, time);
    else
        pauseUp(buttonHolder, queue, time);
}

void DesktopThumbs::pump(EventQueue& queue, irr::f64 time)
{
    if (swipePending_ && stroke_.down && time >= swipeDue_)
    {
        post(queue, time, stroke_, TouchPhase::Moved, swipeTo_);
        swipePending_ = false;
    }
}

void DesktopThumbs::forget()
{
    held_.fill(false);
    leftX_ = leftY_ = 0;
    rightSwipeX_ = rightSwipeY_ = 0;
    pad_.down = stroke_.down = pause_.down = tap_.down = false;
    tapKey_ = Key::Count;
    strokeHolders_ = pauseHolders_ = 0;
    swipePending_ = false;
    refreshTilt();
}

} // namespace platform
