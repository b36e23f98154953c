// Stands in for the between-point sequences: notes which start a finished
// game or set waits for, and runs it when asked.
#pragma once

#include "rules/MatchRule.h"

namespace rulestest
{

class NextStart : public matchmodel::MatchRuleListener
{
public:
    enum Pending
    {
        NONE,
        GAME,
        SET,
        OVER
    };
    Pending pending = NONE;

    void gameEnded(matchmodel::MatchRule&, matchmodel::Side&) override { pending = GAME; }
    void setEnded(matchmodel::MatchRule&, matchmodel::Side&) override { pending = SET; }
    void matchEnded(matchmodel::MatchRule&, matchmodel::Side&) override { pending = OVER; }

    // Starts the next game or set with a reset, if one waits.
    void startNext(matchmodel::MatchRule& rule)
    {
        if (pending == GAME)
            rule.startNewGame(true);
        else if (pending == SET)
            rule.startNewSet(true);
        if (pending != OVER)
            pending = NONE;
    }
};

} // namespace rulestest
