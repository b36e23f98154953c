// links: platform
// The input script parser on arbitrary text; a script it takes is replayed
// with the desktop's thumbs on the match controls.
#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{

void replay(platform::InputScript script)
{
    platform::ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::DesktopThumbs thumbs(accelerometer);
    platform::EventQueue queue;
    platform::MatchControls controls;
    controls.scheme = platform::MatchControls::Scheme::Pad;
    controls.padCentre = {65, 245};
    controls.padReach = 44;
    controls.strokeCentre = {360, 205};
    controls.swipeLength = 40;
    controls.pauseButton = {460, 20};
    thumbs.setControls(controls, queue, 0);
    std::vector<double> times;
    for (const platform::ScriptEntry& entry : script.entries)
        times.push_back(entry.time);
    platform::ScriptedInput input(std::move(script));
    // Each entry's frame, and the frame after it for a swipe's move.
    for (double time : times)
    {
        input.pump(time, queue, accelerometer, thumbs);
        thumbs.pump(queue, time + 0.02);
        for (platform::Event event; queue.pop(event);)
        {
            if (event.type != platform::EventType::Touch)
                continue;
            const platform::TouchEvent& touch = event.touch;
            // A touch lies on the screen, in a script's finger or a thumb's.
            if ((touch.finger >= 100 && !platform::isThumbFinger(touch.finger)) ||
                !(touch.x >= 0 && touch.x <= 320 && touch.y >= 0 && touch.y <= 480))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::InputScript script;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (platform::parseInputScript(text, script, error))
    {
        for (const platform::ScriptEntry& entry : script.entries)
            if (entry.time < 0 || entry.line == 0 ||
                (entry.isKey && entry.key == platform::Key::Count))
                __builtin_trap();
        replay(std::move(script));
    }
    else if (error.empty())
    {
        __builtin_trap();
    }
    return 0;
}
