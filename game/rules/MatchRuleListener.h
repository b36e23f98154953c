// What the scoring model tells the rest of the match: every registered
// listener hears each event, in the order of registration.
#pragma once

#include "MatchSide.h"

#include "IReferenceCounted.h"

namespace matchmodel
{

class MatchRule;

// Counted: the hook queue holds one reference on every hook. Every event has
// an empty default body, so a listener overrides only what it needs.
class MatchRuleListener : public virtual irr::IReferenceCounted
{
public:
    virtual void matchStarted(MatchRule&) {}
    virtual void setStarted(MatchRule&) {}
    virtual void gameStarted(MatchRule&, bool /*tieBreak*/) {}
    // At the first stroke of a point.
    virtual void rallyStarted(MatchRule&) {}
    // A point that leaves the game open; then at most one of deuce or a game,
    // set or match point follows. changeEnds: after every six tie-break points.
    virtual void scoreChanged(MatchRule&, Side& /*winner*/, PlayerID /*nextServer*/,
                              bool /*changeEnds*/)
    {
    }
    // faultCount 1 or 2; after the second the point goes to the other side.
    virtual void serveFaulted(MatchRule&, Side& /*server*/, int /*faultCount*/) {}
    virtual void deuceReached(MatchRule&, Side& /*winner*/) {}
    virtual void gamePointReached(MatchRule&, Side& /*leader*/, bool /*breakPoint*/) {}
    virtual void setPointReached(MatchRule&, Side& /*leader*/) {}
    virtual void matchPointReached(MatchRule&, Side& /*leader*/) {}
    // A point that ends the game sends only the highest of the three that it
    // ends: game, set or match.
    virtual void gameEnded(MatchRule&, Side& /*winner*/) {}
    virtual void setEnded(MatchRule&, Side& /*winner*/) {}
    virtual void matchEnded(MatchRule&, Side& /*winner*/) {}
    ~MatchRuleListener() override = default;
};

} // namespace matchmodel
