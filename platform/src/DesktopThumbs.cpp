#include "platform/DesktopThumbs.h"

#include "platform/Accelerometer.h"
#include "platform/Keyboard.h"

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
constexpr std::string_view buttonNames[] = {"A", "B", "Start"};
static_assert(std::size(buttonNames) == static_cast<std::size_t>(GamepadButton::Count));
// The keys that hold the stroke and pause fingers are told apart by bits
// below the stick's and the button's.
static_assert(static_cast<int>(Key::Escape) < 29);

// Sticks rest a little off centre; that noise must not tilt the phone or move
// the player.
constexpr irr::f32 stickDeadZone = 0.15f;
// The right stick swipes once pushed this far and lets go below the second.
constexpr irr::f32 swipeStickOn = 0.5f;
constexpr irr::f32 swipeStickOff = 0.3f;
// A swipe's move follows its touch-down by about a frame, as a quick thumb's
// would.
constexpr irr::f64 swipeDelay = 0.015;
// Keys pressed "together" by a hand lie up to about this far apart: a pad
// key pressed this long before a stroke key aims that stroke.
constexpr irr::f64 aimGrace = 0.15;

constexpr irr::u32 stickHolder = 1u << 30;
constexpr irr::u32 buttonHolder = 1u << 31;
// The pause tap of an Escape kept until the pause button worked.
constexpr irr::u32 laterHolder = 1u << 29;

irr::u32 keyHolder(Key key)
{
    return 1u << static_cast<irr::u32>(key);
}

// Who holds the menu tap's finger: a key, or a gamepad button after them.
constexpr irr::u32 noOwner = ~0u;

irr::u32 tapOwner(Key key)
{
    return static_cast<irr::u32>(key);
}

irr::u32 tapOwner(GamepadButton button)
{
    return static_cast<irr::u32>(Key::Count) + static_cast<irr::u32>(button);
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

// The next code point of well-formed UTF-8 at `at`; false at the end or on
// a malformed sequence, which ends the text.
bool nextCodePoint(std::string_view text, std::size_t& at, char32_t& point)
{
    if (at >= text.size())
        return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size())
        return false;
    constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    point = lead & leadMask[length];
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return false;
        point = (point << 6) | (next & 0x3F);
    }
    at += length;
    return true;
}

} // namespace

template <typename Name, std::size_t count>
static bool fromName(std::string_view name, const std::string_view (&names)[count], Name& found)
{
    for (std::size_t at = 0; at < count; ++at)
    {
        if (sameName(name, names[at]))
        {
            found = static_cast<Name>(at);
            return true;
        }
    }
    return false;
}

bool keyFromName(std::string_view name, Key& key)
{
    return fromName(name, keyNames, key);
}

bool gamepadButtonFromName(std::string_view name, GamepadButton& button)
{
    return fromName(name, buttonNames, button);
}

std::string_view gamepadButtonName(GamepadButton button)
{
    auto at = static_cast<std::size_t>(button);
    return at < std::size(buttonNames) ? buttonNames[at] : std::string_view("?");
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

bool makesCharacter(Key key)
{
    char32_t unused = 0;
    return key == Key::Shift || usLayoutCharacter(key, false, false, unused);
}

bool usLayoutCharacter(Key key, bool shift, bool capsLock, char32_t& character)
{
    const std::string_view name = keyName(key);
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) != 0)
    {
        const bool upper = shift != capsLock;
        character = static_cast<char32_t>(upper ? name[0] : std::tolower(name[0]));
        return true;
    }
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])) != 0)
    {
        constexpr std::string_view shifted = ")!@#$%^&*(";
        const int digit = name[0] - '0';
        character = static_cast<char32_t>(shift ? shifted[digit] : name[0]);
        return true;
    }
    switch (key)
    {
    case Key::Period:
        character = shift ? U'>' : U'.';
        return true;
    case Key::Minus:
        character = shift ? U'_' : U'-';
        return true;
    case Key::Space:
        character = U' ';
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

ViewPoint DesktopThumbs::clampToScreen(ViewPoint point) const
{
    const bool portrait = rotation_ == ScreenRotation::Portrait;
    const auto width = static_cast<irr::f32>(portrait ? ViewWidth : LandscapeWidth);
    const auto height = static_cast<irr::f32>(portrait ? ViewHeight : LandscapeHeight);
    return {std::clamp(point.x, 0.0f, width), std::clamp(point.y, 0.0f, height)};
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
    if (pauseWaiting_ && inMatch())
    {
        pauseWaiting_ = false;
        pauseDown(waitingHolder_, queue, time);
    }
}

void DesktopThumbs::setMenuKeys(const MenuKeys& keys)
{
    menuKeys_ = keys;
    // The match went on to a menu or a summary: the kept Escape or Start is
    // no longer for its pause button.
    if (!keys.escapePausesLater && !inMatch())
        pauseWaiting_ = false;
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
        padWaiting_ = false;
        if (pad_.down)
            post(queue, time, pad_, TouchPhase::Ended, pad_.at);
        return;
    }
    const ViewPoint target = padTarget();
    if (!pad_.down)
    {
        // Once the stroke has begun the pad aims it and no longer runs the
        // player; a finger put down just before would run him off the ball.
        if (!stroke_.down && !padWaiting_ && controls_.strokeDue)
        {
            padWaiting_ = true;
            padDue_ = time + aimGrace;
        }
        if (padWaiting_ && !stroke_.down && time < padDue_)
            return;
        padWaiting_ = false;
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
        if (padWaiting_)
            refreshPad(queue, time);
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

void DesktopThumbs::keepPause(irr::u32 holder)
{
    pauseWaiting_ = true;
    waitingHolder_ = holder;
}

void DesktopThumbs::pauseUp(irr::u32 holder, EventQueue& queue, irr::f64 time)
{
    // Let go before the button works, the kept pause is a tap let go at once.
    if (pauseWaiting_ && waitingHolder_ == holder)
        waitingHolder_ = laterHolder;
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
    // The layout's character reaches the keyboard as typed text.
    if (down && typesCharacters() && makesCharacter(key))
        return;
    if (menuTap(key, tapOwner(key), down, queue, time))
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

bool DesktopThumbs::menuTap(Key key, irr::u32 owner, bool down, EventQueue& queue, irr::f64 time)
{
    if (!down)
    {
        if (owner != tapOwner_)
            return false;
        tapOwner_ = noOwner;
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
    endTap(queue, time);
    tapOwner_ = owner;
    post(queue, time, tap_, TouchPhase::Began, found->at);
    return true;
}

void DesktopThumbs::endTap(EventQueue& queue, irr::f64 time)
{
    if (tap_.down)
        post(queue, time, tap_, TouchPhase::Ended, tap_.at);
    tapOwner_ = noOwner;
}

void DesktopThumbs::tapOnce(ViewPoint at, EventQueue& queue, irr::f64 time)
{
    endTap(queue, time);
    post(queue, time, tap_, TouchPhase::Began, at);
    post(queue, time, tap_, TouchPhase::Ended, at);
}

void DesktopThumbs::type(std::string_view text, EventQueue& queue, irr::f64 time)
{
    if (inMatch())
        return;
    const auto& characters = menuKeys_.characters;
    std::size_t at = 0;
    for (char32_t point = 0; nextCodePoint(text, at, point);)
    {
        const auto found =
            std::find_if(characters.begin(), characters.end(),
                         [point](const CharacterKey& key) { return key.character == point; });
        if (found == characters.end())
            continue;
        // The case key is tapped again after the character, so the keyboard
        // shows the case it had and the next character is found where the
        // screen last placed it.
        if (found->otherCase)
            tapOnce(menuKeys_.caseKey, queue, time);
        tapOnce(found->at, queue, time);
        if (found->otherCase)
            tapOnce(menuKeys_.caseKey, queue, time);
    }
}

void typeText(std::string_view text, Keyboard& keyboard, DesktopThumbs& thumbs, EventQueue& queue,
              irr::f64 time)
{
    // The keyboard queues what it gets for the field a tap of this frame
    // may still make the one being edited.
    if (thumbs.typesCharacters() && !keyboard.active())
        thumbs.type(text, queue, time);
    else
        keyboard.type(text);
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
    else if (menuKeys_.escapePausesLater)
        keepPause(held_[static_cast<std::size_t>(Key::Escape)] ? keyHolder(Key::Escape)
                                                               : laterHolder);
}

// Start is the pause button: it pauses as Escape does, and over the paused
// match it goes back where Escape goes, which resumes. Elsewhere in the
// menus it does nothing, and it never quits.
void DesktopThumbs::start(bool down, EventQueue& queue, irr::f64 time)
{
    if (!down)
    {
        if (!menuTap(Key::Escape, tapOwner(GamepadButton::Start), false, queue, time))
            pauseUp(buttonHolder, queue, time);
    }
    else if (inMatch())
        pauseDown(buttonHolder, queue, time);
    else if (menuKeys_.startTapsBack)
        menuTap(Key::Escape, tapOwner(GamepadButton::Start), true, queue, time);
    else if (menuKeys_.escapePausesLater)
        keepPause(buttonHolder);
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
    // Outside a match A and B are Enter and Escape, through the screen's
    // own keys: B goes back wherever Escape does, and quits nowhere.
    switch (button)
    {
    case GamepadButton::A:
        if (menuTap(Key::Enter, tapOwner(button), down, queue, time))
            return;
        if (down)
            strokeDown(buttonHolder, 0, 0, queue, time);
        else
            strokeUp(buttonHolder, queue, time);
        return;
    case GamepadButton::B:
        menuTap(Key::Escape, tapOwner(button), down, queue, time);
        return;
    case GamepadButton::Start:
        start(down, queue, time);
        return;
    case GamepadButton::Count:
        return;
    }
}

void DesktopThumbs::pump(EventQueue& queue, irr::f64 time)
{
    // The kept Escape's tap is let go at once: the button answers a tap.
    pauseUp(laterHolder, queue, time);
    if (padWaiting_ && time >= padDue_)
        refreshPad(queue, time);
    if (swipePending_ && stroke_.down && time >= swipeDue_)
    {
        post(queue, time, stroke_, TouchPhase::Moved, swipeTo_);
        swipePending_ = false;
    }
}

void DesktopThumbs::releaseKeys(EventQueue& queue, irr::f64 time)
{
    for (std::size_t at = 0; at < held_.size(); ++at)
        if (held_[at])
            key(static_cast<Key>(at), false, queue, time);
}

void DesktopThumbs::forget()
{
    held_.fill(false);
    leftX_ = leftY_ = 0;
    rightSwipeX_ = rightSwipeY_ = 0;
    pad_.down = stroke_.down = pause_.down = tap_.down = false;
    tapOwner_ = noOwner;
    strokeHolders_ = pauseHolders_ = 0;
    swipePending_ = padWaiting_ = false;
    pauseWaiting_ = false;
    refreshTilt();
}

} // namespace platform
