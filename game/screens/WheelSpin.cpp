/*
 * Turns touches into wheel motion in two steps: touch records a press, its side and, on a tap, a
 * target, and update applies that state once per frame. While a target is set the ease has the
 * wheel, and a press made meanwhile is dropped.
 */
#include "WheelSpin.h"

#include "MenuScreen.h"

#include "base/Event.h"
#include "base/GameClock.h"
#include "ui/WheelChoice.h"

#include <cmath>

static constexpr int kScreenMiddle = 240;

// Into [0, 360), a whole turn at a time.
static float wrapDegrees(float value)
{
    while (value < 0.0f)
        value += 360.0f;
    return value - 360.0f * std::trunc(value / 360.0f);
}

void WheelSpin::touch(const Event& event, ui::WheelChoice& wheel, int& current)
{
    const bool right = event.x + event.dx > kScreenMiddle;
    switch (event.type)
    {
    case EVENT_TOUCH_DOWN:
        pressed = true;
        pressRight = right;
        break;
    case kEventMove:
        if (pressed)
            pressRight = right;
        break;
    case kEventTapRelease:
    case kEventDragRelease:
    {
        if (!pressed)
            break;
        pressed = false;
        const auto heldMs =
            static_cast<float>(gameClock().getRealTime() - static_cast<unsigned>(event.time));
        // A longer hold sets no target: SetValue with the wheel's own value looks idle but snaps
        // it onto the nearest item.
        if (heldMs * speed * 30.0f / 1000.0f <= tapDegrees)
        {
            current = wheel.GetCurChoice();
            // Adding items - 1 steps back without a negative remainder: with 7 items, 0 goes to 6.
            target = (current + (pressRight ? 1 : items - 1)) % items;
        }
        else
            wheel.SetValue(wheel.GetValue());
        break;
    }
    default:
        break;
    }
}

void WheelSpin::update(ui::WheelChoice& wheel, float ticks)
{
    if (target >= 0)
    {
        pressed = false;
        const float aim = wheel.m_step * static_cast<float>(target);
        // The ease takes the short way round: from 300 to an aim of 0, remaining is -300 and
        // becomes 60.
        float remaining = aim - wheel.GetValue();
        while (remaining > 180.0f)
            remaining -= 360.0f;
        while (remaining < -180.0f)
            remaining += 360.0f;
        const float next = wrapDegrees(wheel.GetValue() + ticks * remaining / 5.0f);
        wheel.SetValueWithoutStep(next);
        // An aim of 0 approached from below is met near 360, hence the second test.
        if (std::fabs(next - aim) < snapDegrees || std::fabs(next - (aim + 360.0f)) < snapDegrees)
        {
            wheel.SetValue(aim);
            target = -1;
        }
    }
    if (pressed)
        wheel.SetValueWithoutStep(
            wrapDegrees(wheel.GetValue() + ticks * (pressRight ? speed : -speed)));
}
