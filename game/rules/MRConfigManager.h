// Match settings kept under names. The game uses one, "default": the setup
// screens and the match screen fill it, the rule reads it when a match starts,
// and the save record keeps it with an interrupted match.
#pragma once

#include "MatchSide.h"

#include <map>
#include <string>

namespace matchmodel
{

struct MatchRuleConfig
{
    irr::s32 gamesPerSet = 3;
    irr::s32 setsPerMatch = 3;
    PlayerID matchInitServerID = PLAYER_0;
    bool doublePlay = false;
    // Saved and restored with the configuration; the match does not read it.
    bool secondFlag = false;
};

class MRConfigManager
{
public:
    // Stores a default configuration under "default"; once at start-up.
    static void init();
    // The configuration under the name, made with default values when
    // missing; callers change it in place.
    static MatchRuleConfig& getConfig(const char* name);
    static MatchRuleConfig& getDefault();
    static void addConfig(const char* name, const MatchRuleConfig& config);

private:
    // Keyed by the text: the same literal can have a different address in
    // each file that spells it, which would split "default" in two.
    static inline std::map<std::string, MatchRuleConfig> cfgMap;
};

} // namespace matchmodel
