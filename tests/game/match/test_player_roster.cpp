// The roster's derived texts through string tables written for the test:
// units and separators by language, numbers cut rather than rounded, the
// rank ladder and the record line.
#include "DataFolderDevice.h"

#include "StringTableWriter.h"
#include "match/PlayerRoster.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::u16string u16(const std::string& ascii)
{
    // Each byte becomes one UTF-16 unit, which is right for ASCII only.
    return std::u16string(ascii.begin(), ascii.end());
}

UTF16String wide(const std::string& ascii)
{
    return UTF16String(ascii.begin(), ascii.end());
}

class PlayerRoster : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each language's labels differ, so a text built in the wrong
        // language shows.
        const char* codes[] = {"EN", "FR", "DE", "SP", "IT", "JP"};
        for (int language = 0; language < 6; ++language)
        {
            // Index 496 holds the record label, 498 to 503 the six rank levels, 506 the height
            // label and 507 the weight label. The other strings stay empty. The positions must
            // match those the roster code looks up.
            std::vector<std::u16string> strings(510);
            const std::string code = codes[language];
            strings[496] = u16("Rec" + code);
            for (int level = 0; level < 6; ++level)
                strings[498 + static_cast<std::size_t>(level)] =
                    u16("L" + std::to_string(level) + code);
            strings[506] = u16("H" + code);
            strings[507] = u16("W" + code);
            std::vector<std::uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(writers::encodeStringTable(strings, bytes, error)) << error;
            device.write("STR_Menu_FULL." + code + ".bin", bytes);
        }
    }
    void TearDown() override
    {
        // The text object is shared by all tests, so both the loaded tables and the language have
        // to be put back, or a later test would read these labels.
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
    }
    static void speak(int language) { Text::getInstance()->language = language; }

    DataFolderDevice device;
};

struct Measure
{
    int language;
    int slot;
    const char* height;
    const char* weight;
};

TEST_F(PlayerRoster, HeightAndWeightFollowTheLanguageAndCutTheDecimals)
{
    const Measure cases[] = {
        // 1.83 x 3.281 = 6.004, 74 x 2.205 = 163.17.
        {Text::ENGLISH, 0, "HEN 6.00 ft", "WEN 163 lbs"},
        // 1.90 x 3.281 = 6.2339 and 92 x 2.205 = 202.86: cut, not rounded.
        {Text::ENGLISH, 4, "HEN 6.23 ft", "WEN 202 lbs"},
        {Text::ENGLISH, 5, "HEN 5.64 ft", "WEN 119 lbs"},
        {Text::FRENCH, 0, "HFR 1,83 m", "WFR 74 kg"},
        {Text::GERMAN, 1, "HDE 1,88 m", "WDE 82 kg"},
        {Text::ITALIAN, 9, "HIT 1,76 m", "WIT 62 kg"},
        {Text::JAPANESE, 0, "HJP 1.83m", "WJP 74kg"},
    };
    for (const Measure& c : cases)
    {
        // The texts are built in the language set at the time of the call, so it has to be chosen
        // first. French, German and Italian write a comma and a space before the unit, Japanese a
        // point and no space.
        speak(c.language);
        EXPECT_EQ(roster::heightText(c.slot), wide(c.height)) << c.language << " " << c.slot;
        EXPECT_EQ(roster::weightText(c.slot), wide(c.weight)) << c.language << " " << c.slot;
    }
}

TEST_F(PlayerRoster, ASlotOutsideTheRosterHasNoTexts)
{
    // -1 and 10 lie directly outside the valid slots 0 to 9 on either side.
    EXPECT_TRUE(roster::heightText(-1).empty());
    EXPECT_TRUE(roster::weightText(10).empty());
}

TEST_F(PlayerRoster, TheRankLadderHasFiveThresholds)
{
    // The pairs hold the last points of one level and the first of the next, so a threshold off by
    // one shows: 9 is still 498, 10 is already 499. The results are string indices, and above 1010
    // the level stays at 503.
    const std::pair<int, int> ladder[] = {{0, 498},   {9, 498},    {10, 499},   {59, 499},
                                          {60, 500},  {209, 500},  {210, 501},  {509, 501},
                                          {510, 502}, {1009, 502}, {1010, 503}, {99999, 503}};
    for (const auto& [points, text] : ladder)
        EXPECT_EQ(roster::rankLevelText(points), text) << points;
}

TEST_F(PlayerRoster, TheRecordLineHighlightsWinsAndLossesBeforeTheLevel)
{
    speak(Text::ENGLISH);
    EXPECT_EQ(roster::recordText(0, 0, 0), wide("RecEN ^H0/0^h L0EN"));
    // 600 points lie between 510 and 1009, which is string 502, the label L4. The wins get the
    // English thousands separator.
    EXPECT_EQ(roster::recordText(1234, 7, 600), wide("RecEN ^H1,234/7^h L4EN"));
    speak(Text::GERMAN);
    // 60 points are exactly on a threshold and already give the higher level, L2.
    EXPECT_EQ(roster::recordText(12, 3, 60), wide("RecDE ^H12/3^h L2DE"));
}

TEST(PlayerRosterTable, GroupsFramesAndAbilitiesHoldTheirRanges)
{
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        EXPECT_EQ(roster::group(slot), slot < 5 ? 0 : 1);
        // Each slot has two neighbouring frames, selected before unselected: slot 3 has 8 and 9.
        // No two slots share a frame.
        EXPECT_EQ(roster::selectedFrame(slot), 2 + 2 * slot);
        EXPECT_EQ(roster::unselectedFrame(slot), 3 + 2 * slot);
        for (int ability : roster::_playerAbility[slot])
        {
            EXPECT_GE(ability, 0);
            EXPECT_LE(ability, 100);
        }
    }
    // Slots 2 and 7 share a country; every other country has one player.
    EXPECT_EQ(roster::kCountryText[2], roster::kCountryText[7]);
    EXPECT_EQ(roster::kFlagFrame[2], roster::kFlagFrame[7]);
}

} // namespace
