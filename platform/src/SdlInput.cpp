/*
 * Turns SDL's events into the game's touch, activity and quit events, and passes keys and gamepads
 * on to the desktop thumbs. pump first matches SDL's text input to the keyboard's state, then
 * drains SDL's queue through translate, which picks a handler by event type and gives the whole
 * batch one time stamp. The handlers share shown_, which maps window positions to view points,
 * active_, which holds back new touches while the window is out of sight, and the record of what
 * the mouse, fingers and sticks hold. When SDL cannot be loaded sdl_ is null, and pump and
 * waitForEvent do nothing.
 */
#include "platform/SdlInput.h"

#include "SdlLibrary.h"
#include "platform/DesktopThumbs.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"
#include "printableText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform
{

// A missing library is logged and becomes a null pointer, so the constructor still succeeds and
// the methods test sdl_ before they use it.
static const sdl::Functions* loadSdl()
{
    std::string error;
    const sdl::Functions* functions = sdl::functions(error);
    if (functions == nullptr)
        logLine("window input: %s", error.c_str());
    return functions;
}

SdlInput::SdlInput(DesktopThumbs& thumbs, irr::s32 scale)
    : sdl_(loadSdl()), thumbs_(thumbs), keyboard_(platform::keyboard()),
      shown_(openingPicture(scale))
{
    thumbs_.applyTilt();
}

// Hands out one toggle per call from the count that key() raises: two presses between calls give
// true twice, then false.
bool SdlInput::takeFullscreenToggle()
{
    if (fullscreenToggles_ == 0)
        return false;
    --fullscreenToggles_;
    return true;
}

// sdl_ needs no null test here: a pad is stored, and gamepadsStarted_ set, only when the library
// was loaded. Pads are closed before their subsystem is shut down.
SdlInput::~SdlInput()
{
    for (void* pad : gamepads_)
        sdl_->GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (gamepadsStarted_)
        sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::startGamepads()
{
    // Stays false when SDL is missing or refuses, so the destructor quits only a subsystem that
    // was started here.
    gamepadsStarted_ = sdl_ != nullptr && sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlInput::setRotation(ScreenRotation rotation)
{
    // The touches turn with the picture once it is shown (showPicture).
    thumbs_.setRotation(rotation);
}

void SdlInput::pump(EventQueue& queue, irr::f64 time)
{
    if (sdl_ == nullptr)
        return;
    followKeyboard();
    SDL_Event event;
    while (sdl_->PollEvent(&event))
        translate(event, queue, time);
}

void SdlInput::waitForEvent(irr::s32 milliseconds)
{
    // Given no event to fill, SDL waits but leaves the event in its queue, where the next pump
    // finds it.
    if (sdl_ != nullptr)
        sdl_->WaitEventTimeout(nullptr, milliseconds);
}

// SDL's text input (and an input method's window) is on exactly while the
// keyboard has a first responder or an on-screen keyboard is up.
void SdlInput::followKeyboard()
{
    if (sdl_ == nullptr)
        return;
    // SDL's own state is asked each time, so text input is started or stopped only on a change and
    // not at each pump.
    const bool on = sdl_->IsTextInputActive() == SDL_TRUE;
    const bool wanted = keyboard_.active() || thumbs_.typesCharacters();
    if (wanted && !on)
        sdl_->StartTextInput();
    else if (!wanted && on)
        sdl_->StopTextInput();
}

void SdlInput::translate(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouseButton(event, queue, time);
        break;
    case SDL_MOUSEMOTION:
        mouseMotion(event, queue, time);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(event, queue, time);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(event, queue, time);
        break;
    case SDL_TEXTINPUT:
        typeText(event.text.text, keyboard_, thumbs_, queue, time);
        break;
    case SDL_WINDOWEVENT:
        window(event, queue, time);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        gamepad(event, queue, time);
        break;
    case SDL_QUIT:
    {
        Event quit = plainEvent(EventType::Quit);
        quit.time = time;
        queue.push(quit);
        break;
    }
    default:
        break;
    }
}

// Builds one touch event for the mouse or a finger and moves the finger's last point along. The
// previous point is read before last is overwritten: a touch that begins at (10, 10) and moves to
// (14, 10) reports (10, 10) as previous, and (14, 10) is kept for the next event.
void SdlInput::post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase,
                    ViewPoint point)
{
    TouchEvent touch;
    touch.phase = phase;
    touch.finger = finger.number;
    touch.x = point.x;
    touch.y = point.y;
    // A touch that begins has no earlier point, so it reports its own.
    ViewPoint previous = phase == TouchPhase::Began ? point : finger.last;
    touch.previousX = previous.x;
    touch.previousY = previous.y;
    touch.tapCount = finger.taps;
    finger.last = point;
    Event event = touchEvent(touch);
    event.time = time;
    queue.push(event);
}

void SdlInput::mouseButton(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    const SDL_MouseButtonEvent& button = event.button;
    // Mouse events that SDL makes up from touches carry SDL_TOUCH_MOUSEID; they are dropped
    // because finger() already posts those touches.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT || !active_)
        return;
    ViewPoint point =
        viewFromWindow(shown_, static_cast<irr::f32>(button.x), static_cast<irr::f32>(button.y));
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Began and Ended must alternate. A release that comes after focusLost has ended the touch, or
    // after the window went out of sight, finds mouseDown_ false and stops here.
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    if (down)
    {
        // The mouse is finger number 0, which finger() steps over when its counter wraps. The
        // click count becomes the tap count, at least 1, so a double click arrives as 2.
        mouse_ = Finger{0, 0, 0, point, std::max<irr::s32>(button.clicks, 1)};
        post(queue, time, mouse_, TouchPhase::Began, point);
    }
    else
    {
        post(queue, time, mouse_, TouchPhase::Ended, point);
    }
}

void SdlInput::mouseMotion(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    const SDL_MouseMotionEvent& motion = event.motion;
    // Without the button held there is no touch to move. active_ needs no test, since window()
    // clears mouseDown_ whenever it turns inactive.
    if (motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
        return;
    ViewPoint point =
        viewFromWindow(shown_, static_cast<irr::f32>(motion.x), static_cast<irr::f32>(motion.y));
    post(queue, time, mouse_, TouchPhase::Moved, point);
}

// Both ids must match, as a finger's id is only looked at together with its device. The pointer
// goes into fingers_ and holds only until that vector is next changed.
SdlInput::Finger* SdlInput::findFinger(irr::s64 touchDevice, irr::s64 sdlFinger)
{
    for (Finger& finger : fingers_)
        if (finger.touchDevice == touchDevice && finger.sdlFinger == sdlFinger)
            return &finger;
    return nullptr;
}

void SdlInput::finger(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    const SDL_TouchFingerEvent& t = event.tfinger;
    if (!active_)
        return;
    // SDL gives finger positions as fractions of the window.
    ViewPoint point = viewFromDrawable(shown_, t.x * static_cast<irr::f32>(shown_.width),
                                       t.y * static_cast<irr::f32>(shown_.height));
    Finger* known = findFinger(t.touchId, t.fingerId);
    if (event.type == SDL_FINGERDOWN)
    {
        // A second down for a finger already held would begin its touch twice.
        if (known)
            return;
        fingers_.push_back(Finger{t.touchId, t.fingerId, nextFinger_++, point, 1});
        // The counter is moved on after a number is taken. On reaching 0, the mouse's number, or
        // one that isThumbFinger claims, it starts again at 1, so real fingers stay apart from
        // both.
        if (nextFinger_ == 0 || isThumbFinger(nextFinger_))
            nextFinger_ = 1;
        post(queue, time, fingers_.back(), TouchPhase::Began, point);
        return;
    }
    if (!known)
        return;
    if (event.type == SDL_FINGERMOTION)
    {
        post(queue, time, *known, TouchPhase::Moved, point);
        return;
    }
    // Posted before the erase, because known points at the element that is about to go.
    post(queue, time, *known, TouchPhase::Ended, point);
    // The pointer's distance from the start of the array is the index: for the third finger it is
    // 2.
    fingers_.erase(fingers_.begin() + (known - fingers_.data()));
}

// The keys of the desktop's thumbs, by SDL's key codes.
static bool thumbKey(SDL_Keycode code, Key& key)
{
    // Keys with a fixed place among the thumbs, searched in order. Both Shift keys give the same
    // Key, so the thumbs cannot tell left from right. On no match the caller's key is left as it
    // was.
    static constexpr struct
    {
        SDL_Keycode code;
        Key key;
    } keys[] = {{SDLK_LEFT, Key::Left},
                {SDLK_RIGHT, Key::Right},
                {SDLK_UP, Key::Up},
                {SDLK_DOWN, Key::Down},
                {SDLK_w, Key::W},
                {SDLK_a, Key::A},
                {SDLK_s, Key::S},
                {SDLK_d, Key::D},
                {SDLK_SPACE, Key::Space},
                {SDLK_RETURN, Key::Enter},
                {SDLK_i, Key::I},
                {SDLK_j, Key::J},
                {SDLK_k, Key::K},
                {SDLK_l, Key::L},
                {SDLK_KP_2, Key::Keypad2},
                {SDLK_KP_4, Key::Keypad4},
                {SDLK_KP_5, Key::Keypad5},
                {SDLK_KP_6, Key::Keypad6},
                {SDLK_KP_8, Key::Keypad8},
                {SDLK_KP_ENTER, Key::KeypadEnter},
                {SDLK_ESCAPE, Key::Escape},
                {SDLK_PERIOD, Key::Period},
                {SDLK_MINUS, Key::Minus},
                {SDLK_BACKSPACE, Key::Backspace},
                {SDLK_LSHIFT, Key::Shift},
                {SDLK_RSHIFT, Key::Shift},
                {SDLK_CAPSLOCK, Key::CapsLock}};
    for (const auto& entry : keys)
    {
        if (entry.code == code)
        {
            key = entry.key;
            return true;
        }
    }
    // The other letters and the digits, which the on-screen keyboards type:
    // SDL's codes for them are their characters, as the desktop's layout
    // places them.
    if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9))
        return keyForCharacter(static_cast<char>(code), key);
    return false;
}

// The order of the tests decides who gets a key: typing first, then the fullscreen toggle, then
// the thumbs, and last the function keys that stand for an interruption.
void SdlInput::key(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    const SDL_KeyboardEvent& key = event.key;
    bool down = event.type == SDL_KEYDOWN;
    // Asked before repeats are dropped, so that a held Backspace goes on deleting while the
    // keyboard is active.
    if (typing(event))
        return;
    if (key.repeat)
        return;
    // Worked out for releases too: letting go of Enter with Alt still down must not reach the
    // thumbs, which never saw it pressed.
    bool altEnter = (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
                    (key.keysym.mod & KMOD_ALT) != 0;
    if (down && (key.keysym.sym == SDLK_F11 || altEnter))
    {
        // Only counted here; takeFullscreenToggle hands it to whoever owns the window.
        ++fullscreenToggles_;
        return;
    }
    Key thumb = Key::Count;
    if (!altEnter && thumbKey(key.keysym.sym, thumb))
    {
        thumbs_.key(thumb, down, queue, time);
        return;
    }
    if (!down)
        return;
    EventType type;
    // F9 and F10 post the start and the end of an interruption, so one can be played through from
    // the desktop.
    switch (key.keysym.sym)
    {
    case SDLK_F9:
        type = EventType::InterruptionBegan;
        break;
    case SDLK_F10:
        type = EventType::InterruptionEnded;
        break;
    default:
        return;
    }
    Event plain = plainEvent(type);
    plain.time = time;
    queue.push(plain);
}

// While the keyboard has a first responder a key going down types: Backspace
// and Return (held, they repeat) go to the keyboard, and the keys that type
// letters, spaces or move a caret tilt and hold nothing. Keys going up still
// reach the thumbs, so none stays held; Alt+Enter, Escape and the function
// keys keep their own meanings.
bool SdlInput::typing(const SDL_Event& event)
{
    const SDL_Keysym& symbol = event.key.keysym;
    // False leaves the event to key(), true means it has been used up. Alt combinations are let
    // through so that Alt+Enter still toggles fullscreen.
    if (!keyboard_.active() || event.type != SDL_KEYDOWN || (symbol.mod & KMOD_ALT) != 0)
        return false;
    switch (symbol.sym)
    {
    case SDLK_BACKSPACE:
        keyboard_.press(Typing::Backspace);
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        keyboard_.press(Typing::Return);
        return true;
    case SDLK_ESCAPE:
        return false;
    default:
        // Swallows keys on both sides of F1 to F12: a letter's code is its character, far below
        // SDLK_F1, and the arrows' codes lie above SDLK_F12.
        return symbol.sym < SDLK_F1 || symbol.sym > SDLK_F12;
    }
}

// Hidden and minimized are kept as two flags because either alone puts the window out of sight:
// one minimized and then hidden is still inactive after it is shown, until it is restored as well.
void SdlInput::window(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost(queue, time);
        return;
    case SDL_WINDOWEVENT_HIDDEN:
        hidden_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        hidden_ = false;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimized_ = false;
        break;
    default:
        return;
    }
    // Only a window out of sight is the phone's application in the
    // background; one that merely lost the focus plays on, or a network
    // match's peer would hear nothing until its time-out.
    const bool active = !hidden_ && !minimized_;
    // Several window events may lead to the same state; only a real change is posted.
    if (active == active_)
        return;
    active_ = active;
    if (!active)
    {
        // A finger held across the switch is forgotten, as the game forgets it.
        mouseDown_ = false;
        fingers_.clear();
        // No Ended or stick event is posted for these: both sides simply start afresh.
        leftX_ = leftY_ = rightX_ = rightY_ = 0;
        thumbs_.forget();
    }
    Event change = plainEvent(active ? EventType::BecomeActive : EventType::ResignActive);
    change.time = time;
    queue.push(change);
}

// The game goes on: what the keyboard and the mouse held is let go, since
// their releases now go to the window that has the focus.
void SdlInput::focusLost(EventQueue& queue, irr::f64 time)
{
    // Unlike the switch to inactive, this posts the releases, because the game is still running
    // and would otherwise see keys and touch held on.
    thumbs_.releaseKeys(queue, time);
    if (!mouseDown_)
        return;
    mouseDown_ = false;
    // No position comes with the loss of focus, so the touch ends where it was last seen.
    post(queue, time, mouse_, TouchPhase::Ended, mouse_.last);
}

// The device names itself: its bytes may hold anything a terminal obeys.
static std::string padName(const sdl::Functions& sdl, SDL_GameController* pad)
{
    const char* name = sdl.GameControllerName(pad);
    return name != nullptr ? irr::core::printableText(name) : "an unnamed pad";
}

// Buttons outside the table match nothing and are ignored.
void SdlInput::button(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    static constexpr struct
    {
        Uint8 sdl;
        GamepadButton button;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
                   {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
                   {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start}};
    const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
    for (const auto& entry : buttons)
        if (entry.sdl == event.cbutton.button)
            thumbs_.button(entry.button, down, queue, time);
}

void SdlInput::gamepad(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED)
    {
        // For an added pad `which` is a device index, for a removed one an instance id, hence the
        // different lookups in the two branches.
        SDL_GameController* pad =
            sdl_ != nullptr ? sdl_->GameControllerOpen(event.cdevice.which) : nullptr;
        if (pad == nullptr)
            return;
        // SDL may tell of one pad twice (a mapping added for it): opening it
        // again only counted one more reference.
        if (std::find(gamepads_.begin(), gamepads_.end(), pad) != gamepads_.end())
        {
            sdl_->GameControllerClose(pad);
            return;
        }
        gamepads_.push_back(pad);
        logLine("gamepad: %s found", padName(*sdl_, pad).c_str());
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED)
    {
        SDL_GameController* pad =
            sdl_ != nullptr ? sdl_->GameControllerFromInstanceID(event.cdevice.which) : nullptr;
        auto found = std::find(gamepads_.begin(), gamepads_.end(), pad);
        if (pad && found != gamepads_.end())
        {
            logLine("gamepad: %s gone", padName(*sdl_, pad).c_str());
            sdl_->GameControllerClose(pad);
            gamepads_.erase(found);
        }
        // What the pad held is let go: the match goes on without it.
        leftX_ = leftY_ = rightX_ = rightY_ = 0;
        // One set of stick values and buttons serves all pads, so it is cleared whichever pad was
        // removed.
        thumbs_.leftStick(0, 0, queue, time);
        thumbs_.rightStick(0, 0, queue, time);
        for (GamepadButton button : {GamepadButton::A, GamepadButton::B, GamepadButton::Start})
            thumbs_.button(button, false, queue, time);
        return;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP)
    {
        button(event, queue, time);
        return;
    }
    // SDL's y grows downwards; the thumbs' grows upwards.
    switch (event.caxis.axis)
    {
    // An event brings one axis only, so the other is remembered: after a left x of 0.5, a change
    // in y sends the thumbs 0.5 together with the new y.
    case SDL_CONTROLLER_AXIS_LEFTX:
        leftX_ = stickValue(event.caxis.value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        leftY_ = -stickValue(event.caxis.value);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        rightX_ = stickValue(event.caxis.value);
        thumbs_.rightStick(rightX_, rightY_, queue, time);
        return;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        rightY_ = -stickValue(event.caxis.value);
        thumbs_.rightStick(rightX_, rightY_, queue, time);
        return;
    default:
        return;
    }
    // Only the two left axes get this far; the right ones have sent their pair and returned.
    thumbs_.leftStick(leftX_, leftY_, queue, time);
}

} // namespace platform
