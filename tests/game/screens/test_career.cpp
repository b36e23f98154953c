// The World Tour career and the tournament bracket: the career's moves after
// each won event, the career points, the seeding of a draw, who meets whom
// and how a result moves the draw on and is saved.
#include "SaveFileTest.h"

#include "match/Environment.h"
#include "save/record.h"
#include "screens/ShowMatch.h"
#include "screens/main_menu.h"
#include "screens/worldtour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace
{

// Packs the statuses into one digit per event, so a single string comparison covers the whole tour
// and a failure prints every event at once. It relies on each status lying between 0 and 9.
std::string statuses()
{
    std::string text;
    for (const irr::s32 status : worldtour::MatchStatus)
        text += static_cast<char>('0' + status);
    return text;
}

// The inverse of statuses(): the character at position i becomes the status of event i, so '3'
// stores 3. The length is not checked, so the text must hold at least kEvents digits.
void setStatuses(const std::string& text)
{
    for (int i = 0; i < worldtour::kEvents; ++i)
        worldtour::MatchStatus[i] = text[static_cast<std::size_t>(i)] - '0';
}

// Gives each test a new profile in game type 1 and puts the game's global career back afterwards.
// The worldtour and main_menu variables are shared by the whole program, so a test that left them
// changed would affect the next one.
class Career : public SaveFileTest
{
protected:
    void SetUp() override
    {
        // Copied before anything else in the set-up touches the career, so TearDown restores the
        // state from before the test.
        before = gameCareer();
        SaveFileTest::SetUp();
        saved().inititalize();
        // The name is an array of 16-bit characters that must end with a zero. If createProfile
        // does not return 0, the fatal assertion makes gtest skip the test body, while TearDown
        // still runs.
        const unsigned short name[] = {'A', 'd', 'a', 0};
        ASSERT_EQ(saved().createProfile(name), 0);
        // The game type is held in two places, the menu's variable and the saved career, so both
        // are set to the same value. Tests that switch to type 2 set both as well.
        main_menu::EnterGameType = 1;
        saved().career().EnterGameType = 1;
    }
    void TearDown() override
    {
        main_menu::EnterGameType = 0;
        gameCareer() = before;
        SaveFileTest::TearDown();
    }
    // Loads the block back through the save layer, so a test sees what was really saved and not
    // the live variables. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    record::userSetting profile()
    {
        record::userSetting block;
        EXPECT_TRUE(saved().load(-1, block));
        return block;
    }

    CareerState before;
};

// One move of the career: the state before it, the event selected, and the state expected after
// it. The digit strings have one character per event, where 1 stands for an open event, 2 for an
// entered one and 3 for a won one.
struct CareerCase
{
    const char* name;
    int order;
    const char* before;
    int selected;
    bool reset; // else the selected event's final is won
    int orderAfter;
    const char* after;
    int selectedAfter;
    int offsetX, offsetY;
};

// A stage opens when the last event of the one before it is won. In LastEventOfTheStage events 2
// and 3 share stage 3; event 3 is already won, so winning event 2 gives "3333", opens event 4 with
// status 1 and raises the order to 4. In OneEventOfTheStageLeft event 3 is still open, so the
// order stays 3 and just the selection moves to it.
const CareerCase kCareerCases[] = {
    {"Reset", 7, "333333333100000", 9, true, 1, "100000000000000", 0, -86, -2},
    {"FirstEventOpensStageTwo", 1, "100000000000000", 0, false, 2, "310000000000000", 1, 3, 39},
    {"OneEventOfTheStageLeft", 3, "331100000000000", 2, false, 3, "333100000000000", 3, 117, -100},
    {"AnEnteredEventStaysEntered", 3, "332200000000000", 3, false, 3, "332300000000000", 2, 120,
     64},
    {"LastEventOfTheStage", 3, "332300000000000", 2, false, 4, "333310000000000", 4, 12, 63},
    {"SecondEventOfStageFive", 5, "333333100000000", 6, false, 6, "333333311000000", 7, -199, -59},
    {"TheTourEnds", 10, "333333333333331", 14, false, 10, "333333333333333", 14, 5, 6},
};

class CareerMoves : public Career, public testing::WithParamInterface<CareerCase>
{
};

// Puts the globals into the row's starting state, makes one move and compares everything the move
// may change. The chosen player, 6, has to come through both a win and a reset untouched.
TEST_P(CareerMoves, StatusesStageSelectionAndOffset)
{
    const CareerCase& c = GetParam();
    worldtour::ChoosePlayerID = 6;
    worldtour::CurOrder = c.order;
    setStatuses(c.before);
    worldtour::LastActiveID = c.selected;
    // The values 5 and 6 are markers: the row TheTourEnds expects them back, which shows that
    // winning the last event leaves the offset alone. The other rows expect new offsets.
    worldtour::LastOffset[0] = 5;
    worldtour::LastOffset[1] = 6;
    if (c.reset)
        worldtour::ResetWordTour();
    else
        worldtour::Win();
    EXPECT_EQ(worldtour::CurOrder, c.orderAfter);
    EXPECT_EQ(statuses(), c.after);
    EXPECT_EQ(worldtour::LastActiveID, c.selectedAfter);
    EXPECT_EQ(worldtour::LastOffset[0], c.offsetX);
    EXPECT_EQ(worldtour::LastOffset[1], c.offsetY);
    EXPECT_EQ(worldtour::ChoosePlayerID, 6);
}

// Uses each row's name as the test's name. Gtest needs these to be unique and made of letters and
// digits, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Events, CareerMoves, testing::ValuesIn(kCareerCases),
                         [](const testing::TestParamInfo<CareerCase>& info)
                         { return info.param.name; });

TEST_F(Career, TheTableHoldsFifteenEventsInTenStages)
{
    int majors = 0;
    for (int i = 0; i < worldtour::kEvents; ++i)
    {
        // Stage numbers may repeat but must not fall from one event to the next, since events of
        // one stage stand side by side in the table.
        if (i > 0)
        {
            EXPECT_GE(worldtour::MatchOrder[i], worldtour::MatchOrder[i - 1]);
        }
        majors += worldtour::isMajor(i) ? 1 : 0;
    }
    // The count and the four named events together fix the set exactly: 4, 8, 11 and 14 are major,
    // and no other event is.
    EXPECT_EQ(majors, 4);
    EXPECT_TRUE(worldtour::isMajor(4) && worldtour::isMajor(8) && worldtour::isMajor(11) &&
                worldtour::isMajor(14));
    EXPECT_EQ(worldtour::MatchOrder[14], 10);
    EXPECT_EQ(worldtour::MatchCourt[7], 6);
    EXPECT_EQ(worldtour::CupAnim[12], 7);
    EXPECT_EQ(worldtour::MatchNameTextID[8], 400);
    EXPECT_EQ(worldtour::MatchDescTextID[6], 430);
    EXPECT_EQ(worldtour::MatchPos[11].X, 205);
    EXPECT_EQ(worldtour::MatchPos[11].Y, 116);
}

TEST_F(Career, AResetIsSavedWithNoDrawInProgressAndKeepsThePlayer)
{
    record::userSetting block = profile();
    // Marks a draw as in progress in the save first. Without this the 0 expected after the reset
    // could be a value that had been there from the start.
    block.tourment.inDraw[0] = 1;
    ASSERT_TRUE(saved().save(block));
    worldtour::ChoosePlayerID = 7;
    worldtour::NeedSelectPlayer = false;
    // Points already earned belong to the player and not to the tour, so a reset must leave these
    // 12 in place.
    saved().career().incAttributes[7] = 12;
    worldtour::CurOrder = 4;
    setStatuses("333310000000000");
    worldtour::ResetWordTour();
    // Loaded again after the reset: the block above still holds the old values, with inDraw[0] at
    // 1.
    block = profile();
    EXPECT_EQ(block.tourment.inDraw[0], 0);
    EXPECT_EQ(block.tourment.CurOrder, 1);
    EXPECT_EQ(block.tourment.MatchStatus[0], 1);
    EXPECT_EQ(block.tourment.MatchStatus[4], 0);
    EXPECT_EQ(block.tourment.ChoosePlayerID, 7);
    EXPECT_FALSE(worldtour::NeedSelectPlayer);
    EXPECT_EQ(saved().career().incAttributes[7], 12);
}

// One result and the points it gives. The points are plain ints here, but the career keeps them as
// 16-bit values, which is why some rows start close to 65535.
struct PointsCase
{
    int gameType;
    int event;
    bool won;
    int before, after;
};

class CareerPoints : public Career, public testing::WithParamInterface<PointsCase>
{
};

TEST_P(CareerPoints, GrowByEventAndResult)
{
    const PointsCase& c = GetParam();
    main_menu::EnterGameType = c.gameType;
    worldtour::LastActiveID = c.event;
    // A reference to the live counter of player 3, so the value read after incValue is the one the
    // career holds. The counter of player 2 is checked too, to show that a neighbour gains
    // nothing.
    irr::u16& points = saved().career().incAttributes[3];
    points = static_cast<irr::u16>(c.before);
    worldtour::incValue(3, c.won);
    EXPECT_EQ(points, c.after);
    EXPECT_EQ(saved().career().incAttributes[2], 0);
}

// A win gives 1 point, or 3 at a major event; a loss gives 0, or 1 at a major event. Game types
// other than 1 give nothing. A counter that has reached 65532 no longer grows: 65531 + 3 gives
// 65534, but 65532 stays even when a win would add 1.
const PointsCase kPointsCases[] = {
    {1, 0, true, 10, 11},        {1, 0, false, 10, 10},       {1, 4, true, 10, 13},
    {1, 8, false, 10, 11},       {1, 11, true, 0, 3},         {1, 14, false, 0, 1},
    {0, 4, true, 10, 10},        {2, 4, true, 10, 10},        {3, 0, true, 10, 10},
    {1, 14, true, 65531, 65534}, {1, 14, true, 65532, 65532}, {1, 0, true, 65532, 65532},
    {1, 0, true, 65531, 65532},
};

INSTANTIATE_TEST_SUITE_P(Events, CareerPoints, testing::ValuesIn(kPointsCases));

// The bracket.

class Bracket : public Career
{
protected:
    // Character i sets the flag of draw position i. Despite the array's name a true flag marks a
    // player who is still in the draw: after a won round our own flag is true and the beaten
    // opponent's is false.
    static void setFlags(const std::string& flags)
    {
        for (int i = 0; i < ShowMatch::kDrawPlayers; ++i)
            ShowMatch::PlayerHasExit[i] = flags[static_cast<std::size_t>(i)] == '1';
    }
    // Takes the array by reference to its exact size, so an array of another length does not
    // compile. The result has the form setFlags reads.
    static std::string flags(const bool (&values)[ShowMatch::kDrawPlayers])
    {
        std::string text;
        for (const bool value : values)
            text += value ? '1' : '0';
        return text;
    }
    static int ours() { return ShowMatch::PlayerID[ShowMatch::OurPlayerIndex]; }
};

// Seeds the draw many times, with each roster player in turn, and checks rules that must hold
// whatever the random numbers are. The seed is added to each failure message, so a failing draw
// can be repeated.
TEST_F(Bracket, ASeededDrawHasOneRivalSixMadeUpNamesAndFourFigures)
{
    for (unsigned seed = 0; seed < 10000; ++seed)
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int player = static_cast<int>(seed % 10);
        ShowMatch::SeedDraw(player);
        const int us = ShowMatch::OurPlayerIndex;
        ASSERT_TRUE(us >= 0 && us < 8);
        ASSERT_EQ(ShowMatch::PlayerID[us], player);
        ASSERT_EQ(ShowMatch::PlayerNameID[us], 95 + player);
        // The roster splits into players 0 to 4 and 5 to 9, and a draw stays within one half.
        // Player 7 is in group 1, so his made-up opponents take their names from 120 to 134.
        const int group = player / 5;
        const int firstName = group == 0 ? 105 : 120;
        int rival = -1;
        std::set<int> names;
        for (int i = 0; i < 8; ++i)
        {
            if (i == us)
                continue;
            const int name = ShowMatch::PlayerNameID[i];
            const int id = ShowMatch::PlayerID[i];
            ASSERT_NE(id, player);
            ASSERT_EQ(id / 5, group);
            names.insert(name);
            // Text ids 95 to 104 are the ten roster names, id 95 + n being player n. Apart from us
            // exactly one position may carry such a name, and its figure must be the one the name
            // belongs to.
            if (name >= 95 && name <= 104)
            {
                ASSERT_EQ(rival, -1) << "two roster names";
                rival = i;
                ASSERT_EQ(name, 95 + id);
            }
            else
                ASSERT_TRUE(name >= firstName && name < firstName + 15) << name;
        }
        ASSERT_NE(rival, -1);
        ASSERT_EQ(names.size(), 7u);
        // The made-up names share one figure per part of the draw, and the
        // four figures differ.
        int figure[3] = {-1, -1, -1}; // the pair, the half, the other half
        for (int i = 0; i < 8; ++i)
        {
            if (i == us || i == rival)
                continue;
            // Positions are grouped by integer division. With us at 5, position 4 is the pair
            // (part 0), 6 and 7 are the rest of our half (part 1), and 0 to 3 are the other half
            // (part 2).
            const int part = i / 2 == us / 2 ? 0 : i / 4 == us / 4 ? 1 : 2;
            if (figure[part] == -1)
                figure[part] = ShowMatch::PlayerID[i];
            ASSERT_EQ(ShowMatch::PlayerID[i], figure[part]);
        }
        std::set<int> figures = {ShowMatch::PlayerID[rival]};
        // A part stays at -1 when the rival is its sole member, which happens when he sits in our
        // own pair. It is skipped here because there is no made-up player to compare.
        for (const int f : figure)
            if (f != -1)
            {
                ASSERT_TRUE(figures.insert(f).second);
            }
        // The first opponent is either the rival under his own name or the made-up player of our
        // pair, so both cases need a check of their own.
        const int opponent = ShowMatch::GetOpponent(3, us);
        if (opponent == rival)
            ASSERT_EQ(ShowMatch::PlayerNameID[opponent], 95 + ShowMatch::PlayerID[opponent]);
        else
            ASSERT_EQ(ShowMatch::PlayerID[opponent], figure[0]);
    }
}

TEST_F(Bracket, TheSeedingDrawsPositionRivalThenTheGroupInOrder)
{
    for (unsigned seed : {1u, 77u, 4242u})
    {
        std::srand(seed);
        // Draws the three numbers in advance, then seeds again with the same value so that
        // SeedDraw receives the same sequence. An extra or reordered rand() call in the seeding
        // would break the match.
        const int r0 = std::rand(), r1 = std::rand(), r2 = std::rand();
        std::srand(seed);
        ShowMatch::SeedDraw(7);
        const int us = r0 % 8;
        EXPECT_EQ(ShowMatch::OurPlayerIndex, us);
        // The offset runs from 1 to 7, so the rival cannot land on our position. With us at 6 and
        // r1 % 7 equal to 3, he stands at (3 + 6 + 1) % 8 = 2.
        const int rival = (r1 % 7 + us + 1) % 8;
        // The group of player 7 in ascending order without him; the third random number picks an
        // index into this list.
        const int pool[4] = {5, 6, 8, 9};
        EXPECT_EQ(ShowMatch::PlayerID[rival], pool[r2 % 4]);
        EXPECT_EQ(ShowMatch::PlayerNameID[rival], 95 + pool[r2 % 4]);
    }
}

TEST_F(Bracket, OpeningATournamentCaptionsAndResetsTheRound)
{
    // Starts from the final's level, so the 3 expected below has to come from OpenTournament.
    ShowMatch::Match_Tree_Level = 1;
    ShowMatch::OpenTournament(403, 418, 4, 6);
    EXPECT_EQ(ShowMatch::Match_Tree_Level, 3);
    EXPECT_EQ(ShowMatch::MatchNameTextID, 403);
    EXPECT_EQ(ShowMatch::MatchDescTextID, 418);
    EXPECT_EQ(ShowMatch::CupAnimID, 4);
    EXPECT_EQ(ours(), 6);
    EXPECT_EQ(Environment::MatchCaptionTextID, 403);
    EXPECT_EQ(Environment::MatchStyleTextID, 203);
    EXPECT_EQ(Environment::MatchCityTextID, -1);
    EXPECT_EQ(Environment::MatchCountryTextID, -1);
    ShowMatch::OpenTournament(404, 419, 3, 4);
    EXPECT_EQ(Environment::MatchStyleTextID, 201);
}

TEST_F(Bracket, OpponentsByRoundAndFlags)
{
    // Level 3 pairs neighbours, 6 with 7 and 0 with 1, whatever the flags say. Levels outside 1 to
    // 3 return the position that was asked about.
    for (const char* f : {"00000000", "11111111", "10100101"})
    {
        setFlags(f);
        EXPECT_EQ(ShowMatch::GetOpponent(3, 6), 7);
        EXPECT_EQ(ShowMatch::GetOpponent(3, 7), 6);
        EXPECT_EQ(ShowMatch::GetOpponent(3, 0), 1);
        EXPECT_EQ(ShowMatch::GetOpponent(0, 5), 5);
        EXPECT_EQ(ShowMatch::GetOpponent(4, 5), 5);
    }
    // Players 0, 3, 5 and 6 are left. At level 2 the opponent is the survivor of the other pair in
    // the same half, so 0 meets 3 and 5 meets 6. With "11000110" nobody is left in positions 2 and
    // 3, which gives -1.
    setFlags("10010110");
    EXPECT_EQ(ShowMatch::GetOpponent(2, 0), 3);
    EXPECT_EQ(ShowMatch::GetOpponent(2, 3), 0);
    EXPECT_EQ(ShowMatch::GetOpponent(2, 5), 6);
    EXPECT_EQ(ShowMatch::GetOpponent(2, 6), 5);
    setFlags("11000110");
    EXPECT_EQ(ShowMatch::GetOpponent(2, 0), -1);
    // At level 1 the opponent is the survivor of the other half: 3 from the first half and 5 from
    // the second meet.
    setFlags("00010100");
    EXPECT_EQ(ShowMatch::GetOpponent(1, 3), 5);
    EXPECT_EQ(ShowMatch::GetOpponent(1, 5), 3);
    setFlags("00010000");
    EXPECT_EQ(ShowMatch::GetOpponent(1, 3), -1);
    EXPECT_EQ(ShowMatch::FindWiner(0, 0), 3);
    EXPECT_EQ(ShowMatch::FindWiner(1, 1), -1);
}

TEST_F(Bracket, EachWonRoundLeavesOneWinnerPerPairThenPerHalf)
{
    main_menu::EnterGameType = 2;
    saved().career().EnterGameType = 2;
    for (unsigned seed = 0; seed < 200; ++seed)
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        ShowMatch::OpenTournament(403, 418, 4, static_cast<int>(seed % 10));
        // Set after the draw is opened, so that the first win meets flags which do not describe a
        // new draw. The round must still leave one winner in each pair.
        setFlags(seed % 2 == 0 ? "00000000" : "10101010"); // stale flags of a lost draw
        const std::string before = flags(ShowMatch::PlayerHasExit);
        const int us = ShowMatch::OurPlayerIndex;
        ShowMatch::Win();
        ASSERT_EQ(ShowMatch::Match_Tree_Level, 2);
        EXPECT_EQ(flags(ShowMatch::PlayerHasExit_OLD), before);
        for (int pair = 0; pair < 4; ++pair)
            EXPECT_NE(ShowMatch::PlayerHasExit[2 * pair], ShowMatch::PlayerHasExit[2 * pair + 1]);
        EXPECT_TRUE(ShowMatch::PlayerHasExit[us]);
        EXPECT_EQ(profile().tourment.inDraw[1], 1);

        const std::string semi = flags(ShowMatch::PlayerHasExit);
        // Asked before the win, because the win clears this opponent's flag and the same question
        // would then find nobody.
        const int other = ShowMatch::GetOpponent(2, us);
        ShowMatch::Win();
        ASSERT_EQ(ShowMatch::Match_Tree_Level, 1);
        EXPECT_EQ(flags(ShowMatch::PlayerHasExit_OLD), semi);
        EXPECT_EQ(std::count(std::begin(ShowMatch::PlayerHasExit),
                             std::end(ShowMatch::PlayerHasExit), true),
                  2);
        EXPECT_TRUE(ShowMatch::PlayerHasExit[us]);
        EXPECT_FALSE(ShowMatch::PlayerHasExit[other]);
        // Our opponent in the final has to come from the other half and must already have survived
        // the first round, which the copy of the earlier flags shows.
        const int finalist = ShowMatch::GetOpponent(1, us);
        ASSERT_GE(finalist, 0);
        EXPECT_NE(finalist / 4, us / 4);
        EXPECT_TRUE(semi[static_cast<std::size_t>(finalist)] == '1');

        // Winning the final starts over: the level returns to 3 and both flag arrays are filled,
        // so no trace of the finished draw is left in them.
        ShowMatch::Win();
        EXPECT_EQ(ShowMatch::Match_Tree_Level, 3);
        EXPECT_EQ(flags(ShowMatch::PlayerHasExit), "11111111");
        EXPECT_EQ(flags(ShowMatch::PlayerHasExit_OLD), "11111111");
    }
}

TEST_F(Bracket, AWonFinalMovesTheTourOnBeforeThePointsAndTheSave)
{
    std::srand(5);
    ShowMatch::OpenTournament(412, 428, 3, 2);
    worldtour::CurOrder = 6;
    setStatuses("333333322000000");
    worldtour::LastActiveID = 7;
    // Jumps straight to the final, so one Win() ends the event. Event 7 is an ordinary one and
    // would give 1 point, which is how the order of the steps shows in the total.
    ShowMatch::Match_Tree_Level = 1;
    ShowMatch::Win();
    // Event 8, now selected, is a major event: the final gives 3 points.
    EXPECT_EQ(worldtour::LastActiveID, 8);
    EXPECT_EQ(saved().career().incAttributes[2], 3);
    const record::userSetting block = profile();
    EXPECT_EQ(block.tourment.LastActiveID, 8);
    EXPECT_EQ(block.tourment.MatchStatus[7], 3);
    EXPECT_EQ(block.tourment.inDraw[0], 1);
    // The save packs two 16-bit counters into one word: player 2 is in word 1, in its lower half,
    // hence the mask.
    EXPECT_EQ(block.showMatch[0].attributes[1] & 0xFFFF, 3u);
    EXPECT_EQ(block.showMatch[0].Match_Tree_Level, 3);
}

TEST_F(Bracket, ALostTournamentMatchLeavesAFreshSavedDraw)
{
    main_menu::EnterGameType = 2;
    CareerState& career = saved().career();
    career.EnterGameType = 2;
    // The redraw after the loss has to know whom to seed, so the tournament's chosen player is set
    // to the same 8 that opens the draw.
    career.TournamentChoosePlayerID = 8;
    career.TournamentNeedSelectPlayer = false;
    std::srand(9);
    ShowMatch::OpenTournament(403, 418, 4, 8);
    ShowMatch::Win();
    ASSERT_EQ(ShowMatch::Match_Tree_Level, 2);
    // In game type 2 a loss ends the tournament: a new draw is seeded at once and saved in slot 1,
    // with the name and cup of event 14. No points are given.
    ShowMatch::Lost();
    EXPECT_EQ(ShowMatch::Match_Tree_Level, 3);
    EXPECT_EQ(ours(), 8);
    EXPECT_EQ(ShowMatch::MatchNameTextID, worldtour::MatchNameTextID[14]);
    EXPECT_EQ(ShowMatch::CupAnimID, worldtour::CupAnim[14]);
    const record::userSetting block = profile();
    EXPECT_EQ(block.showMatch[1].Match_Tree_Level, 3);
    EXPECT_EQ(block.showMatch[1].OurPlayerIndex, ShowMatch::OurPlayerIndex);
    EXPECT_EQ(block.showMatch[1].PlayerID[ShowMatch::OurPlayerIndex], 8);
    EXPECT_EQ(block.tourment.TournamentChoosePlayerID, 8);
    EXPECT_EQ(block.tourment.TournamentNeedSelectPlayer, 0);
    EXPECT_EQ(career.incAttributes[8], 0);
}

TEST_F(Bracket, ALostTourMatchLeavesTheDrawAsItWas)
{
    std::srand(3);
    // Event 4 is major, so the win below gives 3 points and the loss 1, which makes the total of
    // 4.
    worldtour::LastActiveID = 4;
    worldtour::ChoosePlayerID = 1;
    ShowMatch::OpenTournament(402, 417, 2, 1);
    ShowMatch::Win();
    const int level = ShowMatch::Match_Tree_Level;
    const std::string flagsBefore = flags(ShowMatch::PlayerHasExit);
    const int us = ShowMatch::OurPlayerIndex;
    // On the tour a loss changes just the points. The level, the flags and our position stay, and
    // the save still marks the draw as in progress, so the same match can be played again.
    ShowMatch::Lost();
    EXPECT_EQ(ShowMatch::Match_Tree_Level, level);
    EXPECT_EQ(flags(ShowMatch::PlayerHasExit), flagsBefore);
    EXPECT_EQ(ShowMatch::OurPlayerIndex, us);
    // A won and a lost match at a major event.
    EXPECT_EQ(saved().career().incAttributes[1], 4);
    const record::userSetting block = profile();
    EXPECT_EQ(block.tourment.inDraw[0], 1);
    EXPECT_EQ(block.showMatch[0].Match_Tree_Level, level);
}

} // namespace
