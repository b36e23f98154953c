// The save record's operations: profiles, career state, a saved match and
// the rank points after a match.
#include "SaveFileTest.h"

#include "save/CareerRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Exercises the save record through a FakeMatch that stands in for the running match. A test
// typically creates a profile, changes the career, the match or a loaded block, calls an
// operation, then reads the slot back with block(), so its checks see what was stored rather than
// what the test still holds. Operations that score a match act on the current profile, so a
// profile has to be created first and selection decides which slot changes.
std::vector<unsigned short> text16(const char16_t* text)
{
    std::vector<unsigned short> units;
    for (; *text != 0; ++text)
        units.push_back(static_cast<unsigned short>(*text));
    // The callers pass only data(), so this zero is what marks the end of the name.
    units.push_back(0);
    return units;
}

// Keeps what the save code pushes into it and hands back the scores a test has placed in home and
// away. The match configuration the tests set is not held here but comes from RecordMatchLink.
class FakeMatch : public RecordMatchLink
{
public:
    void setSoundVolumes(irr::s32 sfx, irr::s32 music) override
    {
        sfxVolume = sfx;
        musicVolume = music;
    }
    // The function is kept, not run, so a test can check which one was chosen and then call it
    // itself.
    void setScoreStartup(void (*function)()) override { startup = function; }
    bool getWorkingScore(SideScore& h, SideScore& a) override
    {
        h = home;
        a = away;
        return true;
    }
    void setWorkingScore(const SideScore& h, const SideScore& a) override
    {
        home = h;
        away = a;
    }
    bool isWorkingMatchDoubles() override { return doubles; }
    // Slot 0 gives 98 and other slots 101. The doubles test finds their points under rankPoints[3]
    // and rankPoints[6], the amounts by which these IDs exceed 95.
    irr::s32 playerNameTextID(irr::s32 slot) override { return slot == 0 ? 95 + 3 : 95 + 6; }

    // -1 tells a volume that was never set from a real one.
    irr::s32 sfxVolume = -1;
    irr::s32 musicVolume = -1;
    void (*startup)() = nullptr;
    SideScore home;
    SideScore away;
    bool doubles = false;
};

class SaveOperationsTest : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        saved().inititalize();
        saved().setMatchLink(&match);
    }

    // Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void; after a
    // failed load the test carries on with b as it stands.
    record::userSetting block(int slot)
    {
        record::userSetting b;
        EXPECT_TRUE(saved().load(slot, b));
        return b;
    }

    // The temporary vector lives until the full expression ends, so the pointer stays valid
    // throughout createProfile.
    int createNamed(const char16_t* name) { return saved().createProfile(text16(name).data()); }

    FakeMatch match;
};

} // namespace

TEST_F(SaveOperationsTest, TheFirstProfileBecomesCurrent)
{
    // A value no fresh career has, so the later check for 1 shows that creating the profile
    // replaced the career in memory.
    saved().career().CurOrder = 99;
    EXPECT_EQ(createNamed(u"Zo\u00eb"), 0);
    EXPECT_EQ(saved().getCurProfileNums(), 1);
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    EXPECT_EQ(header.curUserId, 0);
    EXPECT_EQ(header.used[0], 1);
    EXPECT_STREQ(block(0).name, "Zo\xc3\xab");
    EXPECT_EQ(saved().career().CurOrder, 1) << "the fresh career was copied in";

    EXPECT_EQ(createNamed(u"Second"), 1);
    ASSERT_TRUE(saved().load(header));
    // Only the first profile selects itself; creating the second leaves slot 0 current.
    EXPECT_EQ(header.curUserId, 0);
    EXPECT_EQ(createNamed(u"c"), 2);
    EXPECT_EQ(createNamed(u"d"), 3);
    // Slots 0 to 3 are taken, so a fifth profile is refused with -1.
    EXPECT_EQ(createNamed(u"e"), -1);
}

TEST_F(SaveOperationsTest, LongNamesAreCutAtACharacter)
{
    // 7 two-byte characters fill 14 bytes; the eighth does not fit in 15.
    ASSERT_EQ(createNamed(u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"), 0);
    std::string expected;
    for (int i = 0; i < 7; ++i)
        expected += "\xc3\xa9";
    EXPECT_EQ(std::string(block(0).name), expected);
    // Editing cuts names to the same 15 bytes as creating: 20 letters come back as a to o.
    EXPECT_EQ(saved().editProfile(0, text16(u"abcdefghijklmnopqrst").data()), 0);
    EXPECT_STREQ(block(0).name, "abcdefghijklmno");
}

TEST_F(SaveOperationsTest, ProfilesAreEditedErasedAndSelectedOnlyWhenUsed)
{
    ASSERT_EQ(createNamed(u"one"), 0);
    ASSERT_EQ(createNamed(u"two"), 1);
    EXPECT_EQ(saved().editProfile(2, text16(u"x").data()), -1);
    EXPECT_EQ(saved().editProfile(9, text16(u"x").data()), -1);
    EXPECT_EQ(saved().editProfile(1, text16(u"deux").data()), 1);
    EXPECT_STREQ(block(1).name, "deux");

    EXPECT_EQ(saved().eraseProfile(0), -1) << "the current profile";
    EXPECT_EQ(saved().eraseProfile(3), -1) << "unused";
    EXPECT_EQ(saved().eraseProfile(-1), -1);
    // Gives both profiles 2 points for player 2, so erasing slot 1 has something to clear and slot
    // 0 something to keep. Slot 0 is selected again afterwards because the current profile cannot
    // be erased.
    ASSERT_TRUE(saved().incPlayerRank(true, 2, true));
    ASSERT_EQ(saved().selectProfile(1), 1);
    ASSERT_TRUE(saved().incPlayerRank(true, 2, true));
    ASSERT_EQ(saved().selectProfile(0), 0);
    EXPECT_EQ(saved().eraseProfile(1), 1);
    EXPECT_EQ(saved().getCurProfileNums(), 1);
    const record::userSetting erased = block(1);
    EXPECT_STREQ(erased.name, "");
    EXPECT_EQ(erased.totalScore, 0);
    EXPECT_EQ(erased.rankPoints[2], 0);
    EXPECT_EQ(block(0).rankPoints[2], 2);

    EXPECT_EQ(saved().selectProfile(1), -1);
    EXPECT_EQ(saved().selectProfile(4), -1);
    EXPECT_EQ(saved().selectProfile(-1), -1);
}

TEST_F(SaveOperationsTest, RankPointsFollowTheLevelTable)
{
    // The gain depends on the points held before the match, and the rows sit on both sides of the
    // steps at 10, 60, 210, 510 and 1010. A win straight after a win can earn more: at 10 points
    // it gives 5 instead of 4, while a loss gives 1. From 1010 on nothing is gained.
    struct Case
    {
        irr::s32 points;
        irr::s32 lastWon;
        bool won;
        irr::s32 gain;
    };
    const Case cases[] = {
        {0, 0, true, 2},     {9, 1, true, 2},    {9, 0, false, 0},    {10, 0, true, 4},
        {10, 1, true, 5},    {10, 1, false, 1},  {59, 1, true, 5},    {60, 1, true, 8},
        {209, 0, false, 2},  {210, 1, true, 11}, {509, 0, true, 8},   {510, 1, true, 14},
        {1009, 0, false, 4}, {1010, 1, true, 0}, {5000, 0, false, 0},
    };
    ASSERT_EQ(createNamed(u"p"), 0);
    for (const Case& c : cases)
    {
        // Rewriting the points, total and last result for each row keeps one case's gain from
        // carrying into the next.
        record::userSetting b = block(0);
        b.rankPoints[4] = c.points;
        b.totalScore = 1000;
        b.lastMatchWon = c.lastWon;
        ASSERT_TRUE(saved().save(b));
        ASSERT_TRUE(saved().incPlayerRank(c.won, 4, true));
        const record::userSetting after = block(0);
        EXPECT_EQ(after.rankPoints[4], c.points + c.gain) << c.points << " " << c.won;
        EXPECT_EQ(after.totalScore, 1000 + c.gain);
        EXPECT_EQ(after.lastMatchWon, c.won ? 1 : 0);
    }
    EXPECT_FALSE(saved().incPlayerRank(true, 10, true));
    EXPECT_FALSE(saved().incPlayerRank(true, -1, true));
}

TEST_F(SaveOperationsTest, APartnersResultLeavesTheLocalStreakAlone)
{
    ASSERT_EQ(createNamed(u"p"), 0);
    ASSERT_TRUE(saved().incPlayerRank(true, 1, true));
    // The false third argument marks a result that is not the local player's: the loss is counted
    // for player 2, yet lastMatchWon stays 1.
    ASSERT_TRUE(saved().incPlayerRank(false, 2, false));
    record::userSetting b = block(0);
    EXPECT_EQ(b.lastMatchWon, 1);
    EXPECT_EQ(b.totalScore, 2);
    EXPECT_EQ(b.wins[1], 1);
    EXPECT_EQ(b.losses[2], 1);
    ASSERT_TRUE(saved().incPlayerRank(false, 1, true));
    EXPECT_EQ(block(0).lastMatchWon, 0);
}

TEST_F(SaveOperationsTest, CountsAndScoresHoldAtTheEndsOfTheirRange)
{
    constexpr irr::s32 top = std::numeric_limits<irr::s32>::max();
    ASSERT_EQ(createNamed(u"p"), 0);
    record::userSetting b = block(0);
    // One more win or loss would overflow a signed 32-bit count, so both must stop at the maximum.
    b.wins[1] = top;
    b.losses[1] = top;
    b.rankPoints[1] = top;
    b.totalScore = top;
    b.lastMatchWon = 1;
    ASSERT_TRUE(saved().save(b));
    ASSERT_TRUE(saved().incPlayerRank(true, 1, true));
    ASSERT_TRUE(saved().incPlayerRank(false, 1, true));
    const record::userSetting after = block(0);
    EXPECT_EQ(after.wins[1], top);
    EXPECT_EQ(after.losses[1], top);
    EXPECT_EQ(after.rankPoints[1], top);
    EXPECT_EQ(after.totalScore, top);
}

TEST_F(SaveOperationsTest, TheMatchResultUpdatesBothPlayersOfADoublesMatch)
{
    ASSERT_EQ(createNamed(u"p"), 0);
    match.doubles = true;
    // The first win takes 0 points to 2 and the second 2 to 4, hence an old rank of 2 and a new
    // one of 4. Both players gain 4, but totalScore grows by the local player's share alone.
    saved().calcUserScore(true);
    saved().calcUserScore(true);
    const CareerState& career = saved().career();
    EXPECT_EQ(career.OldRankBone[0], 2);
    EXPECT_EQ(career.RankBone[0], 4);
    EXPECT_EQ(career.OldRankBone[1], 2);
    EXPECT_EQ(career.RankBone[1], 4);
    const record::userSetting b = block(0);
    EXPECT_EQ(b.rankPoints[3], 4);
    EXPECT_EQ(b.rankPoints[6], 4);
    EXPECT_EQ(b.totalScore, 4);
}

TEST_F(SaveOperationsTest, AttributeIncrementsSurviveTheDraw)
{
    ASSERT_EQ(createNamed(u"p"), 0);
    CareerState& career = saved().career();
    career.EnterGameType = 2;
    // Large values go in first, so bits left over from them would show once the second save stores
    // 1 to 10.
    for (int i = 0; i < 10; ++i)
        career.incAttributes[i] = static_cast<irr::u16>(60000 + i);
    tour::openStage(career, 6);
    career.PlayerID[3] = 9;
    ASSERT_TRUE(saved().saveShowMatch(true));
    for (int i = 0; i < 10; ++i)
        career.incAttributes[i] = static_cast<irr::u16>(i + 1);
    ASSERT_TRUE(saved().saveShowMatch(true));
    // Wiping the career means the values checked next can only come from the save.
    career = CareerState();
    saved().loadShowMatch(1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(career.incAttributes[i], i + 1);
    EXPECT_EQ(career.PlayerID[3], 9);
    const record::userSetting b = block(0);
    EXPECT_EQ(b.tourment.inDraw[1], 1);
    EXPECT_EQ(b.tourment.inDraw[0], 0);
    EXPECT_EQ(b.tourment.CurOrder, 6);
    EXPECT_EQ(b.showMatch[0].PlayerID[3], 3) << "the World Tour draw is untouched";
    // Two 16-bit increments share a word, the first in the low half: 1 and 2 make 0x00020001.
    EXPECT_EQ(b.showMatch[1].attributes[0], 0x00020001u);
}

TEST_F(SaveOperationsTest, AnUnfinishedMatchResumesItsOwnModesScore)
{
    ASSERT_EQ(createNamed(u"p"), 0);
    match.setDefaultMatchConfig({6, 5, 1, 1, 7});
    match.home = {30, 4, 1};
    match.away = {15, 2, 0};
    saved().matchQuit(true, 1);
    // Mode 0 is saved with another configuration and score, so a mix-up between the two modes
    // would show.
    match.setDefaultMatchConfig({1, 1, 0, 0, 0});
    match.home = {40, 1, 1};
    saved().matchQuit(true, 0);
    EXPECT_EQ(block(0).showMatch[1].unfinished, 1);

    match.setDefaultMatchConfig({});
    match.home = {};
    match.away = {};
    EXPECT_EQ(saved().loadMatchState(1), 1);
    EXPECT_EQ(match.startup, &initScoreInTourment);
    EXPECT_EQ(match.defaultMatchConfig().gamesPerSet, 6);
    EXPECT_EQ(match.defaultMatchConfig().secondFlag, 7);
    // loadMatchState has already restored the configuration, but the score returns only when the
    // start-up function runs.
    match.startup();
    EXPECT_EQ(match.home.points, 30);
    EXPECT_EQ(match.home.games, 4);
    EXPECT_EQ(match.away.points, 15);

    EXPECT_EQ(saved().loadMatchState(0), 0);
    EXPECT_EQ(match.startup, &initScoreInChampion);
    match.startup();
    EXPECT_EQ(match.home.points, 40);

    // Passing false clears the mode's unfinished mark.
    saved().matchQuit(false, 1);
    EXPECT_EQ(block(0).showMatch[1].unfinished, 0);
}

TEST_F(SaveOperationsTest, SettingsReachTheGameAndTheSoundManager)
{
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    // The two volumes differ so that swapped arguments to setSoundVolumes would be caught.
    header.musicVolume = 20;
    header.soundVolume = 30;
    header.controlType = 2;
    header.reorientationType = 0;
    ASSERT_TRUE(saved().save(header));
    saved().initDataByGameSetting();
    EXPECT_EQ(match.musicVolume, 20);
    EXPECT_EQ(match.sfxVolume, 30);
    EXPECT_EQ(saved().career().ControlType, 2);
    EXPECT_EQ(saved().career().ReorientationType, 0);
}
