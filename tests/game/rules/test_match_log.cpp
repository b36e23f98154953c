/*
 * Plays a match point by point with the match log open on a string stream and compares the lines
 * it writes. The log is a single instance that listens to the rule through the hook queue, so it
 * hears nothing until the queue has been flushed into the working rule. Opening it therefore has
 * to come before the flush, and the flush before the start of the match that is to be recorded.
 * The log writes to the fixture's stream and is closed before the match is torn down.
 */
#include "PointByPointMatch.h"

#include "rules/MatchLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

class PointLog : public rulestest::MatchTest
{
protected:
    void TearDown() override
    {
        // Comes first: the log is closed while the match and the stream it was opened on still
        // exist, and a test that left it open does not pass it on to the next.
        MatchLog::close();
        MatchTest::TearDown();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        // Works on a copy of the text, so the log may go on writing; the newline that ends the
        // last entry does not produce an extra empty line.
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
    std::ostringstream out;
};

TEST_F(PointLog, NothingRunsUntilAnOutputIsGiven)
{
    EXPECT_EQ(MatchLog::getInstance(), nullptr);
    EXPECT_TRUE(matchmodel::mrutil::getHookQueue().empty());
    MatchLog* log = MatchLog::open(out);
    EXPECT_EQ(MatchLog::getInstance(), log);
    // A second open gives back the running log and adds no hook: the queue still holds one, so no
    // event is written twice.
    EXPECT_EQ(MatchLog::open(out), log) << "one log";
    EXPECT_EQ(matchmodel::mrutil::getHookQueue().size(), 1u);
    MatchLog::close();
    EXPECT_EQ(MatchLog::getInstance(), nullptr);
    EXPECT_TRUE(matchmodel::mrutil::getHookQueue().empty());
}

TEST_F(PointLog, OneLinePerScoringEvent)
{
    MatchLog::open(out);
    start({1, 1, false, 1});
    // Hands the log to the rule that start has made. The match is then started again, because its
    // first match-start came before the log was listening.
    matchmodel::mrutil::_internal::flushHookQueue();
    rule->startNewMatch(true);
    // Player 1 serves for AWAY. The score goes to 1-3, and the closing fault leaves the point
    // open, so its line still carries n=4.
    play("AAAHF");
    // The second fault gives the point to the receiver, HOME: two fault lines at n=4, then point
    // n=5 at 2-3.
    play("F");
    // Wins the game for AWAY. A point that ends a game gets a game line instead of a point line
    // but still uses up a number, here n=6.
    play("A");
    // Reaches deuce at 3-3 and takes HOME's advantage back twice before HOME wins 7-5 as n=18. The
    // points keep counting past 40, while the text switches between 40-40 and ADV-40.
    play("HAHAHAHAHAHH");
    // At 1-1 in one-game sets the next game is a tie-break, so the text shows plain numbers, 1-0.
    // The serve passes to player 0 after this first point.
    play("H");
    // The n of a game-start line is the number of points already played, so it repeats the n of
    // the game line before it.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "match-start games-per-set=1 sets-per-match=1 doubles=0 first-server=1",
                           "game-start n=0 server=1 receiver=0 tiebreak=0",
                           "point n=1 won=AWAY points=0-1 games=0-0 sets=0-0 text=0-15 "
                           "next-server=1 zone=0 change-ends=0",
                           "point n=2 won=AWAY points=0-2 games=0-0 sets=0-0 text=0-30 "
                           "next-server=1 zone=1 change-ends=0",
                           "point n=3 won=AWAY points=0-3 games=0-0 sets=0-0 text=0-40 "
                           "next-server=1 zone=0 change-ends=0",
                           "point n=4 won=HOME points=1-3 games=0-0 sets=0-0 text=15-40 "
                           "next-server=1 zone=1 change-ends=0",
                           "fault n=4 side=AWAY count=1",
                           "fault n=4 side=AWAY count=2",
                           "point n=5 won=HOME points=2-3 games=0-0 sets=0-0 text=30-40 "
                           "next-server=1 zone=0 change-ends=0",
                           "game n=6 won=AWAY games=0-1 sets=0-0",
                           "game-start n=6 server=0 receiver=1 tiebreak=0",
                           "point n=7 won=HOME points=1-0 games=0-1 sets=0-0 text=15-0 "
                           "next-server=0 zone=0 change-ends=0",
                           "point n=8 won=AWAY points=1-1 games=0-1 sets=0-0 text=15-15 "
                           "next-server=0 zone=1 change-ends=0",
                           "point n=9 won=HOME points=2-1 games=0-1 sets=0-0 text=30-15 "
                           "next-server=0 zone=0 change-ends=0",
                           "point n=10 won=AWAY points=2-2 games=0-1 sets=0-0 text=30-30 "
                           "next-server=0 zone=1 change-ends=0",
                           "point n=11 won=HOME points=3-2 games=0-1 sets=0-0 text=40-30 "
                           "next-server=0 zone=0 change-ends=0",
                           "point n=12 won=AWAY points=3-3 games=0-1 sets=0-0 text=40-40 "
                           "next-server=0 zone=1 change-ends=0",
                           "point n=13 won=HOME points=4-3 games=0-1 sets=0-0 text=ADV-40 "
                           "next-server=0 zone=0 change-ends=0",
                           "point n=14 won=AWAY points=4-4 games=0-1 sets=0-0 text=40-40 "
                           "next-server=0 zone=1 change-ends=0",
                           "point n=15 won=HOME points=5-4 games=0-1 sets=0-0 text=ADV-40 "
                           "next-server=0 zone=0 change-ends=0",
                           "point n=16 won=AWAY points=5-5 games=0-1 sets=0-0 text=40-40 "
                           "next-server=0 zone=1 change-ends=0",
                           "point n=17 won=HOME points=6-5 games=0-1 sets=0-0 text=ADV-40 "
                           "next-server=0 zone=0 change-ends=0",
                           "game n=18 won=HOME games=1-1 sets=0-0",
                           "game-start n=18 server=1 receiver=0 tiebreak=1",
                           "point n=19 won=HOME points=1-0 games=1-1 sets=0-0 text=1-0 "
                           "next-server=0 zone=0 change-ends=0",
                       }));
}

} // namespace
