// The toolkit's clock and per-frame work: the window steps it once a frame
// with the frame's time, which fires due timers and advances animations.
// Tests step it with a driven time. One loop serves the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace toolkit
{

class Timer;

class RunLoop
{
public:
    static RunLoop& main();

    // Seconds, as last stepped; 0 before the first step.
    double now() const { return now_; }
    // Animations first, then the timers due by then, each at most once.
    void step(double now);

    // A tween: apply(progress) every step with progress from 0 to 1 over the
    // duration (eased in and out when asked), then done(). A duration of 0
    // or less applies 1 at the next step. Returns an id to cancel it with.
    using Apply = std::function<void(float progress)>;
    std::uint64_t animate(double duration, Apply apply, std::function<void()> done = {},
                          bool easeInOut = true);
    // Cancelled animations run neither apply nor done again.
    void cancelAnimation(std::uint64_t id);
    bool animating() const { return !animations_.empty(); }

    // Timers add themselves when scheduled.
    void addTimer(const std::shared_ptr<Timer>& timer);
    // Forgets every timer and animation and sets the clock: for tests.
    void reset(double now = 0);

private:
    struct Animation
    {
        std::uint64_t id;
        double start;
        double duration;
        Apply apply;
        std::function<void()> done;
        bool ease;
        bool started;
    };
    double now_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<Animation> animations_;
    std::vector<std::shared_ptr<Timer>> timers_;
};

// The smooth step the toolkit's animations use.
float easeInOut(float t);

} // namespace toolkit
