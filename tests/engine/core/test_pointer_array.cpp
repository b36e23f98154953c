/*
 * Tests an array of pointers by storing addresses from one static block and turning them back into
 * indices for comparison. The helper filled builds an array from slot numbers and contents
 * reverses that, so expected results read as short number lists. The cases cover erasing, growth,
 * searching, copying, swapping, moving, self-assignment and reuse after clearing.
 */
#include "irrPointerArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;

namespace
{

// The ints themselves are never read; their addresses are what the arrays hold.
int Slots[8];

std::vector<int> contents(const core::pointerArray<int*>& entries)
{
    std::vector<int> result;
    // Pointer subtraction yields the slot number, which is defined only for entries that point
    // into Slots.
    for (int* entry : entries)
        result.push_back(static_cast<int>(entry - Slots));
    return result;
}

core::pointerArray<int*> filled(std::initializer_list<int> slots)
{
    core::pointerArray<int*> entries;
    for (int slot : slots)
        entries.push_back(&Slots[slot]);
    return entries;
}

// Each row erases one index from 0 1 2 3 4; an index past the end changes nothing.
struct EraseCase
{
    u32 Index;
    std::vector<int> Left;
};

TEST(PointerArray, EraseKeepsTheOrderOfWhatFollows)
{
    const EraseCase cases[] = {
        {0, {1, 2, 3, 4}}, {2, {0, 1, 3, 4}}, {4, {0, 1, 2, 3}}, {5, {0, 1, 2, 3, 4}}};
    for (const EraseCase& c : cases)
    {
        core::pointerArray<int*> entries = filled({0, 1, 2, 3, 4});
        entries.erase(c.Index);
        EXPECT_EQ(contents(entries), c.Left) << "index " << c.Index;
    }
}

TEST(PointerArray, GrowsPastItsBlockAndFindsTheFirstEqualEntry)
{
    core::pointerArray<int*> entries;
    // Forty entries cycle through eight addresses, so Slots[3] sits at 3, 11, 19, 27 and 35, and
    // indexOf must give the lowest.
    for (int i = 0; i < 40; ++i)
        entries.push_back(&Slots[i % 8]);
    ASSERT_EQ(entries.size(), 40u);
    for (u32 i = 0; i < 40; ++i)
        EXPECT_EQ(entries[i], &Slots[i % 8]) << i;
    EXPECT_EQ(entries.indexOf(&Slots[3]), 3);
    int elsewhere = 0;
    EXPECT_EQ(entries.indexOf(&elsewhere), -1);
}

TEST(PointerArray, CopiesAreApartAndSwapAndMoveTradeBlocks)
{
    core::pointerArray<int*> first = filled({1, 2});
    core::pointerArray<int*> copy(first);
    copy.push_back(&Slots[3]);
    EXPECT_EQ(contents(first), (std::vector<int>{1, 2}));
    EXPECT_EQ(contents(copy), (std::vector<int>{1, 2, 3}));

    first.swap(copy);
    EXPECT_EQ(contents(first), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(contents(copy), (std::vector<int>{1, 2}));

    core::pointerArray<int*> moved(std::move(first));
    EXPECT_EQ(contents(moved), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(first.empty());

    // The alias makes this a self-assignment, which must not lose the entries it is reading.
    const core::pointerArray<int*>& same = copy;
    copy = same;
    EXPECT_EQ(contents(copy), (std::vector<int>{1, 2}));
    copy.clear();
    EXPECT_TRUE(copy.empty());
    copy.push_back(&Slots[7]);
    EXPECT_EQ(contents(copy), (std::vector<int>{7}));
}

} // namespace
