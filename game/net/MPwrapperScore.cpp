// The online score: a loss's points are taken as a stake before the match,
// so that leaving early does not escape them, and settled after it.
#include "MPwrapper.h"

#include "net/online/Varlink.h"
#include "rules/MatchRule.h"

#include "irrTypes.h"

#include <algorithm>
#include <cstdint>

namespace
{

int old_score = 0;
int new_score = 0;

struct LevelChange
{
    int lastLevel;
    int win;
    int loss;
};

// By the player's own level; levels 11 to 13 win as much as levels 4 to 6.
constexpr LevelChange kBaseChange[] = {
    {3, 100, -50}, {6, 95, -55}, {10, 90, -60}, {13, 95, -65}, {INT32_MAX, 80, -70},
};

constexpr int kWinPerLevel = 15;
constexpr int kLossPerLevel = 10;
constexpr int kMaxGap = 5;
constexpr int kWinOverWeakest = 1;
constexpr int kWeakestGap = 6;

} // namespace

int MPwrapper::calOnlineScore(bool won, int opponentScore)
{
    const int own = getLevel(GetScore());
    const int opponent = getLevel(opponentScore);
    const int gap = own > opponent ? own - opponent : opponent - own;
    if (won && opponent < own && gap >= kWeakestGap)
        return kWinOverWeakest;
    const LevelChange* row = std::begin(kBaseChange);
    while (own > row->lastLevel)
        ++row;
    const int steps = std::min(gap, kMaxGap);
    const int adjust = (won ? kWinPerLevel : kLossPerLevel) * steps;
    const int base = won ? row->win : row->loss;
    return opponent >= own ? base + adjust : base - adjust;
}

void MPwrapper::beforeGame(int opponentScore)
{
    if (!isOnline())
        return;
    IRR_ASSERT(!m_calScoreOnce);
    m_calScoreOnce = true;
    m_opponentScore = opponentScore;
    const int score = GetScore();
    // A missing (negative) score must not turn the stake into a gift.
    m_scoreStake = std::max(0, std::min(-calOnlineScore(false, opponentScore), score));
    SetScore(score - m_scoreStake);
}

void MPwrapper::afterGame(bool won, bool counted)
{
    if (!isOnline() || !m_calScoreOnce)
        return;
    m_calScoreOnce = false;
    int score = GetScore() + m_scoreStake;
    SetScore(score);
    old_score = score;
    const matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    if (counted && rule != nullptr && (rule->getGameCount() > 0 || rule->getSetCount() > 0))
        score += calOnlineScore(won, m_opponentScore);
    new_score = score;
    SetScore(std::max(0, score));
    m_scoreStake = 0;
}

void MPwrapper::getScoreChange(int& oldScore, int& newScore)
{
    oldScore = old_score;
    newScore = new_score;
}
