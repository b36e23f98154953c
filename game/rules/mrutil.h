// The working match rule, the hooks every new rule receives, and lookups of
// the serving, receiving and partner players and of the side ahead.
#pragma once

#include "MatchRule.h"
#include "MatchRuleListener.h"

#include <vector>

class Player;

namespace matchmodel::mrutil
{

// Destroys the working rule if any and makes a new one the working rule.
MatchRule* createNewMR();
void deleteMR();

// Takes a reference and queues the hook; it reaches the next rule made, not
// the working one. A hook registered twice hears every event twice.
void registerMRHook(MatchRuleListener* hook);
// Releases the queue's reference on the first entry equal to the hook.
void removeMRHook(MatchRuleListener* hook);
const std::vector<MatchRuleListener*>& getHookQueue();

namespace _internal
{
// Adds every queued hook to the working rule, in queue order.
void flushHookQueue();
} // namespace _internal

// Players of the match world's slots; a working rule must exist.
Player* getServer();
Player* getServeReceiver();
// The player in the slot two on; null when the player holds no slot.
Player* getPartner(const Player* player);

// Sets before games before points, as one number.
irr::s32 calcPoint(const Side& side);
// Null when level.
Side* getCurWinSide();
bool hasUserWon();

} // namespace matchmodel::mrutil
