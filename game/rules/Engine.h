// The match's per-frame driver: it advances the match time, lets every
// player react to its input, runs the rules and then moves the cameras, in
// that order, and owns the match's rule set.
#pragma once

#include "base/Noncopyable.h"

class RuleSet;

class Engine : public noncopyable
{
public:
    Engine() = default;
    // Drops the rule set it holds.
    ~Engine() override;

    // Takes over the caller's reference; the rule set held before is dropped.
    void setRuleSet(RuleSet* ruleSet);
    RuleSet* getRuleSet() const { return m_ruleSet; }

    // dt in seconds. Needs a rule set.
    void update(float dt);

private:
    RuleSet* m_ruleSet = nullptr;
};
