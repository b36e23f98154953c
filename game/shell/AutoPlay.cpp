#include "AutoPlay.h"

#include "CharacterLoadSteps.h"

#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchLog.h"
#include "rules/MatchRuleListener.h"
#include "rules/mrutil.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/setting.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace autoplay
{

namespace
{

constexpr float kSecondsAfterTheEnd = 3.0f;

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
    }

    bool ended = false;
    float endTime = 0.0f;
};

EndWatch s_endWatch;
bool s_matchFailed = false;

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
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
        Environment::PlayerModule[slot] = slot;
    if (s_options.hasSettings)
        for (int k = 0; k < 4; ++k)
            setting::CurChoice[k] = s_options.settings[k];
    matchmodel::MRConfigManager::getDefault().doublePlay = s_options.doubles;
    setComputerPlaysLocalSlot(true);
    Environment::TutorialOffered = false;
    return new main_game();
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

bool finished()
{
    if (s_matchFailed)
        return true;
    return s_options.enabled && s_endWatch.ended &&
           Environment::ExecutionTime - s_endWatch.endTime >= kSecondsAfterTheEnd;
}

void shutdown()
{
    if (MatchLog::getInstance() != nullptr)
        MatchLog::close();
    s_logFile.reset();
}

} // namespace autoplay
