// Career and draw values a profile brings back are checked before the
// career screens index their tables with them: a broken career starts anew
// with its player kept, a broken draw is drawn anew for the mode's player,
// and each repair is logged.
#include "LogCapture.h"
#include "SaveFileTest.h"

#include "save/CareerRules.h"
#include "save/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{

// Each test takes the sound profile that midTour() builds, breaks one part of it, sends it through
// roundTrip() and looks at what comes back from the file. The repairs show in two places, the
// loaded block and the log, so a LogCapture has to exist before roundTrip() runs. The two
// parameterized suites take their breakages from tables of lambdas: one for the career, one for
// the draws of both modes. Index 0 is the World Tour and index 1 the Tournament in inDraw and
// showMatch alike.
class CareerMend : public SaveFileTest
{
protected:
    // The order matters: the save file must exist before a profile can be created in it. The new
    // profile has to land in slot 0, because midTour() builds its block for slot 0 and roundTrip()
    // loads slot 0.
    void SetUp() override
    {
        SaveFileTest::SetUp();
        saved().inititalize();
        const unsigned short name[] = {'A', 'd', 'a', 0};
        ASSERT_EQ(saved().createProfile(name), 0);
    }
    // A sound career at stage 6 played with player 7, a World Tour draw in
    // its semi-final and a Tournament draw of player 2.
    static record::userSetting midTour()
    {
        record::userSetting block;
        record::freshUserSetting(0, block);
        block.name[0] = 'A';
        record::tourmentSetting& career = block.tourment;
        career.ChoosePlayerID = 7;
        career.NeedSelectPlayer = 0;
        career.TournamentChoosePlayerID = 2;
        career.TournamentNeedSelectPlayer = 0;
        // The career functions as the base for every broken case: stage 6 open, event 8 entered
        // and selected, both draws in progress. The values agree with each other, so a single
        // change is enough to make it unsound.
        tour::openStage(career, 6);
        career.MatchStatus[8] = tour::kEntered;
        career.LastActiveID = 8;
        career.inDraw[0] = 1;
        career.inDraw[1] = 1;
        // Fixes the std::rand sequence, so that whatever the seeding takes from it is the same in
        // every run.
        std::srand(4);
        draw::seed(block.showMatch[0], 7);
        record::showMatchSetting& tourDraw = block.showMatch[0];
        // Level 3 is a new draw, 2 the semi-final and 1 the final. At level 2 exactly one player
        // of each pair must be left.
        tourDraw.Match_Tree_Level = 2;
        std::fill(std::begin(tourDraw.PlayerHasExit), std::end(tourDraw.PlayerHasExit), 0);
        // A 1 in PlayerHasExit marks a player who is still in, whatever the name suggests. The
        // user's pair keeps the user, the others keep side pair % 2. With OurPlayerIndex 5,
        // positions 0, 3, 5 and 7 stay in.
        for (int pair = 0; pair < 4; ++pair)
            tourDraw.PlayerHasExit[2 * pair + (pair == tourDraw.OurPlayerIndex / 2
                                                   ? tourDraw.OurPlayerIndex % 2
                                                   : pair % 2)] = 1;
        tourDraw.MatchNameTextID = 400;
        tourDraw.MatchDescTextID = 415;
        tourDraw.CupAnimID = 0;
        draw::seed(block.showMatch[1], 2);
        return block;
    }
    // Uses EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    record::userSetting roundTrip(const record::userSetting& stored)
    {
        EXPECT_TRUE(saved().save(stored));
        record::userSetting loaded;
        EXPECT_TRUE(saved().load(0, loaded));
        return loaded;
    }
};

TEST_F(CareerMend, ASoundCareerAndDrawsComeBackAsTheyWere)
{
    const record::userSetting stored = midTour();
    LogCapture log;
    const record::userSetting loaded = roundTrip(stored);
    // No line of any level may be logged: a sound profile must pass without a repair.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(loaded.tourment.CurOrder, 6);
    EXPECT_EQ(loaded.tourment.LastActiveID, 8);
    EXPECT_EQ(loaded.tourment.MatchStatus[8], tour::kEntered);
    for (int mode = 0; mode < 2; ++mode)
    {
        const record::showMatchSetting& a = stored.showMatch[mode];
        const record::showMatchSetting& b = loaded.showMatch[mode];
        EXPECT_EQ(b.Match_Tree_Level, a.Match_Tree_Level);
        EXPECT_EQ(b.OurPlayerIndex, a.OurPlayerIndex);
        EXPECT_TRUE(std::equal(std::begin(a.PlayerNameID), std::end(a.PlayerNameID),
                               std::begin(b.PlayerNameID)));
        EXPECT_TRUE(std::equal(std::begin(a.PlayerHasExit), std::end(a.PlayerHasExit),
                               std::begin(b.PlayerHasExit)));
    }
}

struct BrokenCareer
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(record::tourmentSetting&)> breakIt;
};

class BrokenCareers : public CareerMend, public testing::WithParamInterface<BrokenCareer>
{
};

TEST_P(BrokenCareers, StartAnewWithThePlayerKept)
{
    record::userSetting stored = midTour();
    GetParam().breakIt(stored.tourment);
    LogCapture log;
    const record::userSetting loaded = roundTrip(stored);
    EXPECT_TRUE(log.contains("World Tour career", irr::ELL_WARNING));
    const record::tourmentSetting& career = loaded.tourment;
    EXPECT_EQ(career.CurOrder, 1);
    EXPECT_EQ(career.LastActiveID, 0);
    EXPECT_EQ(career.LastOffset[0], -86);
    EXPECT_EQ(career.LastOffset[1], -2);
    EXPECT_EQ(career.MatchStatus[0], tour::kOpen);
    // Event 0 is open again, which leaves the other fourteen at 0.
    EXPECT_EQ(std::count(std::begin(career.MatchStatus), std::end(career.MatchStatus), 0), 14);
    EXPECT_EQ(career.ChoosePlayerID, 7);
    // midTour() set both flags. A career that starts anew clears the World Tour flag only, and the
    // Tournament goes on.
    EXPECT_EQ(career.inDraw[0], 0) << "the old event's draw is not continued";
    EXPECT_EQ(career.inDraw[1], 1);
}

// Each entry breaks one rule of the stage 6 career: the stage must lie in its range, the selection
// within events 0 to 14, the status among the known values, and the statuses must fit the stage,
// with earlier ones won and later ones locked.
const BrokenCareer kBrokenCareers[] = {
    {"StageZero", [](record::tourmentSetting& c) { c.CurOrder = 0; }},
    {"StageEleven", [](record::tourmentSetting& c) { c.CurOrder = 11; }},
    {"SelectionPastTheLastEvent", [](record::tourmentSetting& c) { c.LastActiveID = 15; }},
    {"NegativeSelection", [](record::tourmentSetting& c) { c.LastActiveID = -1; }},
    {"StatusFour", [](record::tourmentSetting& c) { c.MatchStatus[7] = 4; }},
    {"ALaterStageOpen", [](record::tourmentSetting& c) { c.MatchStatus[9] = tour::kOpen; }},
    {"AnEarlierStageNotWon", [](record::tourmentSetting& c) { c.MatchStatus[2] = tour::kEntered; }},
    {"TheStageLocked", [](record::tourmentSetting& c) { c.MatchStatus[7] = tour::kLocked; }},
};

INSTANTIATE_TEST_SUITE_P(Profiles, BrokenCareers, testing::ValuesIn(kBrokenCareers),
                         [](const testing::TestParamInfo<BrokenCareer>& info)
                         { return info.param.name; });

TEST_F(CareerMend, AChosenPlayerOutOfRangeIsResetAndLogged)
{
    record::userSetting stored = midTour();
    stored.tourment.ChoosePlayerID = 10;
    // The draw was seeded for player 7. Left in progress, it would no longer match the player
    // after the reset to 0 and would be a second thing to repair.
    stored.tourment.inDraw[0] = 0;
    LogCapture log;
    const record::userSetting loaded = roundTrip(stored);
    EXPECT_TRUE(log.contains("out of range", irr::ELL_WARNING));
    EXPECT_EQ(loaded.tourment.ChoosePlayerID, 0);
    EXPECT_EQ(loaded.tourment.CurOrder, 6) << "the career itself is sound";
}

struct BrokenDraw
{
    const char* name;
    int mode;
    std::function<void(record::showMatchSetting&)> breakIt;
    // True where the breakage leaves the texts and the cup valid, so the repaired draw must still
    // carry them.
    bool keepsTexts;
};

class BrokenDraws : public CareerMend, public testing::WithParamInterface<BrokenDraw>
{
};

TEST_P(BrokenDraws, AreDrawnAnewForTheModesPlayer)
{
    const BrokenDraw& c = GetParam();
    record::userSetting stored = midTour();
    record::showMatchSetting& d = stored.showMatch[c.mode];
    // For the World Tour these differ from the fallback of 400, 415 and 0, so kept and replaced
    // texts can be told apart. They are set before breakIt, which may overwrite them.
    d.MatchNameTextID = c.mode == 0 ? 412 : 403;
    d.MatchDescTextID = c.mode == 0 ? 428 : 418;
    d.CupAnimID = c.mode == 0 ? 3 : 4;
    c.breakIt(d);
    LogCapture log;
    const record::userSetting loaded = roundTrip(stored);
    EXPECT_TRUE(log.contains("draw", irr::ELL_WARNING));
    const record::showMatchSetting& repaired = loaded.showMatch[c.mode];
    EXPECT_TRUE(draw::isSound(repaired));
    EXPECT_EQ(repaired.Match_Tree_Level, 3);
    const int player = c.mode == 0 ? 7 : 2;
    EXPECT_EQ(repaired.PlayerID[repaired.OurPlayerIndex], player);
    // Name texts of the roster start at 95, so player 7 has 102 and player 2 has 97.
    EXPECT_EQ(repaired.PlayerNameID[repaired.OurPlayerIndex], 95 + player);
    // Texts and cup: the draw's own where they are the tour's, else the
    // mode's event (event 8 in the World Tour, event 14 in the Tournament).
    if (c.keepsTexts)
    {
        EXPECT_EQ(repaired.MatchNameTextID, c.mode == 0 ? 412 : 403);
        EXPECT_EQ(repaired.CupAnimID, c.mode == 0 ? 3 : 4);
    }
    else
    {
        EXPECT_EQ(repaired.MatchNameTextID, c.mode == 0 ? 400 : 403);
        EXPECT_EQ(repaired.MatchDescTextID, c.mode == 0 ? 415 : 418);
        EXPECT_EQ(repaired.CupAnimID, c.mode == 0 ? 0 : 4);
    }
    // 1 - mode picks the other draw, which the repair must leave alone.
    const record::showMatchSetting& other = loaded.showMatch[1 - c.mode];
    EXPECT_EQ(other.Match_Tree_Level, stored.showMatch[1 - c.mode].Match_Tree_Level);
    EXPECT_EQ(other.OurPlayerIndex, stored.showMatch[1 - c.mode].OurPlayerIndex);
}

// Limits are tried just outside their range: levels 0 and 4 around 1 to 3, position 8 after 0 to
// 7, name texts 94 and 135 around 95 to 134. The remaining entries keep every value in range and
// break only the agreement between them.
const BrokenDraw kBrokenDraws[] = {
    {"LevelZero", 0, [](record::showMatchSetting& d) { d.Match_Tree_Level = 0; }, true},
    {"LevelFour", 1, [](record::showMatchSetting& d) { d.Match_Tree_Level = 4; }, true},
    {"PositionEight", 0, [](record::showMatchSetting& d) { d.OurPlayerIndex = 8; }, true},
    {"NegativePosition", 1, [](record::showMatchSetting& d) { d.OurPlayerIndex = -3; }, true},
    {"PlayerTen", 0, [](record::showMatchSetting& d) { d.PlayerID[5] = 10; }, true},
    {"NameBelowTheRoster", 1, [](record::showMatchSetting& d) { d.PlayerNameID[2] = 94; }, true},
    {"NamePastTheMadeUpOnes", 0, [](record::showMatchSetting& d) { d.PlayerNameID[9] = 135; },
     true},
    {"SemiFinalWithAnEmptyPair", 0,
     [](record::showMatchSetting& d)
     {
         // Empties the pair after the user's, wrapping round at four. With the user at 5, in pair
         // 2, positions 6 and 7 are cleared, and the user's own pair stays valid.
         const int pair = (d.OurPlayerIndex / 2 + 1) % 4;
         d.PlayerHasExit[2 * pair] = d.PlayerHasExit[2 * pair + 1] = 0;
     },
     true},
    {"SemiFinalWithAFullPair", 0,
     [](record::showMatchSetting& d) { std::fill(d.PlayerHasExit, d.PlayerHasExit + 8, 1); }, true},
    {"FinalWithTwoInAHalf", 1,
     [](record::showMatchSetting& d)
     {
         // A final needs one player from each half. The user and the neighbour at index ^ 1, such
         // as 5 and 4, share a half, so two are left in one half and nobody in the other.
         d.Match_Tree_Level = 1;
         std::fill(d.PlayerHasExit, d.PlayerHasExit + 8, 0);
         d.PlayerHasExit[d.OurPlayerIndex] = 1;
         d.PlayerHasExit[d.OurPlayerIndex ^ 1] = 1;
     },
     true},
    {"TheUserOutOfAnOpenDraw", 0,
     [](record::showMatchSetting& d)
     {
         // Swaps the user with the neighbour. The pair still has exactly one player left, so the
         // count is right and only the user's absence is wrong.
         d.PlayerHasExit[d.OurPlayerIndex] = 0;
         d.PlayerHasExit[d.OurPlayerIndex ^ 1] = 1;
     },
     true},
    {"AnotherPlayersDrawInProgress", 1,
     [](record::showMatchSetting& d) { d.PlayerID[d.OurPlayerIndex] = 3; }, true},
    {"TextsAndCupNotTheTours", 0,
     [](record::showMatchSetting& d)
     {
         // The level alone makes the draw broken. The texts and the cup then show that values
         // outside the tour's own are replaced by those of the event.
         d.Match_Tree_Level = 9;
         d.MatchNameTextID = 399;
         d.MatchDescTextID = 427;
         d.CupAnimID = 8;
     },
     false},
    {"TextsAndCupNotTheToursInTheTournament", 1,
     [](record::showMatchSetting& d)
     {
         d.Match_Tree_Level = -1;
         d.MatchNameTextID = 100000;
         d.MatchDescTextID = -5;
         d.CupAnimID = -1;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Profiles, BrokenDraws, testing::ValuesIn(kBrokenDraws),
                         [](const testing::TestParamInfo<BrokenDraw>& info)
                         { return info.param.name; });

// The same change as AnotherPlayersDrawInProgress, but with the inDraw flag cleared: the owner of
// a draw matters only while it is being played, so nothing is repaired or logged.
TEST_F(CareerMend, ADrawNotInProgressMayBeAnotherPlayers)
{
    record::userSetting stored = midTour();
    stored.tourment.inDraw[1] = 0;
    stored.showMatch[1].PlayerID[stored.showMatch[1].OurPlayerIndex] = 3;
    LogCapture log;
    const record::userSetting loaded = roundTrip(stored);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(loaded.showMatch[1].PlayerID[loaded.showMatch[1].OurPlayerIndex], 3);
}

} // namespace
