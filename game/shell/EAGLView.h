// The game's view on the phone's screen: it creates the engine device and the
// game, runs a game frame on every tick of the frame timer, turns touches into
// the game's touch events, and hosts the promotion module, which can take the
// view over.
#pragma once

#include "base/Device.h"
#include "base/UserEventData.h"

#include "SIrrCreationParameters.h"
#include "irrTypes.h"

#include <array>
#include <memory>

namespace irr
{
class IrrlichtDevice;
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace irr

namespace platform
{
class Platform;
struct TouchEvent;
} // namespace platform

class GameClock;
class ZEL;

class EAGLView
{
public:
    // With `clockFromPlatform` the game's clocks follow the platform's frame
    // clock, so that a run with a fixed frame time is deterministic; otherwise
    // they are the engine timer.
    explicit EAGLView(platform::Platform& phone, bool clockFromPlatform = false);
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // Creates the engine device and the game and starts the game. False when
    // no device can be made: nothing else starts then.
    bool initWithCoder();
    // False when a start-up step of the game failed (each is logged).
    bool startupComplete() const { return m_startupComplete; }

    // The screen framebuffer exists from the platform's start; this checks it
    // and clears it.
    bool createFramebuffer();

    // The frame timer runs drawView every interval (seconds) while animating.
    void startAnimation();
    void stopAnimation();
    // A running timer restarts at the new interval.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval; }
    bool isAnimating() const { return m_animating; }

    // One tick of the frame timer.
    void drawView();

    // The promotion module takes touches while it shows; otherwise each is
    // posted to the game in its slot. Cancelled is handled as ended.
    void touchesBegan(const platform::TouchEvent& touch);
    void touchesMoved(const platform::TouchEvent& touch);
    void touchesEnded(const platform::TouchEvent& touch);
    void touchesCancelled(const platform::TouchEvent& touch);

    // The slot a platform touch holds while it is down: the first free one
    // (the desktop's key and gamepad fingers, a menu key's tap apart, from
    // slot 1). False when every slot is taken.
    bool setTouchIndex(irr::u32 touch);
    // -1 for a touch that holds no slot.
    irr::s32 getTouchIndex(irr::u32 touch) const;
    // Frees the touch's slot, if it holds one; the other two free every slot.
    void releaseTouchIndex(irr::u32 touch);
    void initTouchIndex();
    void clearTouchIndex();

    platform::Platform& phone() { return m_phone; }

private:
    static constexpr irr::s64 kEmptySlot = -1;

    void postTouch(const platform::TouchEvent& touch, ETouchPhase phase, irr::s32 slot);
    bool handOverToOverlay(const platform::TouchEvent& touch);
    void followScreenRotation();
    void clearScreen();

    platform::Platform& m_phone;
    std::array<irr::s64, MAX_TOUCH_NUM> touch_ptr_buf;
    double animationInterval;
    bool m_animating = false;
    bool m_startupComplete = false;
    bool m_ownsDevice = false;
    std::unique_ptr<GameClock> m_clock;
    bool m_clockFromPlatform;
};

// The landscape rotation for a device model: 270 for "iPhone", else 90.
float screenRotationForModel(const char* model);
// The engine device's creation parameters for the rotation.
irr::SIrrlichtCreationParameters launchParameters(float screenRotation);

extern EAGLView* g_view;
// True while the application is inactive.
extern bool AppPaused;

// The open promotion module, null when closed.
extern ZEL* m_zel;
extern bool sLAST_ZEL_PAINT_RET;
// Ticks still to wait after the promotion module closed.
extern int ZELDelayFrame;

void ZEL_New(int language);
// Paints the promotion module; true when the game's frame runs this tick.
bool ZEL_Paint();
bool ZEL_Draw();
void ZEL_SendInfo(int language);
int ZELLanguage(int language);
