// The table of match-rule configurations. Placeholder until the match rules
// exist: builds nothing.
#pragma once

namespace matchmodel
{

class MRConfigManager
{
public:
    // Builds the configurations, "default" among them; once at start-up.
    static void init() {}
};

} // namespace matchmodel
