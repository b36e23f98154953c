/*
 * Keeps match settings by name in one static map and, at start-up, resets the default entry and
 * installs the save record's link to it.
 */
#include "MRConfigManager.h"

#include "MatchRecordLink.h"

namespace matchmodel
{

static constexpr const char* kDefaultName = "default";

void MRConfigManager::init()
{
    cfgMap[kDefaultName] = MatchRuleConfig();
    MatchRecordLink::install();
}

MatchRuleConfig& MRConfigManager::getConfig(const char* name)
{
    return cfgMap[name];
}

MatchRuleConfig& MRConfigManager::getDefault()
{
    return getConfig(kDefaultName);
}

void MRConfigManager::addConfig(const char* name, const MatchRuleConfig& config)
{
    cfgMap[name] = config;
}

} // namespace matchmodel
