/*
 * Pins down the string class: where its text is stored, how often it allocates, and how it
 * converts, compares and edits. The storage tests use a string whose allocator reports to the
 * static AllocationCounts, which the fixture resets before each test, so expected counts start
 * from zero. Together with isInline they show whether text lives inside the object or on the heap.
 * The later tests use the ordinary stringc and stringw and look at results alone.
 */
#include "CountingAllocator.h"
#include "irrString.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;
using coretest::AllocationCounts;

namespace
{

using CountedString = core::string<c8, coretest::CountingAllocator<c8>>;

// Text is inline when its address falls within the bytes of the string object itself, so this
// needs no access to private members.
template <class S> bool isInline(const S& s)
{
    const auto* begin = reinterpret_cast<const char*>(&s);
    const auto* text = reinterpret_cast<const char*>(s.c_str());
    return text >= begin && text < begin + sizeof(S);
}

class StringStorage : public ::testing::Test
{
protected:
    void SetUp() override { AllocationCounts::reset(); }
};

TEST_F(StringStorage, TextUpToFourteenCharactersStaysInline)
{
    struct Case
    {
        unsigned length;
        bool inlineExpected;
        std::size_t heapBytes;
    };
    // The terminator counts as an element: 14 characters take 15 and fit inline, while 15
    // characters take 16 and go to the heap.
    const Case cases[] = {{0, true, 0},    {1, true, 0},    {14, true, 0},
                          {15, false, 16}, {16, false, 17}, {40, false, 41}};
    for (const Case& c : cases)
    {
        // The fixture resets once per test, so each row needs its own reset; it also makes
        // lastBytes 0 for rows that never allocate.
        AllocationCounts::reset();
        const std::string text(c.length, 'x');
        {
            CountedString s(text.c_str());
            EXPECT_EQ(s.size(), c.length);
            EXPECT_STREQ(s.c_str(), text.c_str());
            EXPECT_EQ(isInline(s), c.inlineExpected) << c.length;
            EXPECT_EQ(AllocationCounts::allocations, c.inlineExpected ? 0 : 1) << c.length;
            EXPECT_EQ(AllocationCounts::lastBytes, c.heapBytes) << c.length;
        }
        // Checked after the inner scope, when the destructor has had its chance to return the heap
        // block.
        EXPECT_EQ(AllocationCounts::releases, AllocationCounts::allocations) << c.length;
    }
}

TEST_F(StringStorage, NullAssignmentKeepsHeapBufferUntilShortTextMovesInline)
{
    CountedString s("twenty characters!!!");
    ASSERT_EQ(s.size(), 20u);
    ASSERT_EQ(AllocationCounts::allocations, 1);

    // Null acts as empty text but leaves the heap block in place, so no release is counted until a
    // short text is assigned.
    s = static_cast<const c8*>(nullptr);
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_FALSE(isInline(s));
    EXPECT_EQ(AllocationCounts::releases, 0);

    s = "abc";
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(AllocationCounts::releases, 1);
}

TEST_F(StringStorage, AppendGrowsToTheExactNewLength)
{
    CountedString s("0123456789");
    s += "abcd"; // 14 characters: still inline
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(AllocationCounts::allocations, 0);

    s += "e"; // 15 characters: 16 elements from the heap
    EXPECT_EQ(AllocationCounts::allocations, 1);
    EXPECT_EQ(AllocationCounts::lastBytes, 16u);

    // The temporary is short enough to stay inline, so the one new allocation belongs to s: 18
    // characters and the terminator make 19. The old block of 16 is released.
    s += CountedString("fgh");
    EXPECT_EQ(AllocationCounts::allocations, 2);
    EXPECT_EQ(AllocationCounts::lastBytes, 19u);
    EXPECT_EQ(AllocationCounts::releases, 1);
    EXPECT_STREQ(s.c_str(), "0123456789abcdefgh");
}

TEST_F(StringStorage, AppendingItselfAndItsOwnTextIsSafe)
{
    CountedString s("abcdefghij");
    // Source and target are the same object, and 20 characters no longer fit inline, so the text
    // must still be readable while the storage changes.
    s += s;
    EXPECT_STREQ(s.c_str(), "abcdefghijabcdefghij");
    // Offset 15 of 20 characters leaves "fghij", read from the very buffer that the append has to
    // outgrow.
    s.append(s.c_str() + 15);
    EXPECT_STREQ(s.c_str(), "abcdefghijabcdefghijfghij");
    // The source is the tail of the string's own 25 characters, so it must be copied before its
    // buffer is overwritten or released.
    s = s.c_str() + 20;
    EXPECT_STREQ(s.c_str(), "fghij");
    const CountedString& same = s;
    s = same;
    EXPECT_STREQ(s.c_str(), "fghij");
}

TEST_F(StringStorage, ReallocateCutsAndKeepsTheTerminator)
{
    CountedString s("a long text of many characters");
    // The argument includes the terminator, so 5 elements leave 4 characters, and the shortened
    // text moves back inline.
    s.reallocate(5);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_STREQ(s.c_str(), "a lo");
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(AllocationCounts::releases, 1);
}

TEST_F(StringStorage, CopyAndMoveKeepTheStorageRule)
{
    CountedString longText("more than fourteen characters");
    CountedString copy(longText);
    EXPECT_EQ(copy, longText);
    EXPECT_EQ(AllocationCounts::allocations, 2);

    // A move takes over the heap block, so the count stays at 2 and the source is left empty.
    CountedString moved(std::move(copy));
    EXPECT_EQ(moved, longText);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(AllocationCounts::allocations, 2);

    CountedString shortText("short");
    shortText = longText;
    EXPECT_EQ(shortText, longText);
}

TEST(StringConversion, NarrowingKeepsLowBitsAndWideningSignExtends)
{
    // Narrowing drops the high byte: 0x263A becomes 0x3A, while 0xDC fits and keeps its bits.
    const wchar_t wide[] = {static_cast<wchar_t>(0x263A), L'n', static_cast<wchar_t>(0xDC), 0};
    const core::stringc narrow(wide);
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0x3A);
    EXPECT_EQ(narrow[1], 'n');
    EXPECT_EQ(static_cast<unsigned char>(narrow[2]), 0xDC);

    // The literal is split because a hex escape takes every hex digit that follows, and the letter
    // a is one.
    const core::stringw widened("\xE9"
                                "a");
    ASSERT_EQ(widened.size(), 2u);
    EXPECT_EQ(static_cast<u32>(widened[0]), 0xFFFFFFE9u);
    EXPECT_EQ(widened[1], L'a');

    EXPECT_TRUE(core::stringc(static_cast<const c8*>(nullptr)).empty());
}

TEST(StringCompare, EqualityAndOrdering)
{
    const core::stringc abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "abcd");
    EXPECT_FALSE(abc == "ab");
    EXPECT_FALSE(abc == static_cast<const c8*>(nullptr));

    struct Case
    {
        const char* left;
        const char* right;
        bool less;
    };
    // A byte of 0xE9 is -23 as a signed character and sorts before 'a' at 97. Yet "ab" is less
    // than "ab\xE9", so length decides once the shared part is equal, not a comparison of -23 with
    // the terminator.
    const Case cases[] = {
        {"abc", "abd", true}, {"abd", "abc", false}, {"ab", "abc", true},    {"abc", "ab", false},
        {"", "a", true},      {"abc", "abc", false}, {"ab", "ab\xE9", true}, // shorter is less
        {"\xE9", "a", true},                                                 // signed characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::stringc(c.left) < core::stringc(c.right), c.less)
            << c.left << " < " << c.right;
}

TEST(StringOperations, SearchCaseAndPieces)
{
    core::stringc path("Data/Textures/Ball.PNG");
    EXPECT_EQ(path.findFirst('/'), 4);
    EXPECT_EQ(path.findLast('/'), 13);
    // Starting at 5 skips the slash at 4 and finds the one at 13.
    EXPECT_EQ(path.findNext('/', 5), 13);
    EXPECT_EQ(path.findFirst('#'), -1);
    EXPECT_EQ(path.find("Ball"), 14);
    EXPECT_EQ(path.find("ball"), -1);
    EXPECT_EQ(path.subString(14), "Ball.PNG");
    EXPECT_EQ(path.subString(14, 4), "Ball");
    // A start beyond the 22 characters gives empty text rather than a failure.
    EXPECT_EQ(path.subString(100), "");

    core::stringc lower(path);
    lower.make_lower();
    EXPECT_EQ(lower, "data/textures/ball.png");
    EXPECT_TRUE(lower.equals_ignore_case(path));
    EXPECT_TRUE(lower.equalsn("data/", 5));
    // Within 40 characters the lengths matter: "data/" ends after 5 and the path goes on.
    EXPECT_FALSE(lower.equalsn("data/", 40));

    core::stringc padded(" \t text \r\n");
    EXPECT_EQ(padded.trim(), "text");

    core::stringc numbers = core::stringc("n=") + core::stringc(42) + " " + core::stringc(-7);
    EXPECT_EQ(numbers, "n=42 -7");
    numbers.erase(0);
    EXPECT_EQ(numbers, "=42 -7");
    numbers.replace(' ', '_');
    EXPECT_EQ(numbers, "=42_-7");
}

} // namespace
