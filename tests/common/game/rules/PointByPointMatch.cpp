/*
 * Turns a string of point letters into calls on the scoring rule and the rule's callbacks into
 * lines of text that a test can compare. A test calls start() first, since the other helpers use
 * the rule it makes, then plays points and takes the events. The recorder also notes which start
 * is pending, and play() runs that start before the next point. Scores live in the two static
 * sides, so they are cleared after each test.
 */
#include "PointByPointMatch.h"

using matchmodel::MatchRule;
using matchmodel::PlayerID;
using matchmodel::Side;

namespace rulestest
{

static std::string nameOf(const Side& side)
{
    return side.name;
}

void EventRecorder::matchStarted(MatchRule&)
{
    events.push_back("match-start");
}

void EventRecorder::setStarted(MatchRule&)
{
    events.push_back("set-start");
}

void EventRecorder::gameStarted(MatchRule& rule, bool tieBreak)
{
    // A tie-break served by player 1 reads "game-start server=1 tie-break"; an ordinary game has
    // no suffix.
    events.push_back("game-start server=" + std::to_string(rule.getServerID()) +
                     (tieBreak ? " tie-break" : ""));
}

void EventRecorder::rallyStarted(MatchRule&)
{
    events.push_back("rally");
}

void EventRecorder::scoreChanged(MatchRule&, Side& winner, PlayerID nextServer, bool changeEnds)
{
    events.push_back("score " + nameOf(winner) + " next=" + std::to_string(nextServer) +
                     (changeEnds ? " change-ends" : ""));
}

void EventRecorder::serveFaulted(MatchRule&, Side& server, int count)
{
    events.push_back("fault " + nameOf(server) + " " + std::to_string(count));
}

void EventRecorder::deuceReached(MatchRule&, Side& winner)
{
    events.push_back("deuce " + nameOf(winner));
}

void EventRecorder::gamePointReached(MatchRule&, Side& leader, bool breakPoint)
{
    events.push_back((breakPoint ? "break-point " : "game-point ") + nameOf(leader));
}

void EventRecorder::setPointReached(MatchRule&, Side& leader)
{
    events.push_back("set-point " + nameOf(leader));
}

void EventRecorder::matchPointReached(MatchRule&, Side& leader)
{
    events.push_back("match-point " + nameOf(leader));
}

void EventRecorder::gameEnded(MatchRule& rule, Side& winner)
{
    events.push_back("game " + nameOf(winner));
    // The base class marks the next start as pending; without this call startNext() would find
    // nothing to run.
    NextStart::gameEnded(rule, winner);
}

void EventRecorder::setEnded(MatchRule& rule, Side& winner)
{
    events.push_back("set " + nameOf(winner));
    NextStart::setEnded(rule, winner);
}

void EventRecorder::matchEnded(MatchRule& rule, Side& winner)
{
    events.push_back("match " + nameOf(winner));
    NextStart::matchEnded(rule, winner);
}

void MatchTest::TearDown()
{
    matchmodel::mrutil::deleteMR();
    rule = nullptr;
    // The sides outlive the deleted rule, so their scores would otherwise show up in the next
    // test.
    for (Side* side : {&Side::HOME, &Side::AWAY})
        side->points = side->games = side->sets = 0;
}

MatchRule& MatchTest::start(const MatchSettings& settings)
{
    matchmodel::MatchRuleConfig config;
    config.gamesPerSet = settings.gamesPerSet;
    config.setsPerMatch = settings.setsPerMatch;
    config.doublePlay = settings.doubles;
    config.matchInitServerID = static_cast<PlayerID>(settings.firstServer);
    rule = matchmodel::mrutil::createNewMR();
    // Listening begins before the match starts, so the opening events are recorded too.
    rule->addMatchRuleListener(&recorder);
    rule->parseConfig(config);
    // A finished earlier match leaves OVER here, which would make play() refuse the first point of
    // the new one.
    recorder.pending = EventRecorder::NONE;
    rule->startNewMatch(true);
    return *rule;
}

void MatchTest::play(const std::string& points)
{
    for (char point : points)
    {
        // OVER is not cleared by startNext(), so points left after the match fail here and end
        // this call.
        ASSERT_NE(recorder.pending, EventRecorder::OVER) << "the match is over";
        // Starting late, not right after the winning point, lets a test look at the finished
        // game's score before the reset.
        startNext();
        if (point == 'H')
            rule->addScore(Side::HOME);
        else if (point == 'A')
            rule->addScore(Side::AWAY);
        else if (point == 'F')
            rule->addServeFault(rule->getPlayerSide(rule->getServerID()));
        else
            ADD_FAILURE() << "unknown point " << point;
    }
}

void MatchTest::startNext()
{
    recorder.startNext(*rule);
}

void MatchTest::winGames(const std::string& winners)
{
    // Four points in a row win an ordinary game from 0, so "HA" plays HHHH and then AAAA.
    for (char winner : winners)
        play(std::string(4, winner));
}

std::vector<std::string> MatchTest::takeEvents()
{
    std::vector<std::string> taken;
    // The swap empties the recorder, so the next call returns just what happened since.
    taken.swap(recorder.events);
    return taken;
}

std::string MatchTest::homeText() const
{
    return rule->getScoreString(Side::HOME);
}

std::string MatchTest::awayText() const
{
    return rule->getScoreString(Side::AWAY);
}

} // namespace rulestest
