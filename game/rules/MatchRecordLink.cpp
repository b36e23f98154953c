/*
 * Carries match settings and the working score between the match rules and the save record. Saving
 * copies plain numbers out; loading checks the numbers first and then writes them into the default
 * configuration or the two Side records. A pending score restore travels separately, as a function
 * parked in XRuleSetForPlayer until takeScoreStartup collects it.
 */
#include "MatchRecordLink.h"

#include "MRConfigManager.h"
#include "MatchRule.h"
#include "XRuleSetForPlayer.h"

#include "os.h"

using matchmodel::MatchRuleConfig;
using matchmodel::Side;

// Far beyond any real match, small enough that the score arithmetic cannot
// overflow.
static constexpr irr::s32 kMaxSetting = 99;
static constexpr irr::s32 kMaxScore = 999;

static bool inRange(irr::s32 value, irr::s32 low, irr::s32 high)
{
    return value >= low && value <= high;
}

void MatchRecordLink::install()
{
    // Static, so the pointer given to the record stays valid after the return, and a repeated call
    // hands over the same link.
    static MatchRecordLink link;
    record::getInstance().setMatchLink(&link);
}

RecordMatchLink::MatchConfig MatchRecordLink::defaultMatchConfig()
{
    const MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    MatchConfig saved;
    saved.gamesPerSet = config.gamesPerSet;
    saved.setsPerMatch = config.setsPerMatch;
    saved.firstServer = config.matchInitServerID;
    saved.doubles = config.doublePlay ? 1 : 0;
    saved.secondFlag = config.secondFlag ? 1 : 0;
    return saved;
}

void MatchRecordLink::setDefaultMatchConfig(const MatchConfig& saved)
{
    // A first server outside the match's player slots has no receiver, and a
    // negative one no place in the serve order.
    const irr::s32 players = saved.doubles != 0 ? 4 : 2;
    // Everything is checked before the first write, so one bad value leaves all settings alone.
    // First server 2 passes in doubles, where the range is 0 to 3, and fails in singles, where it
    // is 0 to 1.
    if (!inRange(saved.gamesPerSet, 1, kMaxSetting) ||
        !inRange(saved.setsPerMatch, 1, kMaxSetting) || !inRange(saved.firstServer, 0, players - 1))
    {
        irr::os::Printer::log("Saved match settings are damaged; keeping the current ones",
                              irr::ELL_WARNING);
        return;
    }
    // Changes the stored configuration only: a rule that has run parseConfig keeps its own copies.
    MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    config.gamesPerSet = saved.gamesPerSet;
    config.setsPerMatch = saved.setsPerMatch;
    config.matchInitServerID = static_cast<matchmodel::PlayerID>(saved.firstServer);
    config.doublePlay = saved.doubles != 0;
    config.secondFlag = saved.secondFlag != 0;
}

bool MatchRecordLink::getWorkingScore(SideScore& home, SideScore& away)
{
    // The Side records exist outside a match too, so the working rule decides whether there is a
    // score to save. Without one, home and away stay untouched.
    if (matchmodel::workingMRInstance == nullptr)
        return false;
    home = {Side::HOME.points, Side::HOME.games, Side::HOME.sets};
    away = {Side::AWAY.points, Side::AWAY.games, Side::AWAY.sets};
    return true;
}

static bool isPlausible(const RecordMatchLink::SideScore& score)
{
    return inRange(score.points, 0, kMaxScore) && inRange(score.games, 0, kMaxScore) &&
           inRange(score.sets, 0, kMaxScore);
}

void MatchRecordLink::setWorkingScore(const SideScore& home, const SideScore& away)
{
    if (!isPlausible(home) || !isPlausible(away))
    {
        irr::os::Printer::log("Saved match score is damaged; the match starts from 0-0",
                              irr::ELL_WARNING);
        return;
    }
    // Written directly, so no listener hears of it. The restored score survives
    // startNewMatch(false), while startNewMatch(true) would zero it.
    Side::HOME.points = home.points;
    Side::HOME.games = home.games;
    Side::HOME.sets = home.sets;
    Side::AWAY.points = away.points;
    Side::AWAY.games = away.games;
    Side::AWAY.sets = away.sets;
}

bool MatchRecordLink::isWorkingMatchDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

void MatchRecordLink::setScoreStartup(void (*startup)())
{
    XRuleSetForPlayer::setStartupFunc(startup);
}

void (*MatchRecordLink::takeScoreStartup())()
{
    // Read before it is cleared, so a second call answers null unless another function was set in
    // between.
    void (*startup)() = XRuleSetForPlayer::startupFunc;
    XRuleSetForPlayer::setStartupFunc(nullptr);
    return startup;
}
