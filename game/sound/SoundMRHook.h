// The sound system's listener on the scoring model: each score event starts
// a crowd reaction at once and queues the umpire's lines.
#pragma once

#include "rules/MatchRuleListener.h"

class SoundManager;

class SoundMRHook : public matchmodel::MatchRuleListener
{
public:
    explicit SoundMRHook(SoundManager* sound) : m_soundManager(sound) {}

    // The manager is gone: the hook stays registered and does nothing.
    void detach() { m_soundManager = nullptr; }

    void matchStarted(matchmodel::MatchRule&) override {}
    void setStarted(matchmodel::MatchRule&) override {}
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;
    void scoreChanged(matchmodel::MatchRule& rule, matchmodel::Side& winner,
                      matchmodel::PlayerID server, bool changeEnds) override;
    void serveFaulted(matchmodel::MatchRule& rule, matchmodel::Side& server,
                      int faultCount) override;
    void deuceReached(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void gameEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void setEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void matchEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;

private:
    void crowd(irr::s32 id);

    SoundManager* m_soundManager;
};
