// Changes of the ranked accounts' counts by (level, bucket of a score's
// place), kept in that order: the order every process applies them in, so
// that two processes never wait on each other's count rows. A change that
// comes back to nothing leaves. Every operation reads only the entries it
// names or sums, never the whole set: a turn of many writes, or an import
// of a million accounts, costs the same per change.
#pragma once

#include <cstddef>
#include <map>
#include <utility>

namespace server
{

class CountChanges
{
public:
    using Key = std::pair<int, long long>;
    using Map = std::map<Key, long long>;

    // What an account's score going from `from` to `to` changes.
    void move(int from, int to);
    void add(const Key& at, long long change);
    void add(const CountChanges& other);
    // The changes for the accounts ahead of `score`: what a rank adds to
    // the table's count.
    long long ahead(int score) const;

    bool empty() const { return changes_.empty(); }
    std::size_t size() const { return changes_.size(); }
    void clear() { changes_.clear(); }
    Map::const_iterator begin() const { return changes_.begin(); }
    Map::const_iterator end() const { return changes_.end(); }

    // The entries the operations have read or written since it was made:
    // what the passes over the changes cost.
    std::size_t steps() const { return steps_; }

private:
    Map changes_;
    mutable std::size_t steps_ = 0;
};

} // namespace server
