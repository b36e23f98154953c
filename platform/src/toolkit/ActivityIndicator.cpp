/*
 * Draws a ring of twelve spokes whose bright leading spoke runs clockwise while the animation is
 * on. No per-frame state is kept: starting stores a time, and draw derives the leading spoke from
 * the time elapsed since then. The drawing context's time must therefore run on the same clock as
 * the run loop's.
 */
#include "platform/toolkit/ActivityIndicator.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolkit
{

namespace
{

constexpr int Spokes = 12;
constexpr double StepsPerSecond = 12;

} // namespace

ActivityIndicator::ActivityIndicator(ActivityStyle style, const Rect& frame)
    : View(frame), style_(style)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::startAnimating()
{
    // A repeated start keeps the first start time, so the ring does not jump back to the top.
    if (!animating_)
        startTime_ = RunLoop::main().now();
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

int ActivityIndicator::leadingSpoke(double time) const
{
    if (!animating_)
        return 0;
    // Twelve steps a second make one turn a second: 1.5 seconds give 18 steps, and 18 modulo 12 is
    // spoke 6. A time before the start counts as zero.
    const double steps = std::floor(std::max(0.0, time - startTime_) * StepsPerSecond);
    return static_cast<int>(std::fmod(steps, Spokes));
}

void ActivityIndicator::draw(DrawContext& context)
{
    const Rect b = bounds();
    const float side = std::min(b.width, b.height);
    if (side <= 0)
        return;
    const Point centre{b.x + b.width / 2, b.y + b.height / 2};
    const float inner = side * 0.22f;
    const float outer = side * 0.48f;
    const float half = side * 0.045f;
    const Color base = style_ == ActivityStyle::Gray ? Color::gray(0.5f) : Color::white();
    const int lead = leadingSpoke(context.time());
    for (int i = 0; i < Spokes; ++i)
    {
        // Twelve o'clock first, clockwise; the spokes behind the leading one
        // fade out.
        const int behind = (lead - i + Spokes) % Spokes;
        Color color = base;
        // The trail loses 0.09 a step, from 1.0 to 0.28 at eight behind, and the last three stay
        // at 0.25. A stopped ring is an even 0.6.
        color.a = animating_ ? std::max(0.25f, 1.0f - static_cast<float>(behind) * 0.09f) : 0.6f;
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / Spokes;
        const float dx = std::sin(angle);
        const float dy = -std::cos(angle);
        // The spoke's direction turned by a right angle and cut to half its thickness; added and
        // subtracted, it gives the two long edges.
        const float px = -dy * half;
        const float py = dx * half;
        const Point corners[4] = {
            {centre.x + dx * inner + px, centre.y + dy * inner + py},
            {centre.x + dx * outer + px, centre.y + dy * outer + py},
            {centre.x + dx * outer - px, centre.y + dy * outer - py},
            {centre.x + dx * inner - px, centre.y + dy * inner - py},
        };
        context.fillQuad(corners, color);
    }
}

} // namespace toolkit
