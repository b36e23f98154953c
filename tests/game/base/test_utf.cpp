// UTF-8 and UTF-16 conversions: the edge cases, and random text checked
// against Python's codecs.
#include "TestSupport.h"
#include "base/ConvertUTF.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;
using Units = std::vector<unsigned short>;

// One conversion case: the source, the room in the target, and what comes out.
template <class From, class To> struct Case
{
    std::vector<From> source;
    int flags;
    // Counted in target units, not in bytes: a surrogate pair needs two in UTF-16 and the same
    // character four in UTF-8.
    std::size_t targetRoom;
    int result;
    // Counted in source units. When a conversion stops early, this is where the sequence that
    // could not be converted begins.
    std::size_t consumed;
    std::vector<To> output;
};

template <class To> struct Converted
{
    int result;
    std::size_t consumed;
    std::vector<To> output;
};

// The signature both converters share. The source and target positions go in by address and are
// moved to where the conversion stopped; the ends stay fixed.
template <class From, class To>
using Conversion = int (*)(const From**, const From*, To**, To*, int);

// Converts into a target with one guard unit behind its end.
template <class From, class To>
Converted<To> convert(Conversion<From, To> function, const std::vector<From>& source,
                      std::size_t room, int flags)
{
    // Narrowed to 0xAA when the target holds bytes.
    constexpr To kGuard = static_cast<To>(0xAAAA);
    // The extra unit also gives the target an element when the room is zero.
    std::vector<To> target(room + 1, kGuard);
    const From* in = source.data();
    To* out = target.data();
    const int result =
        function(&in, source.data() + source.size(), &out, target.data() + room, flags);
    EXPECT_EQ(target[room], kGuard) << "wrote past the target end";
    // Both counts come from how far the pointers moved, so the output holds only the units that
    // were reported as written, not the guard filling behind them.
    return {result, static_cast<std::size_t>(in - source.data()),
            std::vector<To>(target.data(), out)};
}

Converted<unsigned short> to16(const Bytes& source, std::size_t room, int flags)
{
    return convert<unsigned char, unsigned short>(&ConvertUTF8toUTF16, source, room, flags);
}

Converted<unsigned char> to8(const Units& source, std::size_t room, int flags)
{
    return convert<unsigned short, unsigned char>(&ConvertUTF16toUTF8, source, room, flags);
}

// Taking the array by reference lets the compiler deduce the number of cases. The runner is to16
// or to8, and failures are reported by index.
template <class From, class To, std::size_t N>
void checkCases(const Case<From, To> (&cases)[N],
                Converted<To> (*run)(const std::vector<From>&, std::size_t, int))
{
    for (std::size_t i = 0; i < N; ++i)
    {
        const Case<From, To>& c = cases[i];
        const Converted<To> got = run(c.source, c.targetRoom, c.flags);
        EXPECT_EQ(got.result, c.result) << "case " << i;
        EXPECT_EQ(got.consumed, c.consumed) << "case " << i;
        EXPECT_EQ(got.output, c.output) << "case " << i;
    }
}

} // namespace

TEST(Utf, EightToSixteenEdgeCases)
{
    // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. The lenient flag does not relax UTF-8 input:
    // overlong forms, encoded surrogates and values above 0x10FFFF stay illegal. A cut sequence is
    // reported as short before its legality is judged, so C0 alone is short while C0 80 is
    // illegal. With room for two units, 0x61 fits but the surrogate pair after it does not, so
    // nothing of the pair is written and one byte is consumed.
    const Case<unsigned char, unsigned short> cases[] = {
        {{0xC3, 0xA9}, UTF_STRICT, 8, UTF_OK, 2, {0x00E9}},
        {{0xF0, 0x9F, 0x98, 0x80}, UTF_STRICT, 8, UTF_OK, 4, {0xD83D, 0xDE00}},
        {{0xC0, 0x80}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0xC0, 0x80}, UTF_LENIENT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0x41, 0xF5, 0x80, 0x80, 0x80}, UTF_LENIENT, 8, UTF_SOURCE_ILLEGAL, 1, {0x41}},
        {{0xED, 0xA0, 0x80}, UTF_LENIENT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0xE0, 0x80, 0x80}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0xF4, 0x90, 0x80, 0x80}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0x80}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0x61, 0xE2}, UTF_STRICT, 8, UTF_SOURCE_SHORT, 1, {0x61}},
        {{0xC0}, UTF_STRICT, 8, UTF_SOURCE_SHORT, 0, {}},
        {{0x61, 0x62}, UTF_STRICT, 1, UTF_TARGET_FULL, 1, {0x61}},
        {{0x61, 0xF0, 0x9F, 0x98, 0x80}, UTF_STRICT, 2, UTF_TARGET_FULL, 1, {0x61}},
        {{}, UTF_STRICT, 0, UTF_OK, 0, {}},
    };
    checkCases(cases, &to16);
}

TEST(Utf, SixteenToEightEdgeCases)
{
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes.
    // Lenient mode encodes a lone surrogate as three bytes, so DC00 becomes ED B0 80. A high
    // surrogate at the very end is short even then, because its other half might still follow.
    // With three bytes of room the pair is left whole in the source.
    const Case<unsigned short, unsigned char> cases[] = {
        {{0x00E9}, UTF_STRICT, 8, UTF_OK, 1, {0xC3, 0xA9}},
        {{0xD83D, 0xDE00}, UTF_STRICT, 8, UTF_OK, 2, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDC00}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0xDC00}, UTF_LENIENT, 8, UTF_OK, 1, {0xED, 0xB0, 0x80}},
        {{0x41, 0xD83D}, UTF_LENIENT, 8, UTF_SOURCE_SHORT, 1, {0x41}},
        {{0xD83D, 0x41}, UTF_STRICT, 8, UTF_SOURCE_ILLEGAL, 0, {}},
        {{0xD83D, 0x41}, UTF_LENIENT, 8, UTF_OK, 2, {0xED, 0xA0, 0xBD, 0x41}},
        {{0x41, 0x00E9}, UTF_STRICT, 2, UTF_TARGET_FULL, 1, {0x41}},
        {{0xD83D, 0xDE00}, UTF_STRICT, 3, UTF_TARGET_FULL, 0, {}},
        {{0xFFFF}, UTF_STRICT, 3, UTF_OK, 1, {0xEF, 0xBF, 0xBF}},
    };
    checkCases(cases, &to8);
}

TEST(Utf, LegalSequences)
{
    // The legal entries sit on range limits: C2 80 is the lowest two-byte form, E0 A0 80 the
    // lowest three-byte form, ED 9F BF is U+D7FF just below the surrogates, and F4 8F BF BF is
    // U+10FFFF. The illegal ones are an overlong form, a last byte that is no continuation, and a
    // five-byte form.
    const struct
    {
        Bytes bytes;
        bool legal;
    } cases[] = {
        {{0x41}, true},
        {{0xC2, 0x80}, true},
        {{0xC1, 0xBF}, false},
        {{0xE0, 0xA0, 0x80}, true},
        {{0xED, 0x9F, 0xBF}, true},
        {{0xF0, 0x90, 0x80, 0x80}, true},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},
        {{0xE2, 0x82, 0x41}, false},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLegalUTF8(c.bytes.data(), static_cast<int>(c.bytes.size())), c.legal)
            << static_cast<int>(c.bytes[0]);
}

// Random text of every plane, encoded by Python.
TEST(Utf, RandomTextMatchesPythonsCodecs)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempDir folder;
    const std::string script = folder.file("texts.py");
    const std::string output = folder.file("texts.txt");
    {
        // The inner scope closes the stream, so the whole script is on disk before Python reads
        // it.
        std::ofstream out(script);
        // The ranges leave out the surrogates, which Python refuses to encode. A text may be
        // empty; both fields of its line then read as empty strings, and an empty conversion is
        // checked.
        out << "import random\n"
               "random.seed(2027)\n"
               "ranges = [(0x20, 0x7E), (0xA0, 0x7FF), (0x800, 0xD7FF), (0xE000, 0xFFFF),\n"
               "          (0x10000, 0x10FFFF)]\n"
               "for _ in range(300):\n"
               "    text = ''.join(chr(random.randint(*random.choice(ranges)))\n"
               "                   for _ in range(random.randint(0, 40)))\n"
               "    print(text.encode('utf-8').hex(), text.encode('utf-16-be').hex())\n";
    }
    ASSERT_EQ(testsupport::runCommand("python3 " + script + " > " + output), 0);

    std::ifstream in(output);
    std::string line;
    int checked = 0;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string hex8, hex16;
        fields >> hex8 >> hex16;
        Bytes utf8;
        for (std::size_t i = 0; i + 1 < hex8.size(); i += 2)
            utf8.push_back(static_cast<unsigned char>(std::stoi(hex8.substr(i, 2), nullptr, 16)));
        Units utf16;
        // Four hex digits make one unit. The big-endian form puts the high byte first, so "d83d"
        // reads as 0xD83D whatever the byte order of the host.
        for (std::size_t i = 0; i + 3 < hex16.size(); i += 4)
            utf16.push_back(
                static_cast<unsigned short>(std::stoi(hex16.substr(i, 4), nullptr, 16)));

        // The room is exactly the expected length, so the conversion must manage without a spare
        // unit, and a longer result would show up as a full target.
        const Converted<unsigned short> units = to16(utf8, utf16.size(), UTF_STRICT);
        EXPECT_EQ(units.result, UTF_OK) << line;
        EXPECT_EQ(units.output, utf16) << line;
        const Converted<unsigned char> bytes = to8(utf16, utf8.size(), UTF_STRICT);
        EXPECT_EQ(bytes.result, UTF_OK) << line;
        EXPECT_EQ(bytes.output, utf8) << line;
        ++checked;
    }
    // Without this count, an empty output file would pass with nothing compared.
    EXPECT_EQ(checked, 300);
}
