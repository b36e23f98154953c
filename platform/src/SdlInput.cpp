#include "platform/SdlInput.h"

#include "platform/Accelerometer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform
{

enum Arrow : irr::u32
{
    ArrowLeft = 1,
    ArrowRight = 2,
    ArrowUp = 4,
    ArrowDown = 8
};

// Sticks rest a little off centre; that noise must not tilt the phone.
static constexpr irr::f32 stickDeadZone = 0.15f;

static irr::f32 stickValue(irr::s16 raw)
{
    irr::f32 value = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(value) < stickDeadZone)
        return 0.0f;
    return value;
}

SdlInput::SdlInput(Accelerometer& accelerometer, irr::s32 scale) : accelerometer_(accelerometer)
{
    irr::s32 whole = scale > 0 ? scale : 1;
    setWindowSize(LandscapeWidth * whole, LandscapeHeight * whole);
    updateTilt();
}

void SdlInput::setWindowSize(irr::s32 width, irr::s32 height)
{
    windowWidth_ = width;
    windowHeight_ = height;
    area_ = pictureAreaFor(width, height);
}

bool SdlInput::takeFullscreenToggle()
{
    if (fullscreenToggles_ == 0)
        return false;
    --fullscreenToggles_;
    return true;
}

SdlInput::~SdlInput()
{
    for (void* pad : gamepads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (gamepadsStarted_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::startGamepads()
{
    gamepadsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlInput::setRotation(ScreenRotation rotation)
{
    if (rotation == rotation_)
        return;
    rotation_ = rotation;
    updateTilt();
}

void SdlInput::pump(EventQueue& queue, irr::f64 time)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate(event, queue, time);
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
    case SDL_WINDOWEVENT:
        window(event, queue, time);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
        gamepad(event);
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

void SdlInput::post(EventQueue& queue, irr::f64 time, Finger& finger, TouchPhase phase,
                    ViewPoint point)
{
    TouchEvent touch;
    touch.phase = phase;
    touch.finger = finger.number;
    touch.x = point.x;
    touch.y = point.y;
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
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT || !active_)
        return;
    ViewPoint point = viewFromWindow(rotation_, area_, static_cast<irr::f32>(button.x),
                                     static_cast<irr::f32>(button.y));
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (down == mouseDown_)
        return;
    mouseDown_ = down;
    if (down)
    {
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
    if (motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
        return;
    ViewPoint point = viewFromWindow(rotation_, area_, static_cast<irr::f32>(motion.x),
                                     static_cast<irr::f32>(motion.y));
    post(queue, time, mouse_, TouchPhase::Moved, point);
}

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
    ViewPoint point = viewFromWindow(rotation_, area_, t.x * static_cast<irr::f32>(windowWidth_),
                                     t.y * static_cast<irr::f32>(windowHeight_));
    Finger* known = findFinger(t.touchId, t.fingerId);
    if (event.type == SDL_FINGERDOWN)
    {
        if (known)
            return;
        fingers_.push_back(Finger{t.touchId, t.fingerId, nextFinger_++, point, 1});
        if (nextFinger_ == 0)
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
    post(queue, time, *known, TouchPhase::Ended, point);
    fingers_.erase(fingers_.begin() + (known - fingers_.data()));
}

void SdlInput::key(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    const SDL_KeyboardEvent& key = event.key;
    bool down = event.type == SDL_KEYDOWN;
    irr::u32 arrow = 0;
    switch (key.keysym.sym)
    {
    case SDLK_LEFT:
        arrow = ArrowLeft;
        break;
    case SDLK_RIGHT:
        arrow = ArrowRight;
        break;
    case SDLK_UP:
        arrow = ArrowUp;
        break;
    case SDLK_DOWN:
        arrow = ArrowDown;
        break;
    default:
        break;
    }
    if (arrow)
    {
        arrows_ = down ? (arrows_ | arrow) : (arrows_ & ~arrow);
        updateTilt();
        return;
    }
    if (!down || key.repeat)
        return;
    bool altEnter = (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
                    (key.keysym.mod & KMOD_ALT) != 0;
    if (key.keysym.sym == SDLK_F11 || altEnter)
    {
        ++fullscreenToggles_;
        return;
    }
    EventType type;
    switch (key.keysym.sym)
    {
    case SDLK_ESCAPE:
        type = EventType::Quit;
        break;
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

void SdlInput::window(const SDL_Event& event, EventQueue& queue, irr::f64 time)
{
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
    {
        setWindowSize(event.window.data1, event.window.data2);
        return;
    }
    bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    bool lost = event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    if ((!gained && !lost) || gained == active_)
        return;
    active_ = gained;
    if (lost)
    {
        // A finger held across the switch is forgotten, as the game forgets it.
        mouseDown_ = false;
        fingers_.clear();
        arrows_ = 0;
        updateTilt();
    }
    Event change = plainEvent(gained ? EventType::BecomeActive : EventType::ResignActive);
    change.time = time;
    queue.push(change);
}

void SdlInput::gamepad(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED)
    {
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            gamepads_.push_back(pad);
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED)
    {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
        auto found = std::find(gamepads_.begin(), gamepads_.end(), pad);
        if (pad && found != gamepads_.end())
        {
            SDL_GameControllerClose(pad);
            gamepads_.erase(found);
        }
        stickRoll_ = stickPitch_ = 0;
        updateTilt();
        return;
    }
    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stickRoll_ = stickValue(event.caxis.value);
    else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stickPitch_ = -stickValue(event.caxis.value); // SDL's y grows downwards
    else
        return;
    updateTilt();
}

void SdlInput::updateTilt()
{
    irr::f32 roll = stickRoll_;
    irr::f32 pitch = stickPitch_;
    if (arrows_ & ArrowLeft)
        roll -= 1.0f;
    if (arrows_ & ArrowRight)
        roll += 1.0f;
    if (arrows_ & ArrowDown)
        pitch -= 1.0f;
    if (arrows_ & ArrowUp)
        pitch += 1.0f;
    accelerometer_.setReading(readingForTilt(roll, pitch, rotation_));
}

} // namespace platform
