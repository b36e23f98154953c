// The menu's fixed tables: error and title texts, the parameter text both
// ways, the country codes and the reading of a peer's parameters.
#include "mpmenu/MenuTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace mpmenu;

// Several codes share one text: 501 to 503 all read 191, and -2, 2004 and 2008 all read 173. A
// code the table does not know falls back to 172, tried with gaps and edges such as 50 (between 49
// and 52), 505 and 2010.
TEST(MenuTables, ErrorCodesNameTheirTexts)
{
    const std::pair<int, int> cases[] = {
        {1, 174},    {2, 175},   {3, 176},    {4, 177},    {5, 178},    {21, 179},
        {22, 180},   {40, 181},  {41, 182},   {46, 183},   {47, 184},   {48, 185},
        {49, 186},   {52, 188},  {53, 189},   {54, 190},   {55, 518},   {501, 191},
        {502, 191},  {503, 191}, {504, 520},  {2001, 517}, {2002, 187}, {2003, 519},
        {2004, 173}, {-2, 173},  {2005, 560}, {2006, 561}, {2007, 568}, {0, 172},
        {50, 172},   {-1, 172},  {505, 172},  {2008, 173}, {2009, 177}, {2010, 172}};
    for (const auto& [code, textId] : cases)
        EXPECT_EQ(errorTextId(code), textId) << code;
}

TEST(MenuTables, TitlesFollowStateAndTransport)
{
    // States 14 and 30 depend on the transport (0 here, checked below).
    const int shared[32] = {151, 152, 167, 153, 167, 167, 167, 167, 156, 156, -1,
                            -1,  167, 167, 0,   140, 140, 167, 167, 167, 167, 167,
                            167, 160, 164, 164, 167, -1,  -1,  168, 0,   168};
    // The index into shared is the state number, so entries must stay in state order. The zeros at
    // 14 and 30 only hold the place and are skipped by the branch below; -1 stands at 10, 11, 27
    // and 28.
    for (int state = 0; state < 32; ++state)
    {
        if (state == 14 || state == 30)
        {
            EXPECT_EQ(titleTextId(state, true), 149);
            EXPECT_EQ(titleTextId(state, false), 150);
            continue;
        }
        EXPECT_EQ(titleTextId(state, true), shared[state]) << state;
        EXPECT_EQ(titleTextId(state, false), shared[state]) << state;
    }
}

TEST(MenuTables, ParameterTextRoundTrips)
{
    const int params[PARAM_COUNT] = {3, 5, 2, 1, 0, 81, 1200, 950};
    EXPECT_STREQ(GenParam(params), "3|5|2|1|0|81|1200|950");
    const int unset[PARAM_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Copied into a string, so the text no longer depends on what GenParam returned when it is
    // parsed below.
    const std::string sent = GenParam(unset);
    EXPECT_EQ(sent, "-1|-1|-1|-1|-1|-1|-1|-1");
    const int* read = parseParam(sent.c_str());
    for (int i = 0; i < PARAM_COUNT; ++i)
        EXPECT_EQ(read[i], -1);
    const int extremes[PARAM_COUNT] = {INT_MIN, INT_MAX, 0, 0, 0, 0, 0, 0};
    const int* back = parseParam(GenParam(extremes));
    EXPECT_EQ(back[0], INT_MIN);
    EXPECT_EQ(back[1], INT_MAX);
}

TEST(MenuTables, ParseKeepsWhatTheTextDoesNotReach)
{
    // Parsed values persist from one call to the next. Filling all eight fields with 9 first makes
    // the untouched ones recognisable after the two-field text.
    parseParam("9|9|9|9|9|9|9|9");
    const int* read = parseParam("1|2");
    const std::vector<int> got(read, read + PARAM_COUNT);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 9, 9, 9, 9, 9, 9}));
    // An empty text still writes the first field, as 0, while the second keeps the 2 of the call
    // before.
    read = parseParam("");
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 2);
    // Leading blanks and a plus sign are accepted, and the rest of a field after its digits is
    // skipped up to the next bar.
    read = parseParam(" +7x|-3");
    EXPECT_EQ(read[0], 7);
    EXPECT_EQ(read[1], -3);
}

TEST(MenuTables, ParseSaturatesAndReadsOnly127Characters)
{
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would read as 1, so the third field tells
    // saturation from wrapping.
    const int* read = parseParam("99999999999999999999|-99999999999999999999|4294967297");
    EXPECT_EQ(read[0], INT_MAX);
    EXPECT_EQ(read[1], INT_MIN);
    EXPECT_EQ(read[2], INT_MAX);
    parseParam("5|5|5|5|5|5|5|5");
    // The eighth field would start at character 134: beyond what is read.
    const std::string text = "1|2|3|4|5|6|" + std::string(121, ' ') + "|8";
    read = parseParam(text.c_str());
    EXPECT_EQ(read[5], 6);
    // The first 127 characters hold the 12 of "1|2|3|4|5|6|" and 115 blanks, so the seventh field
    // is reached but empty and reads 0, and the eighth keeps its earlier 5.
    EXPECT_EQ(read[6], 0);
    EXPECT_EQ(read[7], 5);
    EXPECT_NE(parseParam(nullptr), nullptr);
}

TEST(MenuTables, CountriesInBothDirections)
{
    EXPECT_EQ(getCountry("CH"), 0);
    EXPECT_EQ(getCountry("FR"), 9);
    EXPECT_EQ(getCountry("JP"), 58);
    EXPECT_EQ(getCountry("XX"), 59);
    EXPECT_EQ(getCountry("--"), 59);
    EXPECT_EQ(getCountry("fr"), 59);
    EXPECT_EQ(getCountry(static_cast<const char*>(nullptr)), 59);
    EXPECT_STREQ(getCountry(9), "FR");
    EXPECT_STREQ(getCountry(59), "--");
    EXPECT_STREQ(getCountry(60), "--");
    EXPECT_STREQ(getCountry(-1), "--");
    // The inner call turns the index into its code and the outer one turns it back. A code listed
    // twice would fail here, since one text cannot give two indices.
    for (int i = 0; i < kNoCountry; ++i)
        EXPECT_EQ(getCountry(getCountry(i)), i) << i;
}

TEST(MenuTables, APeersUnusableValuesReadAsMinusOne)
{
    struct Case
    {
        int params[PARAM_COUNT];
        int expected[PARAM_COUNT];
    };
    // The first two rows bracket the upper limits: 9, 6, 5 and 2 pass in the first, third, fourth
    // and fifth fields' neighbourhood while 10, 7, 6 and 3 become -1. The last three fields pass
    // through unchanged, even at -5.
    const Case cases[] = {
        {{3, 9, 6, 5, 2, 81, 1200, 950}, {3, 9, 6, 5, 2, 81, 1200, 950}},
        {{10, -2, 7, 6, 3, 5, -5, 0}, {-1, -1, -1, -1, -1, 5, -5, 0}},
        {{-1, 0, -1, -1, -1, 0, 0, 0}, {-1, 0, -1, -1, -1, 0, 0, 0}},
        {{INT_MAX, INT_MIN, INT_MAX, 0, 0, 0, 0, 0}, {-1, -1, -1, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        // The values are corrected in place, so each const case is copied first.
        int params[PARAM_COUNT];
        std::memcpy(params, c.params, sizeof params);
        sanitizePeerParams(params);
        EXPECT_EQ(std::vector<int>(params, params + PARAM_COUNT),
                  std::vector<int>(c.expected, c.expected + PARAM_COUNT));
    }
}

TEST(MenuTables, NamesAreCutAtWholeCharacters)
{
    // Room for four bytes and the terminating zero.
    char out[5];
    copyWholeChars(out, sizeof out, "abcdef");
    EXPECT_STREQ(out, "abcd");
    // "ab" then a three-byte character: it does not fit in four bytes.
    copyWholeChars(out, sizeof out, "ab\xE2\x82\xAC");
    EXPECT_STREQ(out, "ab");
    // One byte plus a two-byte character makes three, so nothing is cut.
    copyWholeChars(out, sizeof out, "a\xC3\xA9");
    EXPECT_STREQ(out, "a\xC3\xA9");
    copyWholeChars(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}
