/*
 * Tests the engine's map as a container and as a red-black tree. A recursive checker walks the
 * nodes and verifies parent links, key order, the ban on a red node with a red child, and equal
 * black heights. The larger tests run it after many inserts and removals, some of them side by
 * side with std::map, so both the shape of the tree and its contents are covered.
 */
#include "irrMap.h"
#include "irrString.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace irr;

namespace
{

using IntMap = core::map<s32, s32>;

// Checks the red-black rules and the links; returns the black height.
int checkSubtree(const IntMap::Node* node, const IntMap::Node* parent, const s32* low,
                 const s32* high)
{
    // A missing child counts as a black leaf of height 1, which ends the recursion.
    if (!node)
        return 1;
    EXPECT_EQ(node->getParent(), parent);
    // A null bound means that side is open, as at the root. The bounds come from ancestors, so a
    // misplaced key is found even when it fits its own parent.
    if (low)
    {
        EXPECT_LT(*low, node->getKey());
    }
    if (high)
    {
        EXPECT_LT(node->getKey(), *high);
    }
    if (node->isRed())
    {
        EXPECT_FALSE(node->getLeftChild() && node->getLeftChild()->isRed());
        EXPECT_FALSE(node->getRightChild() && node->getRightChild()->isRed());
    }
    // The node's key becomes the upper bound on the left and the lower bound on the right.
    const int left = checkSubtree(node->getLeftChild(), node, low, &node->getKey());
    const int right = checkSubtree(node->getRightChild(), node, &node->getKey(), high);
    EXPECT_EQ(left, right);
    // A red node adds nothing: a black root with two red leaves gets 1 from each side and returns
    // 2.
    return left + (node->isBlack() ? 1 : 0);
}

void expectValidTree(const IntMap& map)
{
    if (map.getRoot())
    {
        // The root's colour is checked here because the recursive check cannot tell a root from
        // another node. An empty map has no root and is valid.
        EXPECT_TRUE(map.getRoot()->isBlack());
    }
    checkSubtree(map.getRoot(), nullptr, nullptr, nullptr);
}

TEST(Map, InsertRefusesAPresentKey)
{
    core::map<core::stringc, s32> map;
    EXPECT_TRUE(map.insert("ball", 1));
    EXPECT_FALSE(map.insert("ball", 2));
    EXPECT_EQ(map.size(), 1u);
    ASSERT_NE(map.find("ball"), nullptr);
    // The refused insert must not have changed the stored value.
    EXPECT_EQ(map.find("ball")->getValue(), 1);
    EXPECT_EQ(map.find("net"), nullptr);
}

TEST(Map, StaysARedBlackTreeThroughInsertsAndRemovals)
{
    std::mt19937 random(11);
    IntMap map;
    std::map<s32, s32> reference;
    for (int step = 0; step < 4000; ++step)
    {
        const s32 key = static_cast<s32>(random() % 500);
        // About a third of the steps remove a key. With 500 possible keys over 4000 steps, both
        // maps often meet present keys on insert and missing ones on removal.
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.remove(key), reference.erase(key) == 1);
        }
        else
        {
            // The step serves as the value, so a refused insert that overwrote the old value would
            // show in the final comparison.
            EXPECT_EQ(map.insert(key, step), reference.emplace(key, step).second);
        }
        if (step % 100 == 0)
            expectValidTree(map);
    }
    expectValidTree(map);
    // The sizes must agree before the walk, or the reference iterator could run past its end.
    ASSERT_EQ(map.size(), reference.size());

    auto expected = reference.begin();
    for (IntMap::Iterator it = map.getIterator(); !it.atEnd(); ++it, ++expected)
    {
        EXPECT_EQ(it->getKey(), expected->first);
        EXPECT_EQ(it->getValue(), expected->second);
    }
    EXPECT_EQ(expected, reference.end());
}

TEST(Map, AscendingAndDescendingInsertionStayBalanced)
{
    IntMap ascending;
    IntMap descending;
    for (s32 i = 0; i < 1000; ++i)
    {
        // Sorted input would turn a tree without rebalancing into a chain.
        ascending.insert(i, i);
        descending.insert(1000 - i, i);
    }
    expectValidTree(ascending);
    expectValidTree(descending);
    // Taking the root each time removes nodes from the middle of the key range, often with two
    // children, and ends only if each removal succeeds.
    while (!ascending.empty())
        ascending.remove(ascending.getRoot()->getKey());
    expectValidTree(ascending);
}

TEST(Map, SetIndexCopyAndClear)
{
    IntMap map;
    map.set(3, 30);
    map.set(3, 31);
    // Indexing a missing key creates it with the value 0, so adding 5 gives 5.
    map[4] += 5;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.find(3)->getValue(), 31);
    EXPECT_EQ(map[4], 5);

    IntMap copy(map);
    copy[3] = 0;
    EXPECT_EQ(map[3], 31);
    expectValidTree(copy);

    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.getRoot(), nullptr);
    s32 sum = 0;
    for (const auto& node : copy)
        sum += node.getKey();
    // The copy outlives the clearing of its source and still holds the keys 3 and 4; setting
    // copy[3] changed a value, not a key.
    EXPECT_EQ(sum, 7);
}

} // namespace
