/*
 * Builds the one career object on the first request and returns a reference to that same object
 * each time, so a change made by one caller is seen by the next.
 */
#include "CareerState.h"

#include <algorithm>
#include <iterator>

// What the screens start from before a profile is loaded.
static CareerState unloadedCareer()
{
    // The options and the Tournament mode's choices keep the struct's initialisers. CurOrder drops
    // from 1 to 0, a stage no calendar event has.
    CareerState state;
    state.ChoosePlayerID = 0;
    state.NeedSelectPlayer = false;
    state.CurOrder = 0;
    std::fill(std::begin(state.LastOffset), std::end(state.LastOffset), 0);
    state.LastActiveID = 0;
    std::fill(std::begin(state.MatchStatus), std::end(state.MatchStatus), 0);
    std::fill(std::begin(state.PlayerNameID), std::end(state.PlayerNameID), 0);
    std::fill(std::begin(state.PlayerID), std::end(state.PlayerID), 0);
    std::fill(std::begin(state.PlayerHasExit_OLD), std::end(state.PlayerHasExit_OLD), false);
    std::fill(std::begin(state.PlayerHasExit), std::end(state.PlayerHasExit), false);
    state.Match_Tree_Level = 0;
    state.OurPlayerIndex = 0;
    state.MatchNameTextID = 0;
    state.MatchDescTextID = 0;
    state.CupAnimID = 0;
    return state;
}

CareerState& gameCareer()
{
    static CareerState state = unloadedCareer();
    return state;
}
