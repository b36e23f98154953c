// The tennis program: opens the phone's screen (a window, or headless where
// there is no display) and runs the game on it.
#include "base/ShellGlobals.h"
#include "shell/AppDelegate.h"
#include "shell/AutoPlay.h"
#include "shell/ButtonLabels.h"
#include "shell/DataArchives.h"
#include "shell/DrawnTextsFile.h"
#include "shell/EAGLView.h"

#include "platform/Platform.h"
#include "platform/toolkit/TextEngine.h"

#include "CLogger.h"
#include "TennisVersion.h"
#include "os.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>

namespace
{

namespace fs = std::filesystem;

struct Options
{
    platform::PlatformOptions platform;
    autoplay::Options match;
    long frames = 0; // 0: until quit
    std::string screenshot;
    std::string buttonLabels;
    std::string drawnTexts;
    bool help = false;
    bool version = false;
};

constexpr const char* usage =
    "usage: tennis [--headless] [--fullscreen] [--scale N] [--frames N] [--fixed-dt SECONDS]\n"
    "              [--script FILE] [--screenshot FILE] [--autoplay] [--match-settings D,G,S,F]\n"
    "              [--court N] [--doubles] [--seed N] [--match-log FILE] [--no-render]\n"
    "              [--button-labels FILE] [--drawn-texts FILE] [--hear-the-end]\n"
    "  --headless          no window, even where there is a display\n"
    "  --fullscreen        start fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --scale N           window pixels per screen point, 1 to 8 (default: the largest\n"
    "                      that fits the display)\n"
    "  --frames N          stop after N frames\n"
    "  --fixed-dt SECONDS  advance the clock by exactly SECONDS per frame, without waiting\n"
    "                      (with --no-render the frames are 0.0166667 s unless given)\n"
    "  --script FILE       replay the input script FILE\n"
    "  --screenshot FILE   write the last frame to FILE as a 480 x 320 PNG\n"
    "  --autoplay          play one match computer against computer, then exit (status 0)\n"
    "                      three seconds of match time after it ended\n"
    "  --match-settings D,G,S,F  difficulty 0-2, games-per-set choice 0-5 (1 to 6 games),\n"
    "                      sets choice 0-2 (1, 3 or 5 sets), first server 0-2 (2: drawn)\n"
    "  --court N           the court of the automatic match, 0 to 6\n"
    "  --doubles           the automatic match is a doubles match\n"
    "  --seed N            seed the random numbers after start-up, so that a run repeats\n"
    "  --match-log FILE    write every match's point log to FILE ('-': standard output)\n"
    "  --no-render         with --autoplay: play the match headless without drawing it,\n"
    "                      one frame of a sixtieth of a second after another without\n"
    "                      waiting for the clock (a match in seconds)\n"
    "  --hear-the-end      with --autoplay: after the match, run on until its last voice\n"
    "                      lines and its result music have played (at most a minute)\n"
    "  --button-labels FILE  write where the last frame's buttons are and which texts\n"
    "                      they show, one line each\n"
    "  --drawn-texts FILE  write where the last frame's texts are drawn, in which font\n"
    "                      and colour, and their words, one line each\n"
    "  --version           print the version and exit\n"
    "  --help              print this help and exit\n"
    "Options take their value as '--scale 3' or '--scale=3'.\n"
    "Controls: the mouse is a finger; F11 fullscreen. In menus Escape (a gamepad's B)\n"
    "goes back (on the title and the main menu Escape quits); on the on-screen keyboards\n"
    "the letters, digits, Space, Backspace, Shift or Caps Lock and Enter (A) type. In a\n"
    "match: arrows or W A S D (left stick) run, Space (A) hits or serves, I J K L (right\n"
    "stick) swipe up, left, down, right, Escape (Start) pauses and resumes; with tilt the\n"
    "arrows tilt.\n"
    "Environment: TENNIS_LOG=error|warning|info|debug (default info) sets how much the\n"
    "engine logs; TENNIS_DATA_DIR names a folder holding the game's data.\n";

constexpr long mostFrames = 1000000000L;
constexpr double unrenderedFrameTime = 0.0166667;
constexpr double longestFrameTime = 10;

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
           value >= shortestFrameTime && value <= longestFrameTime;
}

// "D,G,S,F": the four match-setting choices, each within its range.
bool matchSettings(std::string_view text, autoplay::Options& match)
{
    constexpr long highest[4] = {2, 5, 2, 2};
    for (int k = 0; k < 4; ++k)
    {
        const std::size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (k == 3))
            return false;
        long value = 0;
        if (!wholeNumber(text.substr(0, comma), 0, highest[k], value))
            return false;
        match.settings[k] = static_cast<int>(value);
        text = k < 3 ? text.substr(comma + 1) : std::string_view();
    }
    return match.hasSettings = true;
}

// One option of the command line: its name, what its value must be (null
// for a flag) and how it is taken.
struct OptionRule
{
    std::string_view name;
    const char* expected;
    bool (*apply)(Options& options, std::string_view value);
};

const OptionRule optionRules[] = {
    {"--headless", nullptr,
     [](Options& o, std::string_view) { return o.platform.headless = true; }},
    {"--fullscreen", nullptr,
     [](Options& o, std::string_view) { return o.platform.fullscreen = true; }},
    {"--help", nullptr, [](Options& o, std::string_view) { return o.help = true; }},
    {"-h", nullptr, [](Options& o, std::string_view) { return o.help = true; }},
    {"--version", nullptr, [](Options& o, std::string_view) { return o.version = true; }},
    {"--scale", "a whole number from 1 to 8",
     [](Options& o, std::string_view value)
     {
         long number = 0;
         if (!wholeNumber(value, 1, 8, number))
             return false;
         o.platform.scale = static_cast<int>(number);
         return true;
     }},
    {"--frames", "a whole number from 1 to 1000000000",
     [](Options& o, std::string_view value)
     { return wholeNumber(value, 1, mostFrames, o.frames); }},
    {"--fixed-dt", "seconds, from one nanosecond (1e-9) to 10",
     [](Options& o, std::string_view value) { return seconds(value, o.platform.fixedFrameTime); }},
    {"--script", "a file name",
     [](Options& o, std::string_view value)
     {
         o.platform.scriptPath = value;
         return !value.empty();
     }},
    {"--autoplay", nullptr, [](Options& o, std::string_view) { return o.match.enabled = true; }},
    {"--doubles", nullptr, [](Options& o, std::string_view) { return o.match.doubles = true; }},
    {"--no-render", nullptr, [](Options& o, std::string_view) { return o.match.noRender = true; }},
    {"--hear-the-end", nullptr,
     [](Options& o, std::string_view) { return o.match.hearTheEnd = true; }},
    {"--match-settings", "four whole numbers D,G,S,F: 0-2, 0-5, 0-2, 0-2",
     [](Options& o, std::string_view value) { return matchSettings(value, o.match); }},
    {"--court", "a whole number from 0 to 6",
     [](Options& o, std::string_view value)
     {
         long court = 0;
         if (!wholeNumber(value, 0, 6, court))
             return false;
         o.match.court = static_cast<int>(court);
         return true;
     }},
    {"--seed", "a whole number from 0 to 4294967295",
     [](Options& o, std::string_view value)
     {
         long seed = 0;
         if (!wholeNumber(value, 0, 4294967295L, seed))
             return false;
         o.match.seed = static_cast<unsigned>(seed);
         return o.match.hasSeed = true;
     }},
    {"--match-log", "a file name, or - for standard output",
     [](Options& o, std::string_view value)
     {
         o.match.matchLog = value;
         return !value.empty();
     }},
    {"--screenshot", "a file name",
     [](Options& o, std::string_view value)
     {
         o.screenshot = value;
         return !value.empty();
     }},
    {"--button-labels", "a file name",
     [](Options& o, std::string_view value)
     {
         o.buttonLabels = value;
         return !value.empty();
     }},
    {"--drawn-texts", "a file name",
     [](Options& o, std::string_view value)
     {
         o.drawnTexts = value;
         drawntextsfile::keep();
         return !value.empty();
     }},
};

// One line naming what is wrong, then where to read more; exit status 2.
void badOption(const std::string& message)
{
    std::fprintf(stderr, "tennis: %s. Try 'tennis --help'.\n", message.c_str());
}

// Options that only make sense together.
bool checkCombinations(Options& options)
{
    if (options.match.hearTheEnd && !options.match.enabled)
    {
        badOption("option '--hear-the-end' needs '--autoplay'");
        return false;
    }
    if (!options.match.noRender)
        return true;
    if (!options.match.enabled)
    {
        badOption("option '--no-render' needs '--autoplay'");
        return false;
    }
    if (!options.screenshot.empty())
    {
        badOption("a run with '--no-render' draws no frame for '--screenshot'");
        return false;
    }
    // Nothing is shown: no window either.
    options.platform.headless = true;
    // On the real clock a match unseen would still last as long as it
    // plays. Its frames are a sixtieth of a second each, the steps of
    // '--fixed-dt 0.0166667' (the game's clock counts whole milliseconds,
    // so only the same nanoseconds repeat a whole match).
    if (options.platform.fixedFrameTime <= 0)
        options.platform.fixedFrameTime = unrenderedFrameTime;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int at = 1; at < argc; ++at)
    {
        std::string_view argument = argv[at];
        std::string_view name = argument;
        std::string_view value;
        bool inlineValue = false;
        if (std::size_t equals = argument.find('=');
            argument.starts_with("--") && equals != 0 && equals != std::string_view::npos)
        {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : optionRules)
            if (candidate.name == name)
                rule = &candidate;
        if (!rule)
        {
            badOption("unknown option '" + std::string(name) + "'");
            return false;
        }
        if (!rule->expected)
        {
            if (inlineValue)
            {
                badOption("option '" + std::string(name) + "' takes no value");
                return false;
            }
            rule->apply(options, value);
            continue;
        }
        if (!inlineValue)
        {
            if (at + 1 >= argc)
            {
                badOption("option '" + std::string(name) + "' needs a value: " + rule->expected);
                return false;
            }
            value = argv[++at];
        }
        if (!rule->apply(options, value))
        {
            badOption("bad value '" + std::string(value) + "' for " + std::string(name) + ": " +
                      rule->expected);
            return false;
        }
    }
    return checkCombinations(options);
}

void printVersion()
{
    if (*TENNIS_GIT_DESCRIBE)
        std::printf("tennis %s (%s)\n", TENNIS_VERSION, TENNIS_GIT_DESCRIBE);
    else
        std::printf("tennis %s\n", TENNIS_VERSION);
}

// The engine's level from TENNIS_LOG; "debug" adds the lines logged every
// serve or every frame.
irr::ELOG_LEVEL logLevel()
{
    const char* setting = std::getenv("TENNIS_LOG");
    if (setting == nullptr || *setting == '\0')
        return irr::ELL_INFORMATION;
    std::string_view name = setting;
    if (name == "error")
        return irr::ELL_ERROR;
    if (name == "warning")
        return irr::ELL_WARNING;
    if (name == "info")
        return irr::ELL_INFORMATION;
    if (name == "debug")
        return irr::ELL_DEBUG;
    std::fprintf(stderr,
                 "tennis: TENNIS_LOG is error, warning, info or debug, not '%s': using info\n",
                 setting);
    return irr::ELL_INFORMATION;
}

// The engine's logger, made before the engine so that its level holds from
// the engine's first line; the engine's device takes it over and gives it back.
class EngineLogger
{
public:
    explicit EngineLogger(irr::ELOG_LEVEL level) : logger_(new irr::CLogger(nullptr))
    {
        logger_->setLogLevel(level);
        irr::os::Printer::Logger = logger_;
    }
    ~EngineLogger()
    {
        if (irr::os::Printer::Logger == logger_)
            irr::os::Printer::Logger = nullptr;
        logger_->drop();
    }
    EngineLogger(const EngineLogger&) = delete;
    EngineLogger& operator=(const EngineLogger&) = delete;

private:
    irr::CLogger* logger_;
};

// The folder of the executable itself, so that the data beside it is found
// from any working folder; the program's name as it was started otherwise.
fs::path programFolder(const char* argument0)
{
    char resolved[PATH_MAX];
    if (realpath("/proc/self/exe", resolved) != nullptr)
        return fs::path(resolved).parent_path();
    fs::path started = argument0 != nullptr ? argument0 : "";
    return started.has_parent_path() ? started.parent_path() : fs::path(".");
}

struct DataFolder
{
    fs::path folder;
    const char* where;
};

bool holdsTheData(const fs::path& folder)
{
    std::error_code error;
    for (const char* archive : kDataArchives)
        if (!fs::is_regular_file(folder / archive, error))
            return false;
    return true;
}

// Beside the program (a build tree), then $TENNIS_DATA_DIR, then the
// installed share/tennis/ beside the program's bin/.
std::vector<DataFolder> dataFolders(const fs::path& program)
{
    std::vector<DataFolder> folders{{program, "beside the program"}};
    if (const char* named = std::getenv("TENNIS_DATA_DIR"); named != nullptr && *named)
        folders.push_back({fs::path(named), "TENNIS_DATA_DIR"});
    folders.push_back({(program / ".." / "share" / "tennis").lexically_normal(), "installed"});
    return folders;
}

std::string withSlash(const fs::path& folder)
{
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// The first folder that holds every data archive, or empty after saying
// which folders were searched.
std::string findData(const fs::path& program)
{
    std::vector<DataFolder> folders = dataFolders(program);
    for (const DataFolder& candidate : folders)
        if (holdsTheData(candidate.folder))
            return withSlash(candidate.folder);
    std::fprintf(stderr, "tennis: the game's data (%s and the other archives) is in none of:\n",
                 kDataArchives[0]);
    for (const DataFolder& candidate : folders)
        std::fprintf(stderr, "  %s (%s)\n", withSlash(candidate.folder).c_str(), candidate.where);
    std::fprintf(stderr, "Build it (cmake --build), install it (cmake --install), or set "
                         "TENNIS_DATA_DIR to its folder.\n");
    return std::string();
}

} // namespace

// Loading a match makes and frees buffers of a few megabytes one after
// another (inflated archive entries, decoded images): each given fresh
// pages by mmap, the load spent a tenth of its time faulting them in. Kept
// in the heap they are used again, for 2 MB more at the run's peak.
static void keepLargeBuffersInTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int main(int argc, char** argv)
{
    keepLargeBuffersInTheHeap();
    // A log redirected to a file fills as the game runs, not when it ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    // A headless run is silent unless the caller chose an audio backend.
    if (options.platform.headless)
        setenv("ALSOFT_DRIVERS", "null", 0);
    if (options.help)
    {
        std::fputs(usage, stdout);
        return 0;
    }
    if (options.version)
    {
        printVersion();
        return 0;
    }
    std::string data = findData(programFolder(argv[0]));
    if (data.empty())
        return 1;
    if (!setSourcePath(data.c_str()))
    {
        std::fprintf(stderr, "tennis: the data folder's name is too long: %s\n", data.c_str());
        return 1;
    }
    options.platform.iconPath = data + "icons/tennis-128.png";
    // The view toolkit's faces travel with the data.
    toolkit::TextEngine::shared().setFontFolder(data + "fonts");
    if (!autoplay::configure(options.match))
        return 1;
    EngineLogger logger(logLevel());
    platform::Platform phone;
    if (!phone.open(options.platform))
        return 1;
    EAGLView view(phone, options.platform.fixedFrameTime > 0);
    if (!view.initWithCoder())
        return 1;
    mac_newAppDelegate delegate(view);
    delegate.applicationDidFinishLaunching();
    runApplication(delegate, options.frames);
    autoplay::shutdown();
    if (!options.screenshot.empty() && !phone.writeScreenshot(options.screenshot))
        return 1;
    if (!options.buttonLabels.empty() && !buttonlabels::write(options.buttonLabels))
        return 1;
    if (!options.drawnTexts.empty() && !drawntextsfile::write(options.drawnTexts))
        return 1;
    return autoplay::matchFailed() ? 1 : 0;
}
