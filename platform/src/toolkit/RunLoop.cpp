#include "platform/toolkit/RunLoop.h"

#include "platform/toolkit/Timer.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

float easeInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::uint64_t RunLoop::animate(double duration, Apply apply, std::function<void()> done, bool ease)
{
    const std::uint64_t id = nextId_++;
    animations_.push_back({id, now_, duration, std::move(apply), std::move(done), ease, false});
    return id;
}

void RunLoop::cancelAnimation(std::uint64_t id)
{
    std::erase_if(animations_, [id](const Animation& a) { return a.id == id; });
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer)
{
    timers_.push_back(timer);
}

void RunLoop::reset(double now)
{
    animations_.clear();
    timers_.clear();
    now_ = now;
}

void RunLoop::step(double now)
{
    now_ = std::max(now_, now);
    // Callbacks may add or cancel animations and timers: work on copies and
    // look each one up again before running it.
    std::vector<std::uint64_t> ids;
    for (const Animation& a : animations_)
        ids.push_back(a.id);
    for (std::uint64_t id : ids)
    {
        auto it = std::find_if(animations_.begin(), animations_.end(),
                               [id](const Animation& a) { return a.id == id; });
        if (it == animations_.end())
            continue;
        if (!it->started)
        {
            // An animation counts from the first frame that shows it.
            it->started = true;
            it->start = now_;
        }
        const double t = it->duration > 0 ? (now_ - it->start) / it->duration : 1.0;
        const bool finished = t >= 1.0;
        float progress = static_cast<float>(std::min(t, 1.0));
        if (it->ease)
            progress = easeInOut(progress);
        Apply apply = it->apply;
        if (apply)
            apply(progress);
        if (finished)
        {
            auto again = std::find_if(animations_.begin(), animations_.end(),
                                      [id](const Animation& a) { return a.id == id; });
            if (again == animations_.end())
                continue;
            std::function<void()> done = std::move(again->done);
            animations_.erase(again);
            if (done)
                done();
        }
    }
    const std::vector<std::shared_ptr<Timer>> timers = timers_;
    for (const auto& timer : timers)
        if (!timer->fireIfDue(now_))
            std::erase(timers_, timer);
}

std::shared_ptr<Timer> Timer::schedule(double interval, bool repeats, Callback callback)
{
    RunLoop& loop = RunLoop::main();
    auto timer =
        std::make_shared<Timer>(interval, repeats, std::move(callback), loop.now() + interval);
    loop.addTimer(timer);
    return timer;
}

Timer::Timer(double interval, bool repeats, Callback callback, double firstDue)
    : interval_(interval), repeats_(repeats), callback_(std::move(callback)), due_(firstDue)
{
}

bool Timer::fireIfDue(double now)
{
    if (!valid_)
        return false;
    // Frame times are sums of steps: a time a rounding short of the due time
    // is on time.
    constexpr double Slack = 1e-9;
    now += Slack;
    if (now < due_)
        return true;
    if (repeats_ && interval_ > 0)
    {
        // One call for a late frame; the missed times are skipped.
        due_ += (std::floor((now - due_) / interval_) + 1) * interval_;
    }
    else
    {
        valid_ = false;
    }
    // Held while it runs: the callback may drop the last other reference.
    const std::shared_ptr<Timer> keep = shared_from_this();
    if (callback_)
        callback_(*this);
    return valid_;
}

} // namespace toolkit
