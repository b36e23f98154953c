/*
 * Turns points and serve faults into games, sets and a match, and tells the listeners about each
 * step. A point goes through addScore to syncState, which tests for the end of the game, then the
 * set, then the match, and reports either the highest level that ended or the new score. Starts
 * run the other way, from match to set to game. The server is not stored but worked out from the
 * games played, the first server and the points. Since the score sits in the shared Side records,
 * the point queries raise a count there briefly and put it back.
 */
#include "MatchRule.h"

#include "MRConfigManager.h"
#include "MatchStat.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace matchmodel
{

Side& Side::getSideByID(int id)
{
    if (id == 0)
        return HOME;
    if (id != 1)
        IRR_ASSERT(false);
    return AWAY;
}

MatchRule::MatchRule() : statistics(new MatchStat())
{
    // First in the list, so the statistics hear of an event before listeners added later.
    addMatchRuleListener(statistics);
}

MatchRule::~MatchRule()
{
    // Gives up the reference from new; the listener list holds none of its own.
    statistics->drop();
}

void MatchRule::setDoublePlay(bool doubles)
{
    // The flag and both tables change together, because getServerID combines the two tables and
    // getServeReceiverID reads the flag.
    doublePlay = doubles;
    serveOrder = doubles ? &serverLoopRuleDoubleAry : &serverLoopRuleSingleAry;
    tieBreakServeOrder = doubles ? &serverLoopRuleDoubleTBAry : &serverLoopRuleSingleTBAry;
}

void MatchRule::setMatchInitServerID(PlayerID id)
{
    matchInitServerID = id;
    // The offset that getServerID adds to the games played.
    matchInitServerValue = getPlayerIDValue(id);
    matchInitServerSide = &getPlayerSide(id);
}

void MatchRule::parseConfig(const MatchRuleConfig& config)
{
    setGamesPerSet(config.gamesPerSet);
    setSetsPerMatch(config.setsPerMatch);
    setDoublePlay(config.doublePlay);
    setMatchInitServerID(config.matchInitServerID);
}

bool MatchRule::addMatchRuleListener(MatchRuleListener* listener)
{
    listeners.push_back(listener);
    return true;
}

// Removes one entry per call: a listener added twice stays in once. The loop ends with the erase,
// which invalidates the iterator.
bool MatchRule::removeMatchRuleListener(MatchRuleListener* listener)
{
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
    {
        if (*it == listener)
        {
            listeners.erase(it);
            return true;
        }
    }
    return false;
}

// --- Flow ---------------------------------------------------------------

void MatchRule::startNewMatch(bool reset)
{
    // The score is cleared before the listeners are told, so matchStarted already sees 0-0.
    // Without a reset they get the same events with the score left standing.
    if (reset)
    {
        endMatch();
        Side::HOME.points = Side::HOME.games = Side::HOME.sets = 0;
        Side::AWAY.points = Side::AWAY.games = Side::AWAY.sets = 0;
    }
    notifyMatchStarted();
    startNewSet(reset);
}

void MatchRule::startNewSet(bool reset)
{
    if (reset)
        endSet();
    notifySetStarted();
    startNewGame(reset);
}

void MatchRule::startNewGame(bool reset)
{
    if (reset)
        endGame();
    rallyCount = 0;
    serveFaultCount = 0;
    // Worked out after the points are cleared, as they count in a tie-break, and before
    // gameStarted, so listeners find the right serving side.
    curInitServerSide = &getPlayerSide(getServerID());
    notifyGameStarted(isTieBreak());
}

void MatchRule::startNewRally()
{
    notifyRallyStarted();
}

void MatchRule::addRallyCount()
{
    // The count goes up before the listeners are called, so rallyStarted sees 1; later strokes of
    // the rally only count.
    if (rallyCount++ == 0)
        startNewRally();
}

void MatchRule::addScore(Side& winner)
{
    ++winner.points;
    syncState(winner);
}

// The first fault is only reported. The second is reported with count 2 before the other side gets
// its point, so listeners hear the fault before the score. The rally count returns to 0 so that
// the next serve counts as a first stroke again.
void MatchRule::addServeFault(Side& server)
{
    rallyCount = 0;
    ++serveFaultCount;
    notifyServeFaulted(server, serveFaultCount);
    if (serveFaultCount >= 2)
    {
        addScore(getOtherSide(server));
        serveFaultCount = 0;
    }
}

// Expects the winner's point to be in the score already. For example, with three games a set and
// three sets, HOME leading 2-0 in games and reaching 4-1 in points gets games 3-0 and sets 1-0;
// two sets are needed, so setEnded is sent, without a gameEnded.
void MatchRule::syncState(Side& winner)
{
    serveFaultCount = 0;
    curInitServerSide = &getPlayerSide(getServerID());
    if (isGameEnded())
    {
        // The points stay, showing "Win", until the next game starts.
        ++winner.games;
        // The game must be counted before this test, and the set before the match test, since both
        // read the Side records.
        if (isSetEnded())
        {
            ++winner.sets;
            if (isMatchEnded())
                notifyMatchEnded(winner);
            else
                notifySetEnded(winner);
        }
        else
        {
            notifyGameEnded(winner);
        }
    }
    else
    {
        notifyScoreChanged(winner, getServerID(), isCourtChange());
        // Only the highest alert is sent. The leader can be the side that just lost the point: at
        // 3-1 after 3-0 it still has game point.
        Side* leader = getLeadingSide();
        if (leader != nullptr && isGamePoint())
        {
            if (isSetPoint(false))
            {
                if (isMatchPoint(false))
                    notifyMatchPoint(*leader);
                else
                    notifySetPoint(*leader);
            }
            else
            {
                notifyGamePoint(*leader, isBreakPoint());
            }
        }
        else if (isDeuce())
        {
            notifyDeuce(winner);
        }
    }
    // Cleared last, so listeners to the events above can still read the length of the rally that
    // won the point.
    rallyCount = 0;
}

void MatchRule::endGame()
{
    Side::HOME.points = Side::AWAY.points = 0;
}

void MatchRule::endSet()
{
    endGame();
    Side::HOME.games = Side::AWAY.games = 0;
}

void MatchRule::endMatch()
{
    endSet();
    Side::HOME.sets = Side::AWAY.sets = 0;
}

// --- Queries ------------------------------------------------------------

PlayerID MatchRule::getServerID() const
{
    if (serveOverloaded)
        return PLAYER_1;
    // The games in the Side records start again with each set, so the rotation counts the
    // statistics' total. In doubles with first server 2 and three games played, (3 + 2) % 4 gives
    // player 1.
    const irr::s32 gamesPlayed = statistics->getTotalGamePoints();
    // The game rotation names whose turn it is; the tie-break table then
    // serves one point to that player and two to each after.
    const irr::s32 rotation =
        serveOrder->table[(gamesPlayed + matchInitServerValue) % serveOrder->count];
    if (!isTieBreak())
        return static_cast<PlayerID>(rotation);
    // Opening every tie-break with the match's first server would let a player
    // serve twice running across games, and in the next set.
    const irr::s32 index = (totalPointsInGame() + 2 * rotation + 1) % tieBreakServeOrder->count;
    // Singles with rotation 1: the indices run 3, 0, 1, 2, 3, so player 1 serves one point, player
    // 0 two, then player 1 two.
    return static_cast<PlayerID>(tieBreakServeOrder->table[index]);
}

PlayerID MatchRule::getServeReceiverID() const
{
    const irr::s32 server = getPlayerIDValue(getServerID());
    const bool evenPoint = totalPointsInGame() % 2 == 0;
    if (!doublePlay)
    {
        if (server == 0)
            return PLAYER_1;
        if (server != 1)
            IRR_ASSERT(false);
        return PLAYER_0;
    }
    // Servers 0 and 2 play for HOME, so an AWAY player receives: player 1 at 0-0, player 3 at
    // 15-0.
    if (server == 0 || server == 2)
        return evenPoint ? PLAYER_1 : PLAYER_3;
    if (server != 1 && server != 3)
        IRR_ASSERT(false);
    return evenPoint ? PLAYER_0 : PLAYER_2;
}

irr::s32 MatchRule::getServeZone() const
{
    if (serveOverloaded)
        return 1;
    return totalPointsInGame() % 2 == 0 ? 1 : 0;
}

Side& MatchRule::getSendingSide() const
{
    // With HOME serving, one stroke gives (0 + 1 + 1) % 2 = 0, HOME, and two give AWAY. Before the
    // serve is struck the answer is the receiving side.
    return Side::getSideByID((getSideID(*curInitServerSide) + rallyCount + 1) % 2);
}

bool MatchRule::isTieBreak() const
{
    // Counting the games of both sides would also call a finished 7-5 set a
    // tie-break and show its last point in tie-break numbers.
    return Side::HOME.games >= gamesPerSet && Side::AWAY.games >= gamesPerSet;
}

bool MatchRule::isDeuce() const
{
    // Level from three points each: 3-3 and 4-4 count, 2-2 does not.
    return Side::HOME.points == Side::AWAY.points && Side::HOME.points > 2 && !isTieBreak();
}

bool MatchRule::isGameEnded() const
{
    // The comparison is strict, so a game needs four points and a tie-break seven: 4-3 goes on and
    // 5-3 ends; in a tie-break 7-6 goes on and 8-6 ends.
    const irr::s32 target = isTieBreak() ? 6 : 3;
    const irr::s32 home = Side::HOME.points;
    const irr::s32 away = Side::AWAY.points;
    return (home > target || away > target) && std::abs(home - away) >= 2;
}

bool MatchRule::isSetEnded() const
{
    const irr::s32 home = Side::HOME.games;
    const irr::s32 away = Side::AWAY.games;
    // With three games a set, 3-3 goes on to the tie-break, while 4-3 and 4-2 end the set. Below
    // six games in all, 3-1 ends it by the two-game lead and 3-2 does not.
    if (home + away >= 2 * gamesPerSet)
        return home != away;
    if (home < gamesPerSet && away < gamesPerSet)
        return false;
    return std::abs(home - away) >= 2;
}

bool MatchRule::isMatchEnded() const
{
    // Three sets need two wins, five need three.
    const irr::s32 needed = (setsPerMatch + 1) / 2;
    return Side::HOME.sets >= needed || Side::AWAY.sets >= needed;
}

bool MatchRule::isGamePoint() const
{
    Side* leader = getLeadingSide();
    if (leader == nullptr)
        return false;
    // Tries the next point on the shared score and takes it back; nothing is notified in between.
    // At 3-2 the trial 4-2 ends the game; at 3-3 there is no leader and so no game point.
    ++leader->points;
    const bool ends = isGameEnded();
    --leader->points;
    return ends;
}

bool MatchRule::isBreakPoint() const
{
    // A tie-break has no break points: its set point would be called one.
    return !isTieBreak() && isGamePoint() && getLeadingSide() != curInitServerSide;
}

bool MatchRule::isSetPoint(bool includeGamePoint) const
{
    if (includeGamePoint && !isGamePoint())
        return false;
    Side* leader = getLeadingSide();
    if (leader == nullptr)
        return false;
    // The trial gives the game to the points' leader: from 2-1 in games, 3-1 ends a three-game
    // set, but from 2-3 the trial 3-3 does not.
    ++leader->games;
    const bool ends = isSetEnded();
    --leader->games;
    return ends;
}

bool MatchRule::isMatchPoint(bool includeSetPoint) const
{
    if (includeSetPoint && !isSetPoint(true))
        return false;
    Side* leader = getLeadingSide();
    if (leader == nullptr)
        return false;
    // The same trial one level up: at 1-0 in a three-set match, a second set would win it.
    ++leader->sets;
    const bool ends = isMatchEnded();
    --leader->sets;
    return ends;
}

bool MatchRule::isCourtChange() const
{
    // True at 4-2 and 6-6. It also holds at 0-0, which syncState does not meet after addScore.
    return isTieBreak() && totalPointsInGame() % 6 == 0;
}

Side* MatchRule::getLeadingSide() const
{
    if (Side::HOME.points > Side::AWAY.points)
        return &Side::HOME;
    if (Side::HOME.points < Side::AWAY.points)
        return &Side::AWAY;
    return nullptr;
}

irr::s32 MatchRule::getLeadingPoint() const
{
    return std::abs(Side::HOME.points - Side::AWAY.points);
}

// A score restored from a damaged save can hold any number: the texts are
// looked up within their tables.
static const char* entryAt(const char* const* table, irr::s32 count, irr::s32 index)
{
    return table[index < 0 ? 0 : index >= count ? count - 1 : index];
}

const char* MatchRule::getScoreString(const Side& side) const
{
    const Side& other = getOtherSide(side);
    if (isTieBreak())
    {
        // The games stay at, say, 4-3 until the next set clears them, so a won tie-break still
        // comes here and reads 7 and 6 even after 10-8 in points.
        if (isGameEnded())
            return side.points > other.points ? "7" : "6";
        std::snprintf(tbStringBuf, sizeof tbStringBuf, "%d", side.points);
        return tbStringBuf;
    }
    // Up to six points the table is read directly, so 3-3 shows 40 on both sides. Beyond that only
    // the lead counts: 5-4 gives ADV and 40, 5-3 gives Win and 40.
    if (totalPointsInGame() <= 6)
        return entryAt(scoreMap, 5, side.points);
    const irr::s32 lower = side.points < other.points ? side.points : other.points;
    return entryAt(scoreMapTie, 3, side.points - lower);
}

// --- Notification -------------------------------------------------------

// The count is fixed before the first call, so a listener added meanwhile is
// first called at the next event; the list is read afresh for every call.
template <typename... Args, typename... Values>
void MatchRule::notify(void (MatchRuleListener::*event)(MatchRule&, Args...), Values&&... values)
{
    // The values are passed on without forwarding, as each listener needs them again after the one
    // before.
    const std::size_t count = listeners.size();
    // A listener removed during the call shortens the list under the loop.
    for (std::size_t i = 0; i < count && i < listeners.size(); ++i)
        (listeners[i]->*event)(*this, values...);
}

void MatchRule::notifyMatchStarted()
{
    notify(&MatchRuleListener::matchStarted);
}

void MatchRule::notifySetStarted()
{
    notify(&MatchRuleListener::setStarted);
}

void MatchRule::notifyGameStarted(bool tieBreak)
{
    notify(&MatchRuleListener::gameStarted, tieBreak);
}

void MatchRule::notifyRallyStarted()
{
    notify(&MatchRuleListener::rallyStarted);
}

void MatchRule::notifyScoreChanged(Side& winner, PlayerID nextServer, bool changeEnds)
{
    notify(&MatchRuleListener::scoreChanged, winner, nextServer, changeEnds);
}

void MatchRule::notifyServeFaulted(Side& server, int count)
{
    notify(&MatchRuleListener::serveFaulted, server, count);
}

// The winner here is the side that has just drawn level.
void MatchRule::notifyDeuce(Side& winner)
{
    notify(&MatchRuleListener::deuceReached, winner);
}

void MatchRule::notifyGamePoint(Side& leader, bool breakPoint)
{
    notify(&MatchRuleListener::gamePointReached, leader, breakPoint);
}

void MatchRule::notifySetPoint(Side& leader)
{
    notify(&MatchRuleListener::setPointReached, leader);
}

void MatchRule::notifyMatchPoint(Side& leader)
{
    notify(&MatchRuleListener::matchPointReached, leader);
}

// Sent only when the set goes on. The winner's games include this one, and the points still show
// the finished game.
void MatchRule::notifyGameEnded(Side& winner)
{
    notify(&MatchRuleListener::gameEnded, winner);
}

// Takes the place of gameEnded for the last game of a set, with the set's games not yet cleared.
void MatchRule::notifySetEnded(Side& winner)
{
    notify(&MatchRuleListener::setEnded, winner);
}

// Takes the place of both gameEnded and setEnded for the deciding point, so a listener that counts
// games or sets must count here too.
void MatchRule::notifyMatchEnded(Side& winner)
{
    notify(&MatchRuleListener::matchEnded, winner);
}

} // namespace matchmodel
