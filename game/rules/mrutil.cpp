/*
 * Keeps the single working match rule and a queue of hooks that outlives it, and tells from the
 * rule and the sides who serves, receives and leads. Queued hooks reach a rule through
 * flushHookQueue, so each createNewMR needs a flush after it.
 */
#include "mrutil.h"

#include "match/Environment.h"

namespace matchmodel::mrutil
{

static std::vector<MatchRuleListener*> mrHookQueue;

MatchRule* createNewMR()
{
    delete workingMRInstance;
    workingMRInstance = new MatchRule();
    return workingMRInstance;
}

void deleteMR()
{
    delete workingMRInstance;
    workingMRInstance = nullptr;
}

void registerMRHook(MatchRuleListener* hook)
{
    hook->grab();
    mrHookQueue.push_back(hook);
}

void removeMRHook(MatchRuleListener* hook)
{
    for (auto it = mrHookQueue.begin(); it != mrHookQueue.end(); ++it)
    {
        if (*it == hook)
        {
            // Gives up the queue's reference only; the rule's own listener list is not touched.
            mrHookQueue.erase(it);
            hook->drop();
            return;
        }
    }
}

const std::vector<MatchRuleListener*>& getHookQueue()
{
    return mrHookQueue;
}

void _internal::flushHookQueue()
{
    IRR_ASSERT(workingMRInstance);
    for (MatchRuleListener* hook : mrHookQueue)
        workingMRInstance->addMatchRuleListener(hook);
}

Player* getServer()
{
    return Environment::getPlayer(getPlayerIDValue(workingMRInstance->getServerID()));
}

Player* getServeReceiver()
{
    return Environment::getPlayer(getPlayerIDValue(workingMRInstance->getServeReceiverID()));
}

Player* getPartner(const Player* player)
{
    const irr::s32 slot = Environment::getPlayerSlot(player);
    // Slot 1 gives 3, and slot 3 gives 5 % 4 = 1.
    return slot < 0 ? nullptr : Environment::getPlayer((slot + 2) % 4);
}

irr::s32 calcPoint(const Side& side)
{
    // 1 set, 3 games, 2 points make 13002 and beat 0, 5, 3 with 5003. Sets decide first as long as
    // games stay below ten.
    return side.sets * 10000 + side.games * 1000 + side.points;
}

Side* getCurWinSide()
{
    const irr::s32 home = calcPoint(Side::HOME);
    const irr::s32 away = calcPoint(Side::AWAY);
    if (home > away)
        return &Side::HOME;
    if (home < away)
        return &Side::AWAY;
    return nullptr;
}

// On a level score getCurWinSide returns null, which matches no side, so the result is false.
bool hasUserWon()
{
    // The rule's user side is always HOME: the device that joined a network
    // match would take the host's win for its own.
    return getCurWinSide() == &Environment::getLocalSide();
}

} // namespace matchmodel::mrutil
