/*
 * Pins down how text is turned into floats and integers. The move and strtol10 tests check both
 * the value and the number of characters used, because a parser continues from the returned end
 * pointer. The remaining tests take the readers to their limits: fractions longer than the table
 * of powers, exponents and integers far out of range, and null pointers.
 */
#include "fast_atof.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace irr;

namespace
{

TEST(FastAtof, TableHoldsNegativePowersOfTen)
{
    // Entry 0 is a plain zero; from entry 1 on, entry n holds ten to the power of minus n.
    EXPECT_EQ(core::fast_atof_table[0], 0.0f);
    for (int n = 1; n < 16; ++n)
        EXPECT_FLOAT_EQ(core::fast_atof_table[n], static_cast<f32>(std::pow(10.0, -n))) << n;
}

TEST(FastAtof, ReadsTheDecimalForms)
{
    struct Case
    {
        const char* text;
        f32 value;
        // Counts the characters consumed; 0 means that no number was found, and the value is then
        // 0.
        int used;
    };
    // A bare dot is enough of a fraction to admit an exponent, so "2.e-2" reads as 0.02, while
    // "1e5" stops after the 1.
    const Case cases[] = {
        {"0", 0.0f, 1},
        {"12", 12.0f, 2},
        {"-12.5", -12.5f, 5},
        {"3.25xyz", 3.25f, 4},
        {"1.", 1.0f, 2},
        {".5", 0.5f, 2},
        {"1.5e3", 1500.0f, 5},
        {"2.e-2", 0.02f, 5},
        {"1e5", 1.0f, 1},   // an exponent only after a fraction part
        {"1.5E3", 1.5f, 3}, // lower-case e only
        {"+1", 0.0f, 0},    // no plus sign
        {" 1", 0.0f, 0},    // no white space
        {"OpenGL ES 1.1", 0.0f, 0},
        {"4294967296", 4294967296.0f, 10}, // past the 32-bit range
        {"123456789012.5", 123456789012.5f, 14},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that left it unwritten would be noticed.
        f32 value = -1.0f;
        const char* end = core::fast_atof_move(c.text, value);
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
        EXPECT_FLOAT_EQ(core::fast_atof(c.text), c.value) << c.text;
    }
}

// The fractions have more digits than the table has powers. The surplus must still be consumed,
// though it hardly changes the value: 200 nines after "1." round to 2.
TEST(FastAtof, LongFractionsStayWithinTheTable)
{
    struct Case
    {
        std::string text;
        f32 value;
    };
    const Case cases[] = {
        {"0.123456789012345", 0.123456789012345f},
        {"0.1234567890123456789", 0.1234567890123456789f},
        {"1." + std::string(200, '9'), 2.0f},
        {"0." + std::string(300, '0') + "1", 0.0f},
        {"7.99999999999e0", 8.0f},
    };
    for (const Case& c : cases)
    {
        f32 value = -1.0f;
        const char* end = core::fast_atof_move(c.text.c_str(), value);
        EXPECT_NEAR(value, c.value, 1e-6f) << c.text.substr(0, 20);
        EXPECT_EQ(static_cast<std::size_t>(end - c.text.c_str()), c.text.size());
    }
}

TEST(FastAtof, ExtremeExponentsGiveZeroOrInfinity)
{
    // The exponent digits themselves would overflow an integer.
    EXPECT_EQ(core::fast_atof("1.0e-99999999999999999999"), 0.0f);
    EXPECT_TRUE(std::isinf(core::fast_atof("1.0e99999999999999999999")));
    // Zero times an infinite power would be NaN, so a zero mantissa has to stay zero.
    EXPECT_EQ(core::fast_atof("0.0e99999999999999999999"), 0.0f);
    EXPECT_FLOAT_EQ(core::fast_atof("2.5e-3"), 0.0025f);
    EXPECT_EQ(core::fast_atof(nullptr), 0.0f);
}

TEST(IntegerReading, SaturatesInsteadOfOverflowing)
{
    struct Case
    {
        const char* text;
        s32 value;
        int used;
    };
    // Saturation does not stop the reading: all 23 digits of the long case are used. A plus sign
    // is accepted here, unlike in the float reader.
    const Case cases[] = {
        {"0", 0, 1},
        {"42abc", 42, 2},
        {"-17", -17, 3},
        {"+17", 17, 3},
        {"2147483647", INT_MAX, 10},
        {"2147483648", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"-2147483649", INT_MIN, 11},
        {"99999999999999999999999", INT_MAX, 23},
        {"x", 0, 0},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(core::strtol10(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
    }
    EXPECT_EQ(core::strtoul10("4294967295"), 4294967295u);
    // One past the largest 32-bit value gives that largest value, not 0 from wrapping round.
    EXPECT_EQ(core::strtoul10("4294967296"), 4294967295u);
    // Leading blanks, tabs and line breaks are skipped, and reading ends at the first character
    // after the digits.
    EXPECT_EQ(core::fast_atoi("  \t-12 apples"), -12);
    EXPECT_EQ(core::fast_atoi("\n99999999999"), INT_MAX);
    EXPECT_EQ(core::fast_atoi("none"), 0);
    EXPECT_EQ(core::fast_atoi(nullptr), 0);
}

} // namespace
