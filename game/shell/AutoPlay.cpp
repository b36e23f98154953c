#include "AutoPlay.h"

#include "CharacterLoadSteps.h"
#include "EAGLView.h"
#include "base/FrameDrawing.h"

#include "match/Environment.h"
#include "match/PlayerRoster.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchLog.h"
#include "rules/MatchRuleListener.h"
#include "rules/mrutil.h"
#include "save/record.h"
#include "screens/court_select.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/setting.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Text.h"

#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <time.h>

namespace autoplay
{

namespace
{

constexpr float kSecondsAfterTheEnd = 3.0f;
constexpr std::chrono::seconds kLongestEndToHear{60};
// "STR_Menu_FULL" texts of the opening caption.
constexpr int kQuickMatchText = 34;
constexpr int kSinglesText = 205;
constexpr int kDoublesText = 206;

Options s_options;
std::unique_ptr<std::ofstream> s_logFile;

// Notes when the automatic match ends, in match time.
class EndWatch : public matchmodel::MatchRuleListener
{
public:
    void matchEnded(matchmodel::MatchRule&, matchmodel::Side&) override
    {
        ended = true;
        endTime = Environment::ExecutionTime;
        endClock = std::chrono::steady_clock::now();
    }

    bool ended = false;
    float endTime = 0.0f;
    std::chrono::steady_clock::time_point endClock;
};

EndWatch s_endWatch;
bool s_matchFailed = false;

// The run's own measure of itself, for the benchmarks and whoever tunes it.
struct Timing
{
    bool playing = false;
    bool reported = false;
    std::chrono::steady_clock::time_point loadStart;
    double loadSeconds = 0.0;
    // The main thread's processor time of the load, which other programs on
    // a busy machine do not lengthen.
    double loadThreadStart = 0.0;
    double loadThreadSeconds = 0.0;
    double cpuStart = 0.0;
    float matchTimeStart = 0.0f;
};

Timing s_timing;

double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double processSeconds()
{
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

void reportTiming()
{
    const double cpu = processSeconds() - s_timing.cpuStart;
    const double played = static_cast<double>(Environment::ExecutionTime - s_timing.matchTimeStart);
    std::fprintf(stderr,
                 "tennis: the match loaded in %.4f s (%.4f s of the main thread's processor "
                 "time) and played %.3f s of match time in %.4f s of processor time\n",
                 s_timing.loadSeconds, s_timing.loadThreadSeconds, played, cpu);
}

// For measuring memory against a bare program that holds what the game
// holds: the textures the driver has when the match is over (the run's
// peak), one "width height bytes-per-pixel" line each, into the file that
// TENNIS_TEXTURE_LIST names.
void writeHeldTextures()
{
    const char* path = std::getenv("TENNIS_TEXTURE_LIST");
    if (path == nullptr || *path == '\0' || global_device == nullptr)
        return;
    irr::video::IVideoDriver* driver = global_device->getVideoDriver();
    std::ofstream out(path, std::ios::trunc);
    for (irr::u32 index = 0; index < driver->getTextureCount(); ++index)
    {
        const irr::video::ITexture* texture = driver->getTextureByIndex(index);
        const irr::core::dimension2d<irr::s32>& size = texture->getSize();
        const irr::video::ECOLOR_FORMAT format = texture->getColorFormat();
        const bool wide = format == irr::video::ECF_A8R8G8B8 || format == irr::video::ECF_R8G8B8;
        out << size.Width << ' ' << size.Height << ' ' << (wide ? 4 : 2) << '\n';
    }
    if (!out)
        std::fprintf(stderr, "tennis: cannot write the texture list %s\n", path);
}

} // namespace

bool configure(const Options& options)
{
    s_options = options;
    if (!options.matchLog.empty())
    {
        std::ostream* out = &std::cout;
        if (options.matchLog != "-")
        {
            s_logFile = std::make_unique<std::ofstream>(options.matchLog, std::ios::trunc);
            if (!*s_logFile)
            {
                std::fprintf(stderr, "tennis: cannot write the match log %s\n",
                             options.matchLog.c_str());
                s_logFile.reset();
                return false;
            }
            out = s_logFile.get();
        }
        MatchLog::open(*out);
    }
    if (options.enabled)
        matchmodel::mrutil::registerMRHook(&s_endWatch);
    setFramesDrawn(!(options.enabled && options.noRender));
    return true;
}

const Options& options()
{
    return s_options;
}

void applySeed()
{
    if (s_options.hasSeed)
        std::srand(s_options.seed);
}

State* firstScreen()
{
    if (!s_options.enabled)
        return nullptr;
    main_menu::EnterGameType = 0;
    Environment::GameMode = 0;
    Environment::Court = s_options.court;
    // The screens skipped set the saved language: the match and its summary
    // speak it, as a player's do.
    record::gameSetting setting;
    if (record::getInstance().load(setting) && setting.languageID >= Text::ENGLISH &&
        setting.languageID <= Text::JAPANESE)
    {
        Environment::languageID = setting.languageID;
        Text::getInstance()->language = setting.languageID;
    }
    // Each slot plays the roster's character of its number, under that
    // character's name, as a Quick Match's chosen players do.
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        Environment::PlayerModule[slot] = slot;
        Environment::PlayerNameTextID[slot] = roster::kNameText[slot];
    }
    if (s_options.hasSettings)
        for (int k = 0; k < 4; ++k)
            setting::CurChoice[k] = s_options.settings[k];
    matchmodel::MRConfigManager::getDefault().doublePlay = s_options.doubles;
    // The opening caption names the match as a Quick Match on this court.
    Environment::MatchCaptionTextID = kQuickMatchText;
    Environment::MatchStyleTextID = s_options.doubles ? kDoublesText : kSinglesText;
    if (s_options.court >= 0 && s_options.court < court_select::kCourts)
        Environment::MatchCityTextID = court_select::CityTextID[s_options.court];
    setComputerPlaysLocalSlot(true);
    Environment::TutorialOffered = false;
    s_timing.loadStart = std::chrono::steady_clock::now();
    s_timing.loadThreadStart = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    irr::os::Printer::log("The automatic match begins to load", irr::ELL_DEBUG);
    return new main_game();
}

void frameEnded()
{
    if (!s_options.enabled || s_timing.reported)
        return;
    if (!s_timing.playing && Environment::GameState == 1)
    {
        s_timing.playing = true;
        s_timing.loadSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - s_timing.loadStart)
                .count();
        s_timing.loadThreadSeconds =
            clockSeconds(CLOCK_THREAD_CPUTIME_ID) - s_timing.loadThreadStart;
        s_timing.cpuStart = processSeconds();
        s_timing.matchTimeStart = Environment::ExecutionTime;
        irr::os::Printer::log("The automatic match is loaded", irr::ELL_DEBUG);
    }
    if (s_timing.playing && finished())
    {
        s_timing.reported = true;
        reportTiming();
        writeHeldTextures();
    }
}

bool abandonMatch()
{
    if (!s_options.enabled)
        return false;
    // A run that checks a match must not pass on data that cannot make one.
    std::fputs("tennis: the automatic match cannot be loaded (the log names the file)\n", stderr);
    s_matchFailed = true;
    return true;
}

bool matchFailed()
{
    return s_matchFailed;
}

// The umpire's lines are still queued or playing, or the result music plays
// or waits for an audio interruption to end to play again.
static bool endStillSounds()
{
    const SoundQueue& voices = SoundQueue::getInstance();
    if (!voices.entries().empty() || voices.isStarted())
        return true;
    const SoundManager* sound = SoundManager::getInstance();
    return sound != nullptr && (sound->isPlaying(kMusicWin) || sound->isPlaying(kMusicLose) ||
                                SoundManager::isResultMusic(sound->m_musicToResume));
}

bool finished()
{
    if (s_matchFailed)
        return true;
    if (!s_options.enabled || !s_endWatch.ended ||
        Environment::ExecutionTime - s_endWatch.endTime < kSecondsAfterTheEnd)
        return false;
    return !s_options.hearTheEnd || !endStillSounds() ||
           std::chrono::steady_clock::now() - s_endWatch.endClock > kLongestEndToHear;
}

void shutdown()
{
    if (MatchLog::getInstance() != nullptr)
        MatchLog::close();
    s_logFile.reset();
}

} // namespace autoplay
