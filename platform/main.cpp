// The tennis program: opens the phone's screen (a window, or headless where
// there is no display) and runs the game on it.
#include "shell/AppDelegate.h"
#include "shell/EAGLView.h"
#include "shell/ShellGlobals.h"

#include "platform/Platform.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

struct Options
{
    platform::PlatformOptions platform;
    long frames = 0; // 0: until quit
    std::string screenshot;
    bool help = false;
};

constexpr const char* usage =
    "usage: tennis [--headless] [--scale N] [--frames N] [--fixed-dt SECONDS]\n"
    "              [--script FILE] [--screenshot FILE]\n"
    "  --headless          no window, even where there is a display\n"
    "  --scale N           window pixels per screen point, 1 to 8 (default 2)\n"
    "  --frames N          stop after N frames\n"
    "  --fixed-dt SECONDS  advance the clock by exactly SECONDS per frame, without waiting\n"
    "  --script FILE       replay the input script FILE\n"
    "  --screenshot FILE   write the last frame to FILE as a 480 x 320 PNG\n";

bool wholeNumber(std::string_view text, long low, long high, long& value)
{
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// The clock counts whole nanoseconds: a shorter step would be no step, and the
// run would fall back to the real clock while it still counts as fixed.
constexpr double shortestFrameTime = 1e-9;

bool seconds(std::string_view text, double& value)
{
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
           value >= shortestFrameTime && value <= 10;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int at = 1; at < argc; ++at)
    {
        std::string_view option = argv[at];
        const char* value = at + 1 < argc ? argv[at + 1] : nullptr;
        long number = 0;
        if (option == "--headless")
            options.platform.headless = true;
        else if (option == "--help" || option == "-h")
            options.help = true;
        else if (!value)
        {
            std::fprintf(stderr, "tennis: unknown option or missing value: %s\n", argv[at]);
            return false;
        }
        else if (option == "--scale" && wholeNumber(value, 1, 8, number))
            options.platform.scale = static_cast<int>(number);
        else if (option == "--frames" && wholeNumber(value, 1, 1000000000L, number))
            options.frames = number;
        else if (option == "--fixed-dt" && seconds(value, options.platform.fixedFrameTime))
            ;
        else if (option == "--script")
            options.platform.scriptPath = value;
        else if (option == "--screenshot")
            options.screenshot = value;
        else
        {
            std::fprintf(stderr, "tennis: bad option or value: %s %s\n", argv[at], value);
            return false;
        }
        if (option != "--headless" && option != "--help" && option != "-h")
            ++at;
    }
    return true;
}

// The folder of the executable itself, so that the data beside it is found
// from any working folder; the program's name as it was started otherwise.
std::string programPath(const char* argument0)
{
    char resolved[PATH_MAX];
    if (realpath("/proc/self/exe", resolved) != nullptr)
        return resolved;
    return argument0 != nullptr ? argument0 : "";
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
    {
        std::fputs(usage, stderr);
        return 2;
    }
    if (options.help)
    {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!setSourcePath(programPath(argv[0]).c_str()))
    {
        std::fprintf(stderr, "tennis: the program's folder name is too long\n");
        return 1;
    }
    platform::Platform phone;
    if (!phone.open(options.platform))
        return 1;
    EAGLView view(phone, options.platform.fixedFrameTime > 0);
    if (!view.initWithCoder())
        return 1;
    mac_newAppDelegate delegate(view);
    delegate.applicationDidFinishLaunching();
    runApplication(delegate, options.frames);
    if (!options.screenshot.empty() && !phone.writeScreenshot(options.screenshot))
        return 1;
    return 0;
}
