/*
 * Exercises the engine array and its heap sort. The array tests follow growth, storage ownership,
 * insertion, erasure and copying, mostly with strings long enough or distinct enough to show a bad
 * copy. The sort is checked twice: against std::sort for the resulting values, and against a plain
 * heap sort written here for the order of equal keys. The last tests tie both parts together,
 * since a binary search sorts the array first if it has to, which moves its elements.
 */
#include "CountingAllocator.h"
#include "heapsort.h"
#include "irrArray.h"
#include "irrString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace irr;
using coretest::AllocationCounts;

namespace
{

// A full array of n elements moves to room for 2n + 1, so the capacity goes 1, 3, 7, 15. The
// fifteenth push fills the last block exactly.
TEST(Array, GrowsToTwiceTheCountPlusOne)
{
    core::array<s32> numbers;
    std::vector<u32> allocations;
    for (s32 i = 0; i < 15; ++i)
    {
        numbers.push_back(i);
        // Records a capacity only when it changes; the empty test must come first because back()
        // needs an element.
        if (allocations.empty() || allocations.back() != numbers.allocated_size())
            allocations.push_back(numbers.allocated_size());
    }
    EXPECT_EQ(allocations, (std::vector<u32>{1, 3, 7, 15}));
    for (s32 i = 0; i < 15; ++i)
        EXPECT_EQ(numbers[static_cast<u32>(i)], i);
}

TEST(Array, GrowthStepRoundsTheAllocationUp)
{
    core::array<s32> numbers;
    // Capacities become multiples of 8: one element gets 8 places and a request for 9 gets 16.
    numbers.setGrowthStep(8);
    numbers.push_back(1);
    EXPECT_EQ(numbers.allocated_size(), 8u);
    numbers.reallocate(9);
    EXPECT_EQ(numbers.allocated_size(), 16u);
}

TEST(Array, PushingAnElementOfItselfWhileGrowing)
{
    core::array<core::stringc> names;
    names.push_back("the first name, long enough for the heap");
    // The argument lives in the array's own storage. The pushes at sizes 1 and 3 need a new block,
    // so the value has to be copied before the old block is given up.
    for (int i = 0; i < 6; ++i)
        names.push_back(names[0]);
    for (u32 i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "the first name, long enough for the heap");
}

TEST(Array, StorageComesFromAndReturnsToItsAllocator)
{
    AllocationCounts::reset();
    {
        // The inner scope destroys the array before the releases are compared with the
        // allocations.
        core::array<s32, coretest::CountingAllocator<s32>> numbers;
        for (s32 i = 0; i < 8; ++i)
            numbers.push_back(i);
        EXPECT_EQ(AllocationCounts::allocations, 4); // 1, 3, 7, 15
    }
    EXPECT_EQ(AllocationCounts::releases, AllocationCounts::allocations);
}

TEST(Array, InsertEraseAndSetUsed)
{
    core::array<core::stringc> words;
    words.push_back("b");
    words.push_back("d");
    words.insert("a", 0);
    words.insert("c", 2);
    // An index equal to the size is allowed and appends. Index 2 before it put "c" in front of
    // "d".
    words.insert("e", 4);
    ASSERT_EQ(words.size(), 5u);
    const char* expected[] = {"a", "b", "c", "d", "e"};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(words[i], expected[i]);

    // The arguments are the start index and the count, so "b" and "c" go.
    words.erase(1, 2);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "a");
    EXPECT_EQ(words[1], "d");
    EXPECT_EQ(words[2], "e");

    const u32 storage = words.allocated_size();
    // Shrinking to zero keeps the block. Raising the count again must give empty strings, not the
    // old "a" and "d".
    words.set_used(0);
    EXPECT_EQ(words.allocated_size(), storage);
    words.set_used(2);
    EXPECT_TRUE(words[0].empty());
    EXPECT_TRUE(words[1].empty());
}

TEST(Array, CopiesAreIndependent)
{
    core::array<core::stringc> original;
    original.push_back("one");
    core::array<core::stringc> copy(original);
    // Both a changed element and an added one must leave the original as it was.
    copy[0] = "changed";
    copy.push_back("two");
    EXPECT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0], "one");
    original = copy;
    EXPECT_EQ(original, copy);
}

TEST(HeapSort, SortsLikeTheStandardLibrary)
{
    std::mt19937 random(7);
    // The counts include the empty, single and two-element cases, and both even and odd sizes,
    // since with an even count the last parent has just one child.
    for (s32 count : {0, 1, 2, 3, 10, 17, 256, 1001})
    {
        std::vector<s32> values(static_cast<std::size_t>(count));
        // Only 50 different values, so the longer runs are full of duplicates.
        for (s32& v : values)
            v = static_cast<s32>(random() % 50);
        std::vector<s32> expected = values;
        std::sort(expected.begin(), expected.end());
        core::heapsort(values.data(), count);
        EXPECT_EQ(values, expected) << count;
    }
}

// Only the key takes part in the order. The payload holds the starting index and so reveals which
// of several equal elements went where.
struct Keyed
{
    s32 key;
    s32 payload;
    bool operator<(const Keyed& other) const { return key < other.key; }
};

// The textbook heap sort: swap the larger child up while the value is less.
void classicHeapSort(std::vector<Keyed>& v)
{
    // Nodes count from 1, so the children of node n are 2n and 2n + 1, and node n is stored at
    // index n - 1.
    const auto sift = [&v](s32 node, s32 last)
    {
        for (s32 child = node * 2; child <= last; child = node * 2)
        {
            // The strict comparison keeps the left child on a tie; choosing the right one would
            // change the final order of equal keys.
            if (child < last && v[child - 1] < v[child])
                ++child;
            // An equal child stays below, which also affects the order of ties.
            if (!(v[node - 1] < v[child - 1]))
                return;
            std::swap(v[node - 1], v[child - 1]);
            node = child;
        }
    };
    const s32 count = static_cast<s32>(v.size());
    // Nodes past count / 2 have no children and are heaps already. With 5 elements the work starts
    // at node 2.
    for (s32 node = count / 2; node >= 1; --node)
        sift(node, count);
    for (s32 last = count; last > 1; --last)
    {
        // The root is the largest remaining value, so it takes the last place and the heap shrinks
        // by one.
        std::swap(v[0], v[last - 1]);
        sift(1, last - 1);
    }
}

// Heap sort is not stable, so the payloads match only if ties are resolved as in the reference.
// With 500 elements and 20 keys ties are plentiful.
TEST(HeapSort, EqualKeysEndInTheClassicOrder)
{
    std::mt19937 random(3);
    std::vector<Keyed> values(500);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = {static_cast<s32>(random() % 20), static_cast<s32>(i)};
    std::vector<Keyed> expected = values;
    classicHeapSort(expected);
    core::heapsort(values.data(), static_cast<s32>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].key, expected[i].key) << i;
        EXPECT_EQ(values[i].payload, expected[i].payload) << i;
    }
}

TEST(Array, SortsOnlyWhenUnsorted)
{
    core::array<s32> numbers;
    // An empty array counts as sorted.
    EXPECT_TRUE(numbers.isSorted());
    for (s32 v : {5, 3, 9, 1})
        numbers.push_back(v);
    EXPECT_FALSE(numbers.isSorted());
    numbers.sort();
    EXPECT_TRUE(numbers.isSorted());
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[3], 9);
}

TEST(Array, BinarySearch)
{
    core::array<s32> empty;
    EXPECT_EQ(empty.binary_search(3), -1);

    core::array<s32> numbers;
    for (s32 v : {40, 10, 30, 20, 50})
        numbers.push_back(v);
    // The missing values lie below, between and above the stored ones, so the search is tested at
    // both ends and in a gap.
    struct Case
    {
        s32 sought;
        s32 index;
    };
    const Case cases[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 4}, {5, -1}, {25, -1}, {60, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(numbers.binary_search(c.sought), c.index) << c.sought;
    // No explicit sort was called, so the searches themselves must have sorted the array.
    EXPECT_TRUE(numbers.isSorted());
}

TEST(Array, BinarySearchForOneOfItsOwnElements)
{
    core::array<s32> numbers;
    for (s32 v : {3, 1, 2})
        numbers.push_back(v);
    // The element sought is numbers[0] == 3, which sorting moves away.
    EXPECT_EQ(numbers.binary_search(numbers[0]), 2);
}

} // namespace
