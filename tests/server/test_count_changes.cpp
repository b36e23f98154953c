// The changes of the ranked accounts' counts that a turn or an import keeps
// before applying them: what they sum to ahead of a score, and that each
// operation reads only the entries it names or sums, however many are kept
// (a full pass per account made an import of a million accounts take hours).
#include "core/AccountStore.h"
#include "core/CountChanges.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>

namespace
{

constexpr int kNoScore = server::AccountStore::kNoScore;

// The changes ahead of a score, summed over every entry.
long long aheadByScan(const server::CountChanges& changes, int score)
{
    const long long place = 2147483647LL - score;
    long long sum = 0;
    for (const auto& [at, change] : changes)
    {
        const long long bucket = place >> (4 * at.first);
        if (at.second >= (bucket >> 4) << 4 && at.second < bucket)
            sum += change;
    }
    return sum;
}

} // namespace

TEST(CountChanges, TheChangesAheadOfAScoreAreThoseOfTheBetterScores)
{
    server::CountChanges changes;
    const int scores[] = {700, 700, 900, -5, 0, INT_MAX, INT_MIN, 16, 17, 15, 256, 255, 65536};
    for (const int score : scores)
        changes.move(kNoScore, score);
    changes.move(900, 600);
    changes.move(INT_MIN, 700);
    for (const int score : {701, 700, 699, 600, 17, 16, 0, -6, INT_MAX, INT_MIN, 65535})
    {
        int better = 0;
        for (const int other : {700, 700, 600, -5, 0, INT_MAX, 700, 16, 17, 15, 256, 255, 65536})
            better += other > score ? 1 : 0;
        EXPECT_EQ(changes.ahead(score), better) << score;
        EXPECT_EQ(changes.ahead(score), aheadByScan(changes, score)) << score;
    }
    // A change undone leaves nothing behind.
    server::CountChanges undone;
    undone.move(kNoScore, 42);
    undone.move(42, 7);
    undone.move(7, kNoScore);
    EXPECT_TRUE(undone.empty());
}

TEST(CountChanges, EachOperationCostsTheSameWhateverIsKept)
{
    server::CountChanges kept;
    // Distinct scores: eight entries an account, most of them apart.
    for (int i = 0; i < 20000; ++i)
        kept.move(kNoScore, i * 37);
    ASSERT_GT(kept.size(), 20000u);
    server::CountChanges write;
    write.move(500, 123456);
    const struct
    {
        const char* what;
        std::function<void()> operation;
        std::size_t mostSteps;
    } cases[] = {
        {"an account ranked", [&] { kept.move(kNoScore, 1000001); }, 8},
        {"a score changed", [&] { kept.move(37, 999999); }, 16},
        {"a write's changes merged", [&] { kept.add(write); }, write.size()},
        // At most fifteen siblings a level.
        {"the changes ahead of a score", [&] { kept.ahead(370000); }, 8 * 15},
        {"the changes ahead of the top score", [&] { kept.ahead(INT_MAX); }, 0},
    };
    for (const auto& step : cases)
    {
        const std::size_t before = kept.steps();
        step.operation();
        EXPECT_LE(kept.steps() - before, step.mostSteps) << step.what;
    }
}
