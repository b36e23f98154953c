/*
 * Runs the frame loop and turns platform events into calls on the view, the accelerometer manager
 * and the audio session. Each tick drains the event queue, follows link hand-overs, draws if the
 * view is animating and then asks whether the automatic run is over. A lost window focus and an
 * open link are separate bits of one mask, so the game pauses at the first reason and resumes when
 * the last is gone.
 */
#include "AppDelegate.h"
#include "AutoPlay.h"

#include "AccelerationManager.h"
#include "EAGLView.h"
#include "Game.h"
#include "base/LinkHandOver.h"
#include "promo/ZEL.h"
#include "sound/AudioSession.h"

#include "os.h"

#include "platform/Accelerometer.h"
#include "platform/Event.h"
#include "platform/FrameTick.h"
#include "platform/Platform.h"

using platform::FrameTick;

// Starting from the present value keeps hand-overs begun before this object existed from counting
// as new.
mac_newAppDelegate::mac_newAppDelegate(EAGLView& view)
    : glView(view), m_handOversSeen(linkHandOver().started())
{
}

void mac_newAppDelegate::applicationDidFinishLaunching()
{
    glView.setAnimationInterval(FrameTick::ActiveInterval);
    glView.startAnimation();
    glView.phone().accelerometer().restart();
    // Until this is set, dispatch drops the accelerometer's readings.
    m_readsAccelerometer = true;
}

void mac_newAppDelegate::applicationWillResignActive()
{
    irr::os::Printer::log("The application resigns active", irr::ELL_DEBUG);
    AppPaused = true;
    glView.clearTouchIndex();
    glView.setAnimationInterval(FrameTick::InactiveInterval);
    if (m_zel != nullptr)
        m_zel->HideNotify();
    GamePause();
}

void mac_newAppDelegate::applicationDidBecomeActive()
{
    irr::os::Printer::log("The application is active again", irr::ELL_DEBUG);
    AppPaused = false;
    glView.clearTouchIndex();
    glView.setAnimationInterval(FrameTick::ActiveInterval);
    if (m_zel != nullptr)
        m_zel->ShowNotify();
    GameResume();
}

void mac_newAppDelegate::setInactive(Inactivity reason, bool inactive)
{
    // The old mask is kept so that only a change between zero and non-zero calls back. Window lost
    // (1), then link opened (3), resigns once; the window's return (2) calls nothing, and the
    // link's end (0) makes the application active.
    const unsigned before = m_inactive;
    m_inactive = inactive ? before | reason : before & ~static_cast<unsigned>(reason);
    if (before == 0 && m_inactive != 0)
        applicationWillResignActive();
    else if (before != 0 && m_inactive == 0)
        applicationDidBecomeActive();
}

void mac_newAppDelegate::followLinkHandOver()
{
    LinkHandOver& handOver = linkHandOver();
    handOver.poll();
    // Comparing the started value also catches a hand-over that began and ended between two ticks:
    // the bit is then set and cleared within this one call, so the resign and active callbacks
    // still come as a pair if the window is active.
    if (handOver.started() != m_handOversSeen)
    {
        m_handOversSeen = handOver.started();
        setInactive(LinkInactive, true);
    }
    if (!handOver.running())
        setInactive(LinkInactive, false);
}

void mac_newAppDelegate::accelerometerDidAccelerate(const platform::Acceleration& reading)
{
    // A local copy is needed because the manager may negate x and y in place, and the event is
    // const.
    irr::core::vector3df acceleration(reading.x, reading.y, reading.z);
    AccelerationManager::getInstance().setCurrentAcceleration(acceleration);
}

static void dispatchTouch(EAGLView& view, const platform::TouchEvent& touch)
{
    switch (touch.phase)
    {
    case platform::TouchPhase::Began:
        view.touchesBegan(touch);
        break;
    case platform::TouchPhase::Moved:
        view.touchesMoved(touch);
        break;
    case platform::TouchPhase::Ended:
        view.touchesEnded(touch);
        break;
    case platform::TouchPhase::Cancelled:
        view.touchesCancelled(touch);
        break;
    }
}

bool mac_newAppDelegate::dispatch(const platform::Event& event)
{
    switch (event.type)
    {
    case platform::EventType::Touch:
        dispatchTouch(glView, event.touch);
        break;
    case platform::EventType::Acceleration:
        if (m_readsAccelerometer)
            accelerometerDidAccelerate(event.acceleration);
        break;
    case platform::EventType::ResignActive:
        setInactive(WindowInactive, true);
        break;
    case platform::EventType::BecomeActive:
        setInactive(WindowInactive, false);
        break;
    // The audio session passes interruptions to its listener.
    case platform::EventType::InterruptionBegan:
        AudioSessionDeliverInterruption(kAudioSessionBeginInterruption);
        break;
    case platform::EventType::InterruptionEnded:
        AudioSessionDeliverInterruption(kAudioSessionEndInterruption);
        break;
    case platform::EventType::Quit:
        return false;
    }
    return true;
}

void runApplication(mac_newAppDelegate& delegate, long tickLimit)
{
    platform::Platform& phone = delegate.glView.phone();
    // The limit is tested before the wait, so a limit of 3 runs ticks 0, 1 and 2 without waiting
    // for a fourth frame.
    for (long tick = 0; (tickLimit <= 0 || tick < tickLimit) && phone.waitForFrame(); ++tick)
    {
        for (platform::Event event; phone.pollEvent(event);)
        {
            // Quitting leaves at once: events still queued and this tick's frame are dropped.
            if (!delegate.dispatch(event))
                return;
        }
        delegate.followLinkHandOver();
        if (delegate.glView.isAnimating())
            delegate.glView.drawView();
        // This runs even when nothing was drawn, and must come before the test below, since it
        // writes the timing report in the tick that finishes the match.
        autoplay::frameEnded();
        if (autoplay::finished())
            return;
    }
}
