// The phone's accelerometer, fed by keys, a gamepad or a script: it holds the
// current reading and hands one out every 0.1 s on the frame clock.
#pragma once

#include "platform/Event.h"
#include "platform/FrameTick.h"
#include "platform/ScreenRotation.h"

namespace platform
{

class Clock;

// The reading of a phone held in landscape and tipped back 45 degrees,
// turned by roll (-1 left .. 1 right, up to half a g across) and pitch
// (-1 back .. 1 forward, 40 degrees either way). At rotation 90 the phone is
// held the other way up, so x and y change sign.
Acceleration readingForTilt(irr::f32 roll, irr::f32 pitch, ScreenRotation rotation);

class Accelerometer
{
public:
    static constexpr irr::f64 Interval = 0.1;

    explicit Accelerometer(const Clock& clock);

    void setReading(const Acceleration& reading) { reading_ = reading; }
    const Acceleration& reading() const { return reading_; }

    // Pushes the current reading when one is due.
    void pump(EventQueue& queue, irr::f64 time);
    irr::u64 nextDeadline() const { return tick_.nextDeadline(); }
    // The next reading one interval from now.
    void restart() { tick_.setInterval(Interval); }

private:
    FrameTick tick_;
    Acceleration reading_;
};

} // namespace platform
