// A timer run from the frame loop: first due one interval after it is
// scheduled; a repeating one is then due every interval after that first
// time (a late frame fires it once and skips what it missed). The run loop
// holds it until it is invalidated or, not repeating, has fired.
#pragma once

#include <functional>
#include <memory>

namespace toolkit
{

class Timer : public std::enable_shared_from_this<Timer>
{
public:
    using Callback = std::function<void(Timer&)>;
    // On the main run loop, from its current time.
    static std::shared_ptr<Timer> schedule(double interval, bool repeats, Callback callback);

    Timer(double interval, bool repeats, Callback callback, double firstDue);

    void invalidate() { valid_ = false; }
    bool valid() const { return valid_; }
    double interval() const { return interval_; }
    double nextDue() const { return due_; }
    bool repeats() const { return repeats_; }

    // Fires when due by the time; false once the timer is done.
    bool fireIfDue(double now);

private:
    double interval_;
    bool repeats_;
    Callback callback_;
    double due_;
    bool valid_ = true;
};

} // namespace toolkit
