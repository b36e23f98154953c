/*
 * Copies the state of the match into the HUD's painters and clips as the scoring model reports its
 * events. Match and set starts prepare the score rows, a new game or a changed score refreshes and
 * fades them in, and a rally fades them out and restarts the speed readout. The end of the match
 * stores the totals in the HUD and in sumary's static fields. Rows and clips may be null and are
 * tested before use, but the HUD pointer itself must be valid.
 */
#include "IGHUDMRHook.h"

#include "ScorePainter.h"
#include "ig_hud.h"
#include "sumary.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/MatchRule.h"
#include "rules/MatchStat.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"

#include <initializer_list>

using matchmodel::MatchRule;
using matchmodel::Side;

namespace
{

// Sets only the start and direction of a fade. Direction 1 from 0 brings the rows in, and -1 from
// 1 takes them out; a fade already under way restarts from the given alpha.
void fadeRows(ig_hud& hud, int dir, float from)
{
    for (ScorePainter* row : {hud.leftScorePainter, hud.rightScorePainter})
        if (row != nullptr)
        {
            row->fadeDir = dir;
            row->alpha = from;
        }
}

// The serve marker goes on the row of the side that serves the next point.
void markServer(ig_hud& hud, MatchRule& rule)
{
    // Sides are compared by address, because Side::HOME is one shared object. The left row stands
    // for the home side.
    const bool homeServes = &rule.getPlayerSide(rule.getServerID()) == &Side::HOME;
    if (hud.leftScorePainter != nullptr)
        hud.leftScorePainter->serving = homeServes;
    if (hud.rightScorePainter != nullptr)
        hud.rightScorePainter->serving = !homeServes;
}

} // namespace

void IGHUDMRHook::matchStarted(MatchRule& rule)
{
    // Entries 0 to 2 are written below, so a clip with fewer than three texts is left as it is.
    if (hud->beginMatchClip != nullptr && hud->beginMatchClip->m_texts.size() >= 3)
    {
        hud->beginMatchClip->m_texts[0] = {font::kMenuGreenBlueBig,
                                           Environment::MatchCaptionTextID};
        hud->beginMatchClip->m_texts[1] = {font::kMidBlue, Environment::MatchStyleTextID};
        hud->beginMatchClip->m_texts[2] = {font::kSmallBlue, Environment::MatchCityTextID};
    }
    for (ScorePainter* row : {hud->leftScorePainter, hud->rightScorePainter})
        if (row != nullptr)
        {
            row->setsPerMatch = rule.getSetsPerMatch();
            row->curSet = 0;
        }
}

void IGHUDMRHook::setStarted(MatchRule&)
{
    // The sets already won give the zero-based index of the new one: at one set each, 1 + 1 = 2,
    // the third box.
    const int set = Side::HOME.sets + Side::AWAY.sets;
    for (ScorePainter* row : {hud->leftScorePainter, hud->rightScorePainter})
        if (row != nullptr)
        {
            row->curSet = set;
            // A match of more sets than the board has boxes keeps to the last box.
            if (set >= 0 && set < ScorePainter::kMaxSets)
                row->setGames[set] = 0;
        }
}

void IGHUDMRHook::gameStarted(MatchRule& rule, bool)
{
    hud->updateScores();
    markServer(*hud, rule);
    fadeRows(*hud, 1, 0.0f);
}

void IGHUDMRHook::rallyStarted(MatchRule&)
{
    const Ball* ball = Environment::getBall();
    // Without a ball the previous speed stays. The factor 3.6 turns metres per second into
    // kilometres per hour, so a length of 50 reads 180.
    if (ball != nullptr)
        hud->serveSpeed = ball->getVelocity().getLength() * 3.6f;
    if (hud->speedClip != nullptr)
        hud->speedClip->m_time = 0.0f;
    fadeRows(*hud, -1, 1.0f);
}

void IGHUDMRHook::scoreChanged(MatchRule& rule, Side&, matchmodel::PlayerID, bool)
{
    // The server is asked from the rule rather than taken from the event's argument, so the rule
    // must already name the next server here.
    markServer(*hud, rule);
    hud->updateScores();
    fadeRows(*hud, 1, 0.0f);
}

void IGHUDMRHook::matchEnded(MatchRule& rule, Side&)
{
    // Totals are stored from the local player's point of view, whichever of home and away that is.
    const Side& ours = Environment::getLocalSide();
    const Side& theirs = matchmodel::getOtherSide(ours);
    ig_hud::MatchScores& scores = hud->matchScores;
    scores.OurScore = ours.sets;
    scores.OtherScore = theirs.sets;
    matchmodel::MatchStat& stat = rule.getStatistics();
    scores.WINS[0] = scores.WINS[1] = stat.getTotalScoreFor(ours);
    scores.LOSE[0] = scores.LOSE[1] = stat.getTotalScoreFor(theirs);
    // The summary that the end sequence opens shows them.
    sumary::OurScore = scores.OurScore;
    sumary::OtherScore = scores.OtherScore;
    for (int i = 0; i < 2; ++i)
    {
        sumary::WINS[i] = scores.WINS[i];
        sumary::LOSE[i] = scores.LOSE[i];
    }
}
