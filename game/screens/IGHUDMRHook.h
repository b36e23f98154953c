// The HUD's listener on the scoring model: keeps the score rows, the serve
// marker, the speed readout and the opening caption in step with the match.
#pragma once

#include "rules/MatchRuleListener.h"

class ig_hud;

class IGHUDMRHook : public matchmodel::MatchRuleListener
{
public:
    explicit IGHUDMRHook(ig_hud* hud) : hud(hud) {}

    void matchStarted(matchmodel::MatchRule& rule) override;
    void setStarted(matchmodel::MatchRule& rule) override;
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;
    void rallyStarted(matchmodel::MatchRule& rule) override;
    void scoreChanged(matchmodel::MatchRule& rule, matchmodel::Side& winner,
                      matchmodel::PlayerID nextServer, bool changeEnds) override;
    void matchEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;

private:
    ig_hud* hud;
};
