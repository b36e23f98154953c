// Plays seeded random matches through the scoring model and writes their
// point log to standard output, for the referee script to check.
//   match_log_driver SEED MATCHES
#include "rules/MRConfigManager.h"
#include "rules/MatchLog.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"

#include "NextStart.h"

#include <cstdlib>
#include <iostream>
#include <random>

using namespace matchmodel;
using rulestest::NextStart;

namespace
{

void playMatch(std::mt19937& random, NextStart& next)
{
    MatchRuleConfig& config = MRConfigManager::getDefault();
    config.doublePlay = random() % 2 == 1;
    config.gamesPerSet = 1 + static_cast<int>(random() % 6);
    constexpr int setChoices[] = {1, 3, 5};
    config.setsPerMatch = setChoices[random() % 3];
    config.matchInitServerID = static_cast<PlayerID>(random() % (config.doublePlay ? 4 : 2));
    // How often the server wins a point: close matches reach deuces and
    // tie-breaks, lopsided ones love games.
    const unsigned serverEdge = 20 + random() % 61;

    MatchRule* rule = mrutil::createNewMR();
    mrutil::_internal::flushHookQueue();
    rule->parseConfig(config);
    next.pending = NextStart::NONE;
    rule->startNewMatch(true);
    while (next.pending != NextStart::OVER)
    {
        next.startNext(*rule);

        Side& server = rule->getPlayerSide(rule->getServerID());
        if (random() % 100 < 12)
        {
            rule->addServeFault(server);
            continue;
        }
        const unsigned hits = 1 + random() % 6;
        for (unsigned hit = 0; hit < hits; ++hit)
            rule->addRallyCount();
        rule->addScore(random() % 100 < serverEdge ? server : getOtherSide(server));
    }
    mrutil::deleteMR();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: match_log_driver SEED MATCHES\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    const long matches = std::strtol(argv[2], nullptr, 10);

    MRConfigManager::init();
    MatchLog::open(std::cout);
    auto* next = new NextStart();
    mrutil::registerMRHook(next);
    next->drop();
    for (long i = 0; i < matches; ++i)
        playMatch(random, *next);
    mrutil::removeMRHook(next);
    MatchLog::close();
    return 0;
}
