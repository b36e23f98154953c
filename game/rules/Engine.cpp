/*
 * Steps the match frame by frame and holds one reference to the rule set, given up in setRuleSet
 * or the destructor.
 */
#include "Engine.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/RuleSet.h"

#include "irrTypes.h"

Engine::~Engine()
{
    setRuleSet(nullptr);
}

void Engine::setRuleSet(RuleSet* ruleSet)
{
    // Setting the same rule set again must not drop it, since the pointer stays in use.
    if (m_ruleSet != nullptr && m_ruleSet != ruleSet)
        m_ruleSet->drop();
    m_ruleSet = ruleSet;
}

void Engine::update(float dt)
{
    IRR_ASSERT(m_ruleSet != nullptr);
    Environment::update(dt);
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
        if (Player* player = Environment::getPlayer(slot))
            player->reactToInput(Environment::getInput(slot), dt);
    m_ruleSet->applyWith(dt);
    CameraManager::getInstance().update(dt);
}
