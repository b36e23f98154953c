// The career statics of the screens before any profile is loaded, and their
// being the save record's own values.
#include "save/record.h"
#include "screens/ShowMatch.h"
#include "screens/sumary.h"
#include "screens/worldtour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{

bool nothingPlayed()
{
    return std::all_of(std::begin(worldtour::MatchStatus), std::end(worldtour::MatchStatus),
                       [](int status) { return status == 0; }) &&
           !worldtour::NeedSelectPlayer && worldtour::CurOrder == 0 &&
           ShowMatch::Match_Tree_Level == 0 && sumary::OtherScore == 3 &&
           sumary::CurPlayer[1] == 1 && worldtour::MatchCourt[7] == 6 &&
           worldtour::MatchPos[11].X == 205 && worldtour::MatchPos[11].Y == 116;
}

// The values a fresh process starts with, so checked in a process of its own:
// the tests that run before it in the same program change them.
TEST(ScreenStatics, CareerStartsWithNothingPlayed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(nothingPlayed() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// One value per setting: what the save record loads is what the screens
// read, and what a screen changes is what the record saves.
TEST(ScreenStatics, CareerStaticsAreTheSaveRecordsValues)
{
    CareerState& career = record::getInstance().career();
    const CareerState before = career;
    career.MatchStatus[14] = 3;
    career.Match_Tree_Level = 2;
    career.RankBone[1] = 70;
    EXPECT_EQ(worldtour::MatchStatus[14], 3);
    EXPECT_EQ(ShowMatch::Match_Tree_Level, 2);
    EXPECT_EQ(sumary::RankBone[1], 70);
    worldtour::LastOffset[0] = -40;
    ShowMatch::PlayerHasExit[3] = true;
    EXPECT_EQ(career.LastOffset[0], -40);
    EXPECT_TRUE(career.PlayerHasExit[3]);
    career = before;
}

} // namespace
