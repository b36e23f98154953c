// The tournament draw: the eight players of an event's draw, who is out,
// the round reached and the event's texts. These statics are the game's
// career state, which the save record keeps.
#pragma once

#include "shell/CareerState.h"

#include "irrTypes.h"

class ShowMatch
{
public:
    static constexpr int kDrawPlayers = 8;
    // The round at which an event's draw is finished.
    static constexpr int kFinalLevel = 3;

    static inline irr::s32& Match_Tree_Level = gameCareer().Match_Tree_Level;
    static inline irr::s32& OurPlayerIndex = gameCareer().OurPlayerIndex;
    static inline irr::s32 (&PlayerID)[kDrawPlayers] = gameCareer().PlayerID;
    static inline bool (&PlayerHasExit)[kDrawPlayers] = gameCareer().PlayerHasExit;
    static inline bool (&PlayerHasExit_OLD)[kDrawPlayers] = gameCareer().PlayerHasExit_OLD;
    static inline irr::s32 (&PlayerNameID)[10] = gameCareer().PlayerNameID;
    static inline irr::s32& MatchNameTextID = gameCareer().MatchNameTextID;
    static inline irr::s32& MatchDescTextID = gameCareer().MatchDescTextID;
    static inline irr::s32& CupAnimID = gameCareer().CupAnimID;

    // The user's match of the current round was won: the draw moves on a
    // round. Stand-in for the draw screen's own bookkeeping.
    static void Win();
    // The user's match was lost: the user is out of the draw.
    static void Lost();
};
