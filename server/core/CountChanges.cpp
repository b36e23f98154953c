/*
 * Keeps a sparse tally of unsaved count changes over a sixteen-way tree of score places: a score's
 * move is written along two paths, one entry a level, and a rank's correction is read back as one
 * range sum per level.
 */
#include "CountChanges.h"

#include "AccountStore.h"
#include "StoreQueries.h"

#include <array>

namespace server
{

void CountChanges::add(const Key& at, long long change)
{
    ++steps_;
    const auto [entry, made] = changes_.try_emplace(at, change);
    if (!made)
        entry->second += change;
    if (entry->second == 0)
        changes_.erase(entry);
}

void CountChanges::add(const CountChanges& other)
{
    for (const auto& [at, change] : other.changes_)
        add(at, change);
}

void CountChanges::move(int from, int to)
{
    if (from == to)
        return;
    for (const auto& [score, change] : {std::pair{from, -1}, std::pair{to, 1}})
    {
        if (score == AccountStore::kNoScore)
            continue;
        long long bucket = query::scorePlace(score);
        // Going up a level drops four bits: places 0x123 and 0x12f have their own buckets at level
        // 0 but share 0x12 at level 1, where -1 and +1 cancel and the entry goes.
        for (int level = 0; level < query::kCountLevels; ++level, bucket >>= 4)
            add({level, bucket}, change);
    }
}

long long CountChanges::ahead(int score) const
{
    // At each level the siblings before the place's bucket: at most fifteen
    // entries a level, found by key.
    const std::array<long long, 16> bounds = query::betterScoreBounds(score);
    long long sum = 0;
    for (int level = 0; level < query::kCountLevels; ++level)
    {
        // Level 2 reads bounds[4] and bounds[5], the upper one excluded.
        const auto first = static_cast<std::size_t>(2 * level);
        auto at = changes_.lower_bound({level, bounds[first]});
        const auto stop = changes_.lower_bound({level, bounds[first + 1]});
        for (; at != stop; ++at)
        {
            ++steps_;
            sum += at->second;
        }
    }
    return sum;
}

} // namespace server
