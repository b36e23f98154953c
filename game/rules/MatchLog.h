// The point log: one line per scoring event of every match, for checking a
// match against the rules afterwards. Words and key=value pairs are separated
// by one blank; scores are HOME first, as H-A. It runs only once a log output
// is given.
#pragma once

#include "MatchRuleListener.h"

#include <ostream>
#include <string>

class MatchLog : public matchmodel::MatchRuleListener
{
public:
    // Starts the log into the stream (not owned: it must outlive the log) and
    // queues it as a hook of every later match. Answers the running log.
    static MatchLog* open(std::ostream& out);
    // Null while no log runs.
    static MatchLog* getInstance() { return instance; }
    // Removes the hook and flushes the stream.
    static void close();

    // One line of the log; other parts of the match add theirs through it.
    void writeLine(const std::string& line);
    // Points scored in the current match.
    int getPointCount() const { return pointCount; }

    void matchStarted(matchmodel::MatchRule& rule) override;
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;
    void scoreChanged(matchmodel::MatchRule& rule, matchmodel::Side& winner,
                      matchmodel::PlayerID nextServer, bool changeEnds) override;
    void serveFaulted(matchmodel::MatchRule& rule, matchmodel::Side& server,
                      int faultCount) override;
    void gameEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void setEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void matchEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;

private:
    explicit MatchLog(std::ostream& out) : out(out) {}

    static inline MatchLog* instance = nullptr;

    std::ostream& out;
    int pointCount = 0;
};
