/*
 * Turns the events of a match rule into text lines on a stream, with one log running at a time.
 * The log is handed to the hook queue when opened; the rule then calls the handlers, and each
 * builds its line and passes it to writeLine. The handlers share pointCount: matchStarted clears
 * it, and since a point ends in exactly one of scoreChanged, gameEnded, setEnded or matchEnded,
 * each of these four adds one.
 */
#include "MatchLog.h"

#include "MatchRule.h"
#include "MatchStat.h"
#include "mrutil.h"

using matchmodel::MatchRule;
using matchmodel::PlayerID;
using matchmodel::Side;

static std::string pair(int home, int away)
{
    return std::to_string(home) + "-" + std::to_string(away);
}

static std::string number(const char* key, int value)
{
    return std::string(" ") + key + "=" + std::to_string(value);
}

static std::string sideName(const Side& side)
{
    return side.name;
}

MatchLog* MatchLog::open(std::ostream& out)
{
    // While a log runs, a further call answers that log and leaves the new stream unused.
    if (instance == nullptr)
    {
        instance = new MatchLog(out);
        matchmodel::mrutil::registerMRHook(instance);
        // The queue holds the log from now on.
        instance->drop();
    }
    return instance;
}

void MatchLog::close()
{
    MatchLog* log = instance;
    if (log == nullptr)
        return;
    instance = nullptr;
    // Flushing and leaving the working rule come before removeMRHook: the queue's reference may be
    // the last one, and the log could be gone afterwards.
    log->out.flush();
    if (matchmodel::workingMRInstance != nullptr)
        matchmodel::workingMRInstance->removeMatchRuleListener(log);
    matchmodel::mrutil::removeMRHook(log);
}

void MatchLog::writeLine(const std::string& line)
{
    // Not flushed here, so lines may wait in the stream until matchEnded or close.
    out << line << '\n';
}

void MatchLog::matchStarted(MatchRule& rule)
{
    pointCount = 0;
    writeLine("match-start" + number("games-per-set", rule.getGamesPerSet()) +
              number("sets-per-match", rule.getSetsPerMatch()) +
              number("doubles", rule.isDoublePlay() ? 1 : 0) +
              number("first-server", rule.getMatchInitServerID()));
}

void MatchLog::gameStarted(MatchRule& rule, bool tieBreak)
{
    writeLine("game-start" + number("n", pointCount) + number("server", rule.getServerID()) +
              number("receiver", rule.getServeReceiverID()) + number("tiebreak", tieBreak ? 1 : 0));
}

void MatchLog::scoreChanged(MatchRule& rule, Side& winner, PlayerID nextServer, bool changeEnds)
{
    ++pointCount;
    // The texts share one buffer during a tie-break: copy the first.
    const std::string homeText = rule.getScoreString(Side::HOME);
    const std::string awayText = rule.getScoreString(Side::AWAY);
    // The rule has already counted the point: HOME winning the first one from 0-0 reads points=1-0
    // text=15-0, and zone is that of the next serve, 0.
    writeLine("point" + number("n", pointCount) + " won=" + sideName(winner) +
              " points=" + pair(Side::HOME.points, Side::AWAY.points) +
              " games=" + pair(Side::HOME.games, Side::AWAY.games) +
              " sets=" + pair(Side::HOME.sets, Side::AWAY.sets) + " text=" + homeText + "-" +
              awayText + number("next-server", nextServer) + number("zone", rule.getServeZone()) +
              number("change-ends", changeEnds ? 1 : 0));
}

// A fault scores nothing, so n is still the number of points before it; after a second fault the
// point's own line follows with n one higher.
void MatchLog::serveFaulted(MatchRule&, Side& server, int faultCount)
{
    writeLine("fault" + number("n", pointCount) + " side=" + sideName(server) +
              number("count", faultCount));
}

void MatchLog::gameEnded(MatchRule&, Side& winner)
{
    ++pointCount;
    writeLine("game" + number("n", pointCount) + " won=" + sideName(winner) +
              " games=" + pair(Side::HOME.games, Side::AWAY.games) +
              " sets=" + pair(Side::HOME.sets, Side::AWAY.sets));
}

void MatchLog::setEnded(MatchRule&, Side& winner)
{
    ++pointCount;
    writeLine("set" + number("n", pointCount) + " won=" + sideName(winner) +
              " sets=" + pair(Side::HOME.sets, Side::AWAY.sets));
}

void MatchLog::matchEnded(MatchRule& rule, Side& winner)
{
    ++pointCount;
    // The statistics joined the listeners in the rule's constructor, so they are told of the last
    // point before the log asks for their totals.
    matchmodel::MatchStat& stats = rule.getStatistics();
    writeLine("match" + number("n", pointCount) + " won=" + sideName(winner) +
              " sets=" + pair(Side::HOME.sets, Side::AWAY.sets) + " points-won=" +
              pair(stats.getTotalScoreFor(Side::HOME), stats.getTotalScoreFor(Side::AWAY)));
    out.flush();
}
