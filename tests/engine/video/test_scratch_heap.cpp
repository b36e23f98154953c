// The process scratch heap: block sizes, its boundaries, reuse of returned
// space and the report of blocks left at exit.
#include "../../../engine/src/video/CProcessBufferHeap.h"

#include "LogCapture.h"
#include "processBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace irr;

// Exercises a scratch heap through the addresses and byte counts it gives back. A block is a
// 4-byte header, a payload rounded up to whole 4-byte words and a 4-byte footer, cut from the free
// space at the top of 65536 bytes. The tests take blocks, return them in different orders and
// watch when the top comes down again, with distance() measuring the gap between two payloads. The
// last test goes through the process-wide functions instead of a heap of its own.
static std::intptr_t distance(const void* from, const void* to)
{
    return reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
}

TEST(ScratchHeap, BlocksTakeWholeWordsPlusHeaderAndFooter)
{
    CProcessBufferHeap heap;
    // Payload bytes round up to words, and two words are added: 5 bytes take 2 + 2 = 4 words, 100
    // bytes take 25 + 2 = 27.
    const struct
    {
        s32 bytes;
        u32 wordsTaken;
    } cases[] = {{0, 2}, {1, 3}, {4, 3}, {5, 4}, {8, 4}, {100, 27}};
    for (const auto& c : cases)
    {
        const u32 before = heap.freeBytesAtTop();
        f32* block = heap.allocate(c.bytes);
        ASSERT_NE(block, nullptr) << c.bytes;
        EXPECT_EQ(before - heap.freeBytesAtTop(), c.wordsTaken * 4) << c.bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 4, 0u);
        heap.release(block);
        EXPECT_TRUE(heap.empty());
    }
}

TEST(ScratchHeap, AnEmptyBlockHasItsFooterAtThePayload)
{
    CProcessBufferHeap heap;
    f32* empty = heap.allocate(0);
    f32* next = heap.allocate(4);
    // Header of `next` follows the empty block's footer, which sits at its payload.
    EXPECT_EQ(distance(empty, next), 8);
    heap.release(next);
    heap.release(empty);
    EXPECT_TRUE(heap.empty());
}

TEST(ScratchHeap, TheLargestPayloadFitsAndOneByteMoreDoesNot)
{
    CProcessBufferHeap heap;
    // 65529 rounds up to 65532 and needs 65540 with header and footer, more than the heap has;
    // 65528 + 8 fills it exactly.
    EXPECT_EQ(heap.allocate(65529), nullptr);
    f32* largest = heap.allocate(65528);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(heap.freeBytesAtTop(), 0u);
    EXPECT_EQ(heap.allocate(0), nullptr);
    heap.release(largest);
    EXPECT_EQ(heap.freeBytesAtTop(), 65536u);
}

TEST(ScratchHeap, NegativeOrHugeRequestsGetNothing)
{
    CProcessBufferHeap heap;
    EXPECT_EQ(heap.allocate(-1), nullptr);
    EXPECT_EQ(heap.allocate(-4), nullptr);
    EXPECT_EQ(heap.allocate(0x7FFFFFFF), nullptr);
    EXPECT_TRUE(heap.empty());
}

TEST(ScratchHeap, ReturnedBlocksMergeAndComeBackWhenTheTopDoes)
{
    CProcessBufferHeap heap;
    f32* a = heap.allocate(40);
    f32* b = heap.allocate(40);
    f32* c = heap.allocate(40);
    const u32 freeWithThree = heap.freeBytesAtTop();
    // While c is live the top cannot come down, so these two releases leave the count as it was.
    // Releasing c then takes in the merged space below it.
    heap.release(b);
    heap.release(a);
    EXPECT_EQ(heap.freeBytesAtTop(), freeWithThree);
    heap.release(c);
    EXPECT_TRUE(heap.empty());
    EXPECT_EQ(heap.freeBytesAtTop(), 65536u);

    // Returned out of order, from the bottom up and merged with space above.
    a = heap.allocate(40);
    b = heap.allocate(40);
    c = heap.allocate(40);
    heap.release(a);
    heap.release(b);
    heap.release(c);
    EXPECT_TRUE(heap.empty());
}

TEST(ScratchHeap, SpaceBelowALiveBlockIsNotReused)
{
    CProcessBufferHeap heap;
    f32* a = heap.allocate(30000);
    f32* b = heap.allocate(30000);
    // Two blocks of 30008 bytes leave 5520 at the top, too few for a payload of 20000.
    heap.release(a);
    // Would fit into a's space, but only the space above b is handed out.
    EXPECT_EQ(heap.allocate(20000), nullptr);
    heap.release(b);
    EXPECT_TRUE(heap.empty());
    EXPECT_NE(heap.allocate(20000), nullptr);
}

TEST(ScratchHeap, BlocksLeftAtDestructionAreReported)
{
    LogCapture log;
    {
        CProcessBufferHeap heap;
        heap.allocate(16);
        f32* freed = heap.allocate(8);
        heap.allocate(12);
        // This block lies between two live ones; the report must leave it out and list only the 16
        // and 12 byte blocks.
        heap.release(freed);
    }
    EXPECT_TRUE(log.contains("Destroying process buffer heap with allocated blocks:", ELL_ERROR));
    int blockLines = 0;
    for (const LogCapture::Line& line : log.lines)
        blockLines += line.text.find(": ") != std::string::npos && line.text.rfind("0x", 0) == 0;
    EXPECT_EQ(blockLines, 2);
    EXPECT_TRUE(log.contains("      16"));
    EXPECT_TRUE(log.contains("      12"));
}

TEST(ScratchHeap, TheProcessHeapHandsOutAndTakesBack)
{
    f32* first = allocProcessBuffer(64);
    f32* second = allocProcessBuffer(64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    releaseProcessBuffer(first);
    releaseProcessBuffer(second);
    // With both blocks back the top is where it was before the first request, so the same address
    // comes out again.
    f32* again = allocProcessBuffer(64);
    EXPECT_EQ(again, first);
    releaseProcessBuffer(again);
}
