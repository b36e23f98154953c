/*
 * Plays matches from strings of points and checks the score, the texts, the events and the serve
 * that follow from the rules of tennis. A test starts a match with its settings, brings it to a
 * situation with winGames, which plays whole games to love, and then plays the points of interest
 * with play. A game that has ended is not followed by the next one until another point is played
 * or startNext is called, so events and serve queries depend on that step. takeEvents empties the
 * list, which keeps the preparation out of a later expectation. Tests that loop over cases tear
 * the match down after each one.
 */
#include "PointByPointMatch.h"

#include <gtest/gtest.h>

using matchmodel::PlayerID;
using matchmodel::Side;
using rulestest::MatchSettings;
using Events = std::vector<std::string>;

namespace
{

class Scoring : public rulestest::MatchTest
{
};

TEST_F(Scoring, PointSequencesGiveTheirTextsAndEvents)
{
    struct Case
    {
        const char* why;
        MatchSettings settings;
        const char* games; // whole games won to love before the points
        const char* points;
        const char* home;
        const char* away;
        Events lastPoint;
    };
    // A set needs the set number of games and a lead of two: at 2-1 the next game makes 3-1 and is
    // a set point, at 2-2 it makes 3-2 and is not. One-game sets end at 2-0 or go to a tie-break
    // at 1-1. In the five-set case HH, AA, HH, AA give two sets each, and one more game plus HHHH
    // wins the third.
    const Case cases[] = {
        {"deuce", {}, "", "HHHAAA", "40", "40", {"score AWAY next=0", "deuce AWAY"}},
        {"advantage server",
         {},
         "",
         "HHHAAAH",
         "ADV",
         "40",
         {"score HOME next=0", "game-point HOME"}},
        {"advantage receiver",
         {},
         "",
         "HHHAAAA",
         "40",
         "ADV",
         {"score AWAY next=0", "break-point AWAY"}},
        {"deuce again", {}, "", "HHHAAAHA", "40", "40", {"score AWAY next=0", "deuce AWAY"}},
        {"game from advantage", {}, "", "HHHAAAHH", "Win", "40", {"game HOME"}},
        {"love game", {}, "", "HHHH", "Win", "0", {"game HOME"}},
        {"game at 40-30 ends with no score change", {}, "", "HHAAHH", "Win", "30", {"game HOME"}},
        {"receiver at 40-30",
         {},
         "",
         "HHAAA",
         "30",
         "40",
         {"score AWAY next=0", "break-point AWAY"}},
        {"set point at 2-1",
         {},
         "HAH",
         "HHHA",
         "40",
         "15",
         {"score AWAY next=1", "set-point HOME"}},
        {"match point a set up",
         {},
         "HHHHAH",
         "HHHA",
         "40",
         "15",
         {"score AWAY next=0", "match-point HOME"}},
        {"no set point at 2-2",
         {},
         "HAHA",
         "HHH",
         "40",
         "0",
         {"score HOME next=0", "game-point HOME"}},
        {"7-5 set shows Win", {6, 3}, "HAHAHAHAHAH", "HHHH", "Win", "0", {"set HOME"}},
        {"4-2 set shows Win", {3, 3}, "HAHAH", "HHAAHH", "Win", "30", {"set HOME"}},
        {"one-set match", {3, 1}, "HH", "HHHH", "Win", "0", {"match HOME"}},
        {"five-set match needs three", {1, 5}, "HHAAHHAAH", "HHHH", "Win", "0", {"match HOME"}},
        {"five sets: two are not enough", {1, 5}, "HHAAH", "HHHH", "Win", "0", {"set HOME"}},
        {"one-game set ends 2-0", {1, 3}, "H", "HHHH", "Win", "0", {"set HOME"}},
        {"one-game set goes to a tie-break at 1-1",
         {1, 3},
         "HA",
         "HHHHHH",
         "6",
         "0",
         {"score HOME next=1 change-ends", "set-point HOME"}},
    };
    for (const Case& test : cases)
    {
        start(test.settings);
        winGames(test.games);
        play(test.points);
        const Events events = takeEvents();
        // Guards the next line, which steps back from the end and would leave the list if there
        // were fewer events than expected.
        ASSERT_GE(events.size(), test.lastPoint.size()) << test.why;
        const Events last(events.end() - static_cast<long>(test.lastPoint.size()), events.end());
        EXPECT_EQ(last, test.lastPoint) << test.why;
        EXPECT_EQ(homeText(), test.home) << test.why;
        EXPECT_EQ(awayText(), test.away) << test.why;
        TearDown();
    }
}

TEST_F(Scoring, AGameOpensWithTheStartsAndEndsWithOneEvent)
{
    start();
    play("HHH");
    play("H");
    // The third point brings two events, the score and then game-point. The winning point brings
    // "game HOME" alone, with no score event before it.
    EXPECT_EQ(takeEvents(),
              (Events{"match-start", "set-start", "game-start server=0", "score HOME next=0",
                      "score HOME next=0", "score HOME next=0", "game-point HOME", "game HOME"}));
    play("A");
    // The next game opens with its first point and not with the end of the last one.
    EXPECT_EQ(takeEvents(), (Events{"game-start server=1", "score AWAY next=1"}));
}

TEST_F(Scoring, TieBreakAtThreeAllIsWonSevenFive)
{
    start();
    winGames("HAHAHA");
    ASSERT_TRUE(rule->isTieBreak());
    takeEvents();
    // Eleven alternating points give 6-5, which is a set point for HOME but not yet a win by two.
    play("HAHAHAHAHAH");
    Events events = takeEvents();
    EXPECT_EQ(events.front(), "game-start server=0 tie-break");
    EXPECT_EQ(homeText(), "6");
    EXPECT_EQ(awayText(), "5");
    // One serve, then two each; the ends change after six points.
    const Events scores(events.end() - 12, events.end());
    EXPECT_EQ(scores,
              (Events{"score HOME next=1", "score AWAY next=1", "score HOME next=0",
                      "score AWAY next=0", "score HOME next=1", "score AWAY next=1 change-ends",
                      "score HOME next=0", "score AWAY next=0", "score HOME next=1",
                      "score AWAY next=1", "score HOME next=0", "set-point HOME"}));
    play("H");
    EXPECT_EQ(takeEvents(), Events{"set HOME"});
    EXPECT_EQ(Side::HOME.games, 4);
    EXPECT_EQ(Side::AWAY.games, 3);
    // The set ended 7-5 in points, but the texts show 7 and 6, the fixed pair for a decided
    // tie-break; 10-8 reads the same.
    EXPECT_EQ(homeText(), "7");
    EXPECT_EQ(awayText(), "6");
    // The player who received first in the tie-break serves the next set.
    play("A");
    EXPECT_EQ(takeEvents(), (Events{"set-start", "game-start server=1", "score AWAY next=1"}));
}

TEST_F(Scoring, TieBreakAtSixAllIsWonTenEight)
{
    start({6, 3});
    winGames("HAHAHAHAHAHA");
    takeEvents();
    // Eight points each and then two for HOME: 7-6, 8-7 and 9-8 are not enough, and the tie-break
    // ends when the lead is two.
    play("HAHAHAHAHAHAHAHAHH");
    const Events events = takeEvents();
    std::vector<size_t> changes;
    size_t scores = 0;
    for (const std::string& event : events)
    {
        // Tests the start of the text, so that game-start and set-point events are not counted as
        // points. The winning point sends a set event and is not counted either.
        if (event.rfind("score", 0) != 0)
            continue;
        ++scores;
        if (event.find("change-ends") != std::string::npos)
            changes.push_back(scores);
    }
    EXPECT_EQ(changes, (std::vector<size_t>{6, 12})) << "after 6 and 12 points";
    EXPECT_EQ(events.back(), "set HOME");
    EXPECT_EQ(Side::HOME.points, 10);
    EXPECT_EQ(Side::AWAY.points, 8);
    EXPECT_EQ(homeText(), "7");
    EXPECT_EQ(awayText(), "6");
}

TEST_F(Scoring, TieBreakOpensWithThePlayerWhoseTurnItIs)
{
    struct Case
    {
        const char* why;
        MatchSettings settings;
        const char* games;
        std::vector<int> servers; // the opener, then the server after each point
    };
    // The opener is the player whose turn it is by the games played so far. In singles nine games
    // from player 0 lead to player 1; in doubles six games from player 3 lead to (3 + 6) mod 4 =
    // 1. After one point the serve moves on to the next player, and from then on after every
    // second point.
    const Case cases[] = {
        {"singles, even games before", {}, "HAHAHA", {0, 1, 1, 0, 0, 1, 1}},
        {"singles, a 3-0 set before", {}, "HHHHAHAHA", {1, 0, 0, 1, 1, 0, 0}},
        {"singles, player 1 opened the match", {3, 3, false, 1}, "HAHAHA", {1, 0, 0, 1, 1, 0, 0}},
        {"doubles, first tie-break", {3, 3, true, 0}, "HAHAHA", {2, 3, 3, 0, 0, 1, 1, 2, 2}},
        {"doubles, player 3 opened", {3, 3, true, 3}, "AHAHAH", {1, 2, 2, 3, 3, 0, 0, 1}},
    };
    for (const Case& test : cases)
    {
        start(test.settings);
        winGames(test.games);
        ASSERT_TRUE(rule->isTieBreak()) << test.why;
        std::vector<int> servers;
        for (size_t i = 0; i < test.servers.size(); ++i)
        {
            // The first round opens the tie-break without a point, which shows the opener. After
            // that the points alternate, so neither side gets far enough ahead to end it.
            if (i == 0)
                startNext();
            else
                play(i % 2 == 1 ? "H" : "A");
            servers.push_back(rule->getServerID());
        }
        EXPECT_EQ(servers, test.servers) << test.why;
        TearDown();
    }
}

TEST_F(Scoring, AtTheEndOfASetTheGamesAreNoTieBreak)
{
    start();
    winGames("HAHAH");
    EXPECT_FALSE(rule->isTieBreak()) << "3-2";
    winGames("H");
    // Six games have been played, as many as at 3-3, so the total alone cannot tell a tie-break
    // from a finished set.
    EXPECT_FALSE(rule->isTieBreak()) << "a finished 4-2";
    EXPECT_TRUE(rule->isSetEnded());
}

TEST_F(Scoring, NoBreakPointInATieBreak)
{
    start();
    winGames("HAHAHA");
    // Player 0 opened; after ten points AWAY serves, and HOME leads 6-4.
    play("AHAHAHAHHH");
    // HOME receives and is one point from the game, which would be a break point in an ordinary
    // game. In a tie-break it is reported as a set point.
    EXPECT_TRUE(rule->isGamePoint());
    EXPECT_EQ(&rule->getCurInitServerSide(), &Side::AWAY);
    EXPECT_FALSE(rule->isBreakPoint());
    EXPECT_EQ(takeEvents().back(), "set-point HOME");
}

TEST_F(Scoring, DoubleFaultScoresForTheReceiver)
{
    start();
    takeEvents();
    play("F");
    EXPECT_EQ(takeEvents(), Events{"fault HOME 1"});
    EXPECT_EQ(rule->getServeFaultCount(), 1);
    play("F");
    // The second fault is reported first and the receiver's point after it; scoring clears the
    // count for the next serve.
    EXPECT_EQ(takeEvents(), (Events{"fault HOME 2", "score AWAY next=0"}));
    EXPECT_EQ(rule->getServeFaultCount(), 0);
    EXPECT_EQ(Side::AWAY.points, 1);

    play("FH");
    EXPECT_EQ(takeEvents(), (Events{"fault HOME 1", "score HOME next=0"}));
    EXPECT_EQ(rule->getServeFaultCount(), 0) << "a point clears a first fault";
}

TEST_F(Scoring, ADoubleFaultCanEndTheGame)
{
    start();
    play("AAA");
    takeEvents();
    play("FF");
    // At 0-3 the double fault is the receiver's fourth point, so the game event takes the place of
    // a score event.
    EXPECT_EQ(takeEvents(), (Events{"fault HOME 1", "fault HOME 2", "game AWAY"}));
}

TEST_F(Scoring, ServeOverrideServesPlayerOneIntoZoneOne)
{
    start();
    // While this is on, neither the points nor the rotation move the server or the zone.
    rule->overloadServe(true);
    for (int point = 0; point < 5; ++point)
    {
        EXPECT_EQ(rule->getServerID(), matchmodel::PLAYER_1);
        EXPECT_EQ(rule->getServeZone(), 1);
        // AWAY gets points 1, 3 and 5 and HOME 2 and 4. At 3-2 the first game is still open, so
        // switching the override off brings player 0 back.
        play(point % 2 ? "H" : "A");
    }
    rule->overloadServe(false);
    EXPECT_EQ(rule->getServerID(), matchmodel::PLAYER_0);
}

TEST_F(Scoring, ServeZoneAndReceiverFollowThePoints)
{
    struct Case
    {
        bool doubles;
        const char* games;
        const char* points;
        int server;
        int receiver;
        int zone;
    };
    // The zone is 1 after an even number of points and 0 after an odd one. In doubles zone 1 is
    // received by player 0 or 1 and zone 0 by player 2 or 3: with player 0 serving, one point
    // moves the receiver from 1 to 3 and the next one back.
    const Case cases[] = {
        {false, "", "", 0, 1, 1},   {false, "", "H", 0, 1, 0}, {false, "H", "", 1, 0, 1},
        {true, "", "", 0, 1, 1},    {true, "", "A", 0, 3, 0},  {true, "", "AH", 0, 1, 1},
        {true, "H", "", 1, 0, 1},   {true, "H", "H", 1, 2, 0}, {true, "HH", "H", 2, 3, 0},
        {true, "HHA", "", 3, 0, 1},
    };
    for (const Case& test : cases)
    {
        start({3, 3, test.doubles, 0});
        winGames(test.games);
        play(test.points);
        // Opens the next game where winGames has just ended one; a game with points in it goes on,
        // as the odd-point cases with zone 0 show.
        startNext();
        const std::string why =
            std::string(test.doubles ? "doubles " : "singles ") + test.games + "/" + test.points;
        EXPECT_EQ(rule->getServerID(), test.server) << why;
        EXPECT_EQ(rule->getServeReceiverID(), test.receiver) << why;
        EXPECT_EQ(rule->getServeZone(), test.zone) << why;
        TearDown();
    }
}

TEST_F(Scoring, RallyCountsHitsAndNamesTheSideThatHitLast)
{
    start();
    winGames("H"); // AWAY serves the second game
    startNext();
    takeEvents();
    EXPECT_EQ(&rule->getSendingSide(), &Side::HOME) << "no hit: the receiver's side";
    EXPECT_TRUE(rule->isServing());
    rule->addRallyCount();
    EXPECT_EQ(takeEvents(), Events{"rally"});
    EXPECT_EQ(&rule->getSendingSide(), &Side::AWAY);
    EXPECT_TRUE(rule->isServing());
    rule->addRallyCount();
    EXPECT_TRUE(takeEvents().empty()) << "one rally event per rally";
    EXPECT_EQ(&rule->getSendingSide(), &Side::HOME);
    // The serve lasts until the second hit: with one hit the ball is still the server's, with two
    // it has been returned.
    EXPECT_FALSE(rule->isServing());
    play("H");
    // The end of the point clears the hits, so the next rally sends its own rally event again.
    EXPECT_EQ(rule->getRallyCount(), 0);
    rule->addRallyCount();
    EXPECT_EQ(takeEvents(), (Events{"score HOME next=1", "rally"}));
}

TEST_F(Scoring, StartingAGameWithoutResetKeepsTheScore)
{
    start();
    play("HHA");
    rule->startNewGame(false);
    EXPECT_EQ(homeText(), "30");
    EXPECT_EQ(awayText(), "15");
    rule->startNewGame(true);
    EXPECT_EQ(homeText(), "0");
    EXPECT_EQ(awayText(), "0");
}

TEST_F(Scoring, ARestoredScoreStartsTheRotationFromTheFirstServer)
{
    // Player 1 is the first server, so a serve worked out from the restored games would show:
    // three games on, it would be player 0's turn. The match start is expected to name player 1.
    start({3, 3, false, 1});
    rule->setScore(Side::HOME, 2);
    rule->setGamePoint(Side::HOME, 2);
    rule->setGamePoint(Side::AWAY, 1);
    rule->setSetPoint(Side::AWAY, 1);
    takeEvents();
    rule->startNewMatch(false);
    EXPECT_EQ(Side::HOME.points, 2);
    EXPECT_EQ(Side::HOME.games, 2);
    EXPECT_EQ(Side::AWAY.sets, 1);
    // The games already on the board were not played in this match, so the statistics start at
    // zero.
    EXPECT_EQ(rule->getStatistics().getTotalGamePoints(), 0);
    EXPECT_EQ(takeEvents(), (Events{"match-start", "set-start", "game-start server=1"}));
}

TEST_F(Scoring, DamagedScoresReadTextsWithinTheTables)
{
    start();
    rule->setScore(Side::HOME, 40);
    // Points far outside a game still give one of the ordinary texts: 40 and 9 read as Win, and -3
    // reads as 0.
    EXPECT_EQ(homeText(), "Win");
    EXPECT_EQ(awayText(), "40");
    rule->setScore(Side::HOME, 9);
    rule->setScore(Side::AWAY, -3);
    EXPECT_EQ(homeText(), "Win");
    EXPECT_EQ(awayText(), "0");
}

TEST_F(Scoring, QueriesOfTheScore)
{
    start();
    winGames("HA");
    play("HHA");
    EXPECT_EQ(rule->getLeadingSide(), &Side::HOME);
    // The lead is the difference in points, 2 - 1, while the games stand level at one each.
    EXPECT_EQ(rule->getLeadingPoint(), 1);
    EXPECT_EQ(rule->getGameCount(), 2);
    EXPECT_EQ(rule->getSetCount(), 0);
    play("A");
    // Level points give no leading side, and 30-30 counts neither as deuce nor as a game point.
    EXPECT_EQ(rule->getLeadingSide(), nullptr);
    EXPECT_FALSE(rule->isGamePoint());
    EXPECT_FALSE(rule->isDeuce()) << "30-30";
    // Even player numbers belong to HOME and odd ones to AWAY, in singles too, where players 2 and
    // 3 do not serve.
    EXPECT_EQ(&rule->getPlayerSide(matchmodel::PLAYER_2), &Side::HOME);
    EXPECT_EQ(&rule->getPlayerSide(matchmodel::PLAYER_3), &Side::AWAY);
    EXPECT_EQ(rule->getPartnerID(matchmodel::PLAYER_3), matchmodel::PLAYER_1);
    EXPECT_TRUE(rule->isUserSide(Side::HOME));
    EXPECT_FALSE(rule->isUserSide(Side::AWAY));
}

TEST(SideByID, OnlyZeroAndOneNameASide)
{
    EXPECT_EQ(&Side::getSideByID(0), &Side::HOME);
    EXPECT_EQ(&Side::getSideByID(1), &Side::AWAY);
    // An id other than 0 or 1 has no side to return, so the lookup ends in an assertion.
    EXPECT_DEATH(Side::getSideByID(2), ": false");
}

} // namespace
