/*
 * Checks the shared random generator, byte reversal for 16- and 32-bit types, and the answers of
 * an operating system object against fixed values. The generator's state is one static seed, so
 * its test sets the seed before drawing and sets it again to replay the sequence. The operator
 * objects are reference counted and end with drop.
 */
#include "COSOperator.h"
#include "irrMemory.h"
#include "os.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;

namespace
{

TEST(Randomizer, FollowsTheMultiplicativeGenerator)
{
    // Holds while nothing has drawn a number or set the seed earlier in the process.
    EXPECT_EQ(os::Randomizer::seed, 0x0F0F0F0F);
    os::Randomizer::seed = 0x0F0F0F0F;
    const s32 first = os::Randomizer::rand();
    // 252645135 * 40692 modulo 2147483399 is 632802407.
    EXPECT_EQ(first, 632802407);

    // The same generator in 64-bit arithmetic, for a run of values.
    s64 reference = first;
    for (int i = 0; i < 1000; ++i)
    {
        // The product can reach about 8.7e13, which 32 bits cannot hold.
        reference = reference * 40692 % 2147483399;
        ASSERT_EQ(os::Randomizer::rand(), reference) << i;
    }

    os::Randomizer::seed = 0x0F0F0F0F;
    EXPECT_EQ(os::Randomizer::rand(), first);
}

TEST(Byteswap, ReversesTheBytes)
{
    EXPECT_EQ(os::Byteswap::byteswap(static_cast<u16>(0x1234)), 0x3412);
    // 0x0080 becomes 0x8000, the sign bit alone.
    EXPECT_EQ(os::Byteswap::byteswap(static_cast<s16>(0x0080)), -32768);
    EXPECT_EQ(os::Byteswap::byteswap(static_cast<s16>(0x0100)), 1);
    EXPECT_EQ(os::Byteswap::byteswap(static_cast<u32>(0x12345678u)), 0x78563412u);
    EXPECT_EQ(os::Byteswap::byteswap(static_cast<s32>(0x00000080)), static_cast<s32>(0x80000000u));
    const f32 one = 1.0f; // 0x3F800000
    const f32 swapped = os::Byteswap::byteswap(one);
    u32 bits;
    std::memcpy(&bits, &swapped, sizeof(bits));
    EXPECT_EQ(bits, 0x0000803Fu);
    EXPECT_EQ(os::Byteswap::byteswap(swapped), one);
}

TEST(OSOperator, VersionTextAndEmptyQueries)
{
    COSOperator* system = new (EMH_DEFAULT) COSOperator("#1 SMP \xE9t\xE9");
    const wchar_t* version = system->getOperationSystemVersion();
    EXPECT_EQ(version[0], L'#');
    // The byte 0xE9 is a negative signed char, so widening fills the upper bits with ones.
    EXPECT_EQ(static_cast<u32>(version[7]), 0xFFFFFFE9u);
    EXPECT_EQ(version[8], L't');

    system->copyToClipboard("ignored");
    EXPECT_EQ(system->getTextFromClipboard(), nullptr);

    // Arbitrary marks show that a failed query leaves its outputs untouched.
    u32 speed = 12345;
    EXPECT_FALSE(system->getProcessorSpeedMHz(&speed));
    EXPECT_EQ(speed, 12345u);
    u32 total = 1;
    u32 available = 2;
    EXPECT_FALSE(system->getSystemMemory(&total, &available));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(available, 2u);
    system->drop();

    COSOperator* unnamed = new (EMH_DEFAULT) COSOperator(nullptr);
    EXPECT_STREQ(unnamed->getOperationSystemVersion(), L"");
    unnamed->drop();
}

} // namespace
