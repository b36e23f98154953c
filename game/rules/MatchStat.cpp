/*
 * Keeps the point and game totals by adding one per event: after matchStarted, a point reaches
 * exactly one of the other four handlers, so none may pass it on to another.
 */
#include "MatchStat.h"

#include "MatchRule.h"

namespace matchmodel
{

irr::s32 MatchStat::getRallyCount() const
{
    return workingMRInstance != nullptr ? workingMRInstance->getRallyCount() : 0;
}

void MatchStat::matchStarted(MatchRule&)
{
    totalGames = 0;
    pointsPerSide[&Side::HOME] = 0;
    pointsPerSide[&Side::AWAY] = 0;
}

void MatchStat::scoreChanged(MatchRule&, Side& winner, PlayerID, bool)
{
    ++pointsPerSide[&winner];
}

void MatchStat::gameEnded(MatchRule&, Side& winner)
{
    ++pointsPerSide[&winner];
    ++totalGames;
}

// A set-ending point brings no gameEnded, so its game is counted here.
void MatchStat::setEnded(MatchRule&, Side& winner)
{
    ++pointsPerSide[&winner];
    ++totalGames;
}

void MatchStat::matchEnded(MatchRule&, Side& winner)
{
    ++pointsPerSide[&winner];
}

} // namespace matchmodel
