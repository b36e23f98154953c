// The match totals that outlive a game: the points each side won in the
// match and the games completed, which drive the serve rotation. Every
// MatchRule makes one and registers it first, so its counts are current when
// the other listeners hear an event.
#pragma once

#include "MatchRuleListener.h"

#include <map>

namespace matchmodel
{

class MatchStat : public MatchRuleListener
{
public:
    // Points won in the match (an entry is made with 0 when missing).
    irr::s32 getTotalScoreFor(const Side& side) { return pointsPerSide[&side]; }
    // Games completed in the match.
    irr::s32 getTotalGamePoints() const { return totalGames; }
    // The working rule's rally count.
    irr::s32 getRallyCount() const;

    void matchStarted(MatchRule&) override;
    void scoreChanged(MatchRule&, Side& winner, PlayerID, bool) override;
    void gameEnded(MatchRule&, Side& winner) override;
    void setEnded(MatchRule&, Side& winner) override;
    void matchEnded(MatchRule&, Side& winner) override;

private:
    // The point that ends a game reaches the statistics only through its end
    // event.
    std::map<const Side*, irr::s32> pointsPerSide;
    irr::s32 totalGames = 0;
};

} // namespace matchmodel
