#include "ShowMatch.h"

#include <algorithm>
#include <iterator>

void ShowMatch::Win()
{
    std::copy(std::begin(PlayerHasExit), std::end(PlayerHasExit), std::begin(PlayerHasExit_OLD));
    Match_Tree_Level = std::min(Match_Tree_Level + 1, kFinalLevel);
}

void ShowMatch::Lost()
{
    std::copy(std::begin(PlayerHasExit), std::end(PlayerHasExit), std::begin(PlayerHasExit_OLD));
    if (OurPlayerIndex >= 0 && OurPlayerIndex < kDrawPlayers)
        PlayerHasExit[OurPlayerIndex] = true;
}
