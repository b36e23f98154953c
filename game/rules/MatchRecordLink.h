// The match rules' side of the save record: the "default" configuration and
// the working score, which a career match saves and resumes.
#pragma once

#include "save/record.h"

class MatchRecordLink : public RecordMatchLink
{
public:
    // Makes the link the save record's; once at start-up.
    static void install();

    MatchConfig defaultMatchConfig() override;
    // A damaged value keeps the configuration as it is.
    void setDefaultMatchConfig(const MatchConfig& saved) override;
    // The rule set runs it at its next restart.
    void setScoreStartup(void (*startup)()) override;
    bool getWorkingScore(SideScore& home, SideScore& away) override;
    // A damaged score restores nothing.
    void setWorkingScore(const SideScore& home, const SideScore& away) override;
    bool isWorkingMatchDoubles() override;

    // The function that restores a saved score before the next match starts,
    // handed over once; null when none is pending.
    static void (*takeScoreStartup())();
};
