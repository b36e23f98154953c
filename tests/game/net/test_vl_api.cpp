// The portability layer of the network services.
#include "NetFixtures.h"

#include "net/wire/VLApi.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

// Pins down the exact results of the portability helpers: text parsing and formatting, debug
// output, file handles, random numbers and the millisecond clock. Most tests call a helper
// directly and compare its return value and its output buffer, often with a buffer filled
// beforehand so that stray or absent writes show. The clock tests put a driven time source in
// place for a while and then go back to the real one.
TEST(VLApi, ParseDataTakesFieldsBetweenSeparators)
{
    struct Case
    {
        const char* text;
        int index;
        const char* field;
        int position;
    };
    // The position is the field's offset in the text: in "a|b||d" field 3 starts at 5. Empty
    // fields, an index past the end and a negative index all give -1 with an empty output.
    const Case cases[] = {
        {"a|b||d", 0, "a", 0}, {"a|b||d", 1, "b", 2},  {"a|b||d", 2, "", -1}, {"a|b||d", 3, "d", 5},
        {"a|b||d", 4, "", -1}, {"a|b||d", -1, "", -1}, {"", 0, "", -1},       {"|x", 1, "x", 1},
        {"15|ok|", 2, "", -1}, {"abc", 0, "abc", 0},
    };
    for (const Case& c : cases)
    {
        char out[16];
        // The fill leaves no zero byte in the buffer, so the terminator must come from the call,
        // also when no field is found.
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(VL_API_PARSE_DATA(c.text, out, sizeof out, c.index, '|'), c.position)
            << c.text << " field " << c.index;
        EXPECT_STREQ(out, c.field) << c.text << " field " << c.index;
    }
}

TEST(VLApi, ParseDataCutsAFieldToTheOutput)
{
    // Room for three characters and the terminator; the position still tells where the whole field
    // starts.
    char out[4];
    EXPECT_EQ(VL_API_PARSE_DATA("x|abcdefgh|y", out, sizeof out, 1, '|'), 2);
    EXPECT_STREQ(out, "abc");
}

TEST(VLApi, TextHelpers)
{
    char trimmed[] = "  ab ";
    // Only the leading spaces go; the trailing one stays.
    EXPECT_STREQ(VL_API_STRTRIM(trimmed), "ab ");

    const char* text = "a|b|c";
    // Index 0 is the text's own start, and index n is the character after the nth separator.
    EXPECT_EQ(VL_API_STRCHRFIND(text, '|', 0), text);
    EXPECT_EQ(VL_API_STRCHRFIND(text, '|', 1), text + 2);
    EXPECT_EQ(VL_API_STRCHRFIND(text, '|', 2), text + 4);
    EXPECT_EQ(VL_API_STRCHRFIND(text, '|', 3), nullptr);

    // Here the last argument picks the end to search from: 1 finds the first separator, 0 the
    // last.
    EXPECT_EQ(VL_API_STRCHR(text, '|', 1), text + 1);
    EXPECT_EQ(VL_API_STRCHR(text, '|', 0), text + 3);
    EXPECT_EQ(VL_API_STRCHR(text, '#', 1), nullptr);

    char* copy = VL_API_STRNEW("copy");
    EXPECT_STREQ(copy, "copy");
    VL_API_FREE(copy);
}

TEST(VLApi, ItoaWritesEveryBase)
{
    struct Case
    {
        int value;
        int base;
        const char* text;
    };
    // Negative values are written as a sign and a magnitude in every base, so -1 in base 2 is "-1"
    // and not 32 ones.
    const Case cases[] = {
        {-255, 16, "-FF"},
        {0, 10, "0"},
        {35, 36, "Z"},
        {5, 2, "101"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MAX, 16, "7FFFFFFF"},
        {-1, 2, "-1"},
    };
    for (const Case& c : cases)
    {
        // The longest result is INT_MIN in base 2: a sign, 32 digits and the terminator make 34.
        char buffer[34];
        EXPECT_STREQ(VL_API_ITOA(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }
}

TEST(VLApi, SprintfFormatsItsThreeConversions)
{
    char buffer[32];
    EXPECT_EQ(VL_API_SPRINTF(buffer, sizeof buffer, "%c|%s|%d", 'p', "x", 7), 5);
    EXPECT_STREQ(buffer, "p|x|7");

    // The unknown %q writes nothing and takes no argument, so the null goes to %s, which also
    // writes nothing, and -12 to %d.
    EXPECT_EQ(VL_API_SPRINTF(buffer, sizeof buffer, "a%qb%s%d", nullptr, -12), 5);
    EXPECT_STREQ(buffer, "ab-12");
}

TEST(VLApi, SprintfNeverWritesPastItsCapacity)
{
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // The full text would be 12 characters. Capacity 6 keeps five and the terminator, and the
    // result counts what was written, unlike snprintf, which returns the untruncated length.
    EXPECT_EQ(VL_API_SPRINTF(buffer, 6, "%s-%d", "abcdef", 12345), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], 'X');
    EXPECT_EQ(VL_API_SPRINTF(buffer, 1, "abc"), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(VLApi, DebugOutWritesOneLinePerMessage)
{
    nettest::StdoutCapture capture;
    VL_DEBUG_OUT("Connection::sendLoginPackage()\nuser=[%s]\n", "bob");
    VL_DEBUG_OUT("EstablishConnection random = %d\n", 42);
    VL_DEBUG_OUT("%c stays out", 'x');
    VL_DEBUG_OUT("%s", std::string(3000, 'z').c_str());
    // A newline inside a message becomes a space and the closing one adds no empty line. %c is
    // dropped here, unlike in the formatter above, and a long message is cut to 1023 characters.
    const std::vector<std::string> expected = {
        "Connection::sendLoginPackage() user=[bob]",
        "EstablishConnection random = 42",
        " stays out",
        std::string(1023, 'z'),
    };
    EXPECT_EQ(nettest::splitLines(capture.text()), expected);
}

TEST(VLApi, FilesUseEightSlots)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("data.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out << "0123456789";
    }
    std::vector<int> handles;
    for (int i = 0; i < VL_FILE_SLOTS; ++i)
        handles.push_back(VL_API_FILE_OPEN(path.c_str(), "rb"));
    // Handles count from 1, since 0 is the result of a failed open.
    for (int i = 0; i < VL_FILE_SLOTS; ++i)
        EXPECT_EQ(handles[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(VL_API_FILE_OPEN(path.c_str(), "rb"), 0);

    EXPECT_EQ(VL_API_FILE_GET_LENGTH(handles[3]), 10);
    char bytes[4] = {};
    EXPECT_EQ(VL_API_FILE_READ(bytes, 1, 3, handles[3]), 3);
    EXPECT_STREQ(bytes, "012");

    EXPECT_EQ(VL_API_FILE_CLOSE(handles[3]), 0);
    // The freed slot is the one given out again, so handles[3] is valid once more and the loop
    // below closes every slot.
    EXPECT_EQ(VL_API_FILE_OPEN(path.c_str(), "rb"), 4);
    for (int handle : handles)
        VL_API_FILE_CLOSE(handle);
    // All slots are free by now, so the 0 comes from the missing file and not from a full table.
    EXPECT_EQ(VL_API_FILE_OPEN(dir.file("missing").c_str(), "rb"), 0);
    EXPECT_EQ(VL_API_FILE_CLOSE(0), EOF);
    EXPECT_EQ(VL_API_FILE_READ(bytes, 1, 1, 9), 0);
}

TEST(VLApi, RandomRepeatsWithinASecondAndLeavesRandAlone)
{
    int first = 0;
    int second = 0;
    int other = 0;
    // The value depends on the current second, so the three draws are repeated until they all fall
    // within one.
    for (;;)
    {
        const std::time_t before = std::time(nullptr);
        first = VL_API_GET_RANDOM("player");
        second = VL_API_GET_RANDOM("player");
        other = VL_API_GET_RANDOM(nullptr);
        if (std::time(nullptr) == before)
            break;
    }
    EXPECT_EQ(first, second);
    // "player" adds the sum of its bytes.
    EXPECT_EQ(static_cast<unsigned>(first) - static_cast<unsigned>(other),
              112u + 108 + 97 + 121 + 101 + 114);

    // With the same seed, rand() must give the same first number whether or not the helper ran in
    // between.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    VL_API_GET_RANDOM("x");
    EXPECT_EQ(std::rand(), expected);
}

TEST(VLApiClock, ElapsedTimeHoldsAcrossTheWrap)
{
    struct Case
    {
        int since;
        int now;
        std::uint32_t elapsed;
    };
    // The difference is taken modulo 2^32: from INT_MAX - 99 it is 99 steps to INT_MAX, one to
    // INT_MIN and 100 more, 200 in all.
    const Case cases[] = {
        {1000, 1500, 500u}, {INT_MAX - 99, INT_MIN + 100, 200u},
        {-200, 300, 500u},  {static_cast<int>(0xFFFFFF00u), 0x100, 0x200u},
        {5000, 5000, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VL_API_ELAPSED(c.since, c.now), c.elapsed) << c.since << " to " << c.now;
}

TEST(VLApiClock, ReadsTheInstalledSourceAndNeverTheSentinels)
{
    {
        nettest::DrivenClock clock(12345);
        EXPECT_EQ(VL_API_GET_TIME(), 12345);
        clock.set(0);
        EXPECT_NE(VL_API_GET_TIME(), 0);
        clock.set(-1);
        EXPECT_NE(VL_API_GET_TIME(), -1);
        clock.set(-2);
        // With the clock at -2 no time has passed since -2, so this neighbour of the sentinels is
        // read unchanged.
        EXPECT_EQ(VL_API_ELAPSED(-2), 0u);
    }
    // The monotonic clock again: it moves forwards.
    const int start = VL_API_GET_TIME();
    nettest::napMs(20);
    const std::uint32_t elapsed = VL_API_ELAPSED(start);
    // The lower limit sits a little under the 20 ms nap, and the upper one leaves room for a slow
    // machine.
    EXPECT_GE(elapsed, 15u);
    EXPECT_LT(elapsed, 10000u);
}
