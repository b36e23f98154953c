// The presentation between points: the scoring model's listener that turns
// each score event into queued commands (delays, replays, centre texts,
// emotions, cut scenes, the change of ends, the end of the match) and tells
// the rule set what to start once they have run.
#pragma once

#include "MatchRuleListener.h"

class Player;
class XRuleSetForPlayer;

class IGGlobalMRHook : public matchmodel::MatchRuleListener
{
public:
    explicit IGGlobalMRHook(XRuleSetForPlayer* ruleSet) : ruleSet(ruleSet) {}

    void matchStarted(matchmodel::MatchRule& rule) override;
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;
    void rallyStarted(matchmodel::MatchRule& rule) override;
    void scoreChanged(matchmodel::MatchRule& rule, matchmodel::Side& winner,
                      matchmodel::PlayerID nextServer, bool changeEnds) override;
    void serveFaulted(matchmodel::MatchRule& rule, matchmodel::Side& server,
                      int faultCount) override;
    void gameEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void setEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;
    void matchEnded(matchmodel::MatchRule& rule, matchmodel::Side& winner) override;

    bool hasStartedBefore() const { return startedBefore; }

private:
    XRuleSetForPlayer* ruleSet;
    bool startedBefore = false;
};

// The operations that queue one command each behind those already waiting;
// the marked ones queue nothing in a network match.
void insertDelay(float ms);
void insertReplay(); // single device
void insertCenterInfo(int kind, matchmodel::MatchRule& rule, matchmodel::Side& side);
void insertCenterInfoEndPolling(bool resetTap);
void insertEmotion(matchmodel::Side& side); // single device
void insertEmotionEndPolling();             // single device
void insertEndEmotionImmediately();
void insertEmotionRelax(); // single device
void insertIntro();
// In a network match without always, switches to the main camera at once.
void insertCrossFadeToMainCamera(bool always);
void insertExchangeCourt();
void insertMatchPointCutScene(Player* player); // single device
void insertFeaturedCutScene(Player* player);   // single device
void insertWinningAnimation(bool won);
void insertWinningEmotion(); // single device
void insertWaitingForWinningAnimationEnding();
void insertShowStatics();
void insertWaitingChoice();
void insertEmotionSit();                        // single device
void insertEmotionStandUp();                    // single device
void insertRestart(XRuleSetForPlayer* ruleSet); // single device

namespace _internal
{
// One emotion for the player, in network matches too.
void showEmotion(Player* player, bool won);
} // namespace _internal

// A present player drawn with rand().
Player* pickupPlayerRandomly();
// The player the next change of ends features: the first present player,
// in slot order, other than the one featured last.
Player* nextExchangeCourtPlayer();
