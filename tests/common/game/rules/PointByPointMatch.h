// A match driven point by point, with every event of the scoring model
// written down as a short text.
#pragma once

#include "rules/MRConfigManager.h"
#include "rules/MatchRule.h"
#include "rules/MatchStat.h"
#include "rules/mrutil.h"

#include "NextStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rulestest
{

// Writes every event down; remembers which start the sequences would run.
class EventRecorder : public NextStart
{
public:
    std::vector<std::string> events;

    void matchStarted(matchmodel::MatchRule&) override;
    void setStarted(matchmodel::MatchRule&) override;
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;
    void rallyStarted(matchmodel::MatchRule&) override;
    void scoreChanged(matchmodel::MatchRule&, matchmodel::Side& winner,
                      matchmodel::PlayerID nextServer, bool changeEnds) override;
    void serveFaulted(matchmodel::MatchRule&, matchmodel::Side& server, int count) override;
    void deuceReached(matchmodel::MatchRule&, matchmodel::Side& winner) override;
    void gamePointReached(matchmodel::MatchRule&, matchmodel::Side& leader,
                          bool breakPoint) override;
    void setPointReached(matchmodel::MatchRule&, matchmodel::Side& leader) override;
    void matchPointReached(matchmodel::MatchRule&, matchmodel::Side& leader) override;
    void gameEnded(matchmodel::MatchRule&, matchmodel::Side& winner) override;
    void setEnded(matchmodel::MatchRule&, matchmodel::Side& winner) override;
    void matchEnded(matchmodel::MatchRule&, matchmodel::Side& winner) override;
};

struct MatchSettings
{
    int gamesPerSet = 3;
    int setsPerMatch = 3;
    bool doubles = false;
    int firstServer = 0;
};

class MatchTest : public testing::Test
{
protected:
    void TearDown() override;

    // A new working rule with the recorder as its second listener, started
    // with a reset.
    matchmodel::MatchRule& start(const MatchSettings& settings = {});
    // Plays points: 'H' and 'A' win one for that side, 'F' is a fault of the
    // server; a finished game or set is followed by the next start first.
    void play(const std::string& points);
    // Runs the start that a finished game or set waits for.
    void startNext();
    // Whole games, each won to love by the side named: "HAH".
    void winGames(const std::string& winners);
    // The events since the last call.
    std::vector<std::string> takeEvents();
    std::string homeText() const;
    std::string awayText() const;

    matchmodel::MatchRule* rule = nullptr;
    EventRecorder recorder;
};

} // namespace rulestest
