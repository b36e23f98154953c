// Two games play a match that one of them pauses, over WiFi and online
// through the reference server: the host is minimized for longer than the
// link's time-out, comes back and resumes from its pause menu, and later
// pauses with its pause key. The joiner's pause menu says each time that its
// opponent paused, neither device loses the other, and the match goes on for
// both after the first pause.
#include "TestSupport.h"
#include "TextContrast.h"

#include "OnlineGame.h"
#include "TwoGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Both scripts end by themselves; this only stops a hung game.
constexpr double kRunLimitSeconds = 240.0;

// What each game logs of the pause and of a match that ends without its peer.
constexpr const char* kPeerPaused = "The opponent paused the match";
constexpr const char* kPeerResumed = "recv not paused";
constexpr const char* kResumed = "send not paused";
constexpr const char* kPaused = "send paused";
constexpr const char* kPeerGone = "The other player is gone";
constexpr const char* kTimedOut = "timed out";

// Where the pause menu opened by the peer writes its words: under its one
// button, on the board.
constexpr int kWordsX0 = 110, kWordsY0 = 180, kWordsX1 = 370, kWordsY1 = 230;

std::size_t occurrences(const std::string& log, const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// The log's last lines of the pause and of the peer, for a failure's
// message: the whole log is mostly the ball's, and a report may keep only
// the message's start and end.
std::string pauseStory(const std::string& log)
{
    constexpr std::size_t kLastLines = 24;
    std::vector<std::string> story;
    for (std::size_t at = 0; at < log.size();)
    {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(at, end - at);
        for (const char* mark :
             {"paused", "active", "opponent", "gone", "timed out", "Sound played"})
            if (line.find(mark) != std::string::npos)
            {
                story.push_back(line);
                break;
            }
        at = end + 1;
    }
    std::string told;
    for (std::size_t k = story.size() > kLastLines ? story.size() - kLastLines : 0;
         k < story.size(); ++k)
        told += story[k] + "\n";
    return told;
}

// A ball in play, struck at least once, after the log's position `from`
// and before `to`.
bool playedBetween(const std::vector<nettest::BallSample>& ball, std::size_t from, std::size_t to)
{
    return std::any_of(ball.begin(), ball.end(),
                       [&](const nettest::BallSample& s)
                       { return s.at > from && s.at < to && s.live && s.rally >= 1; });
}

// One run of the scripts STEM_host.txt and STEM_joiner.txt.
void playPausedMatch(const std::string& stem, nettest::GameRun& host, nettest::GameRun& joiner)
{
    const fs::path runs = testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs";
    nettest::playTwoGamesOver(runs, stem, host, joiner, kRunLimitSeconds);
}

class MatchPause : public testing::TestWithParam<const char*>
{
};

} // namespace

// One run for all checks: two games for two minutes and more.
TEST_P(MatchPause, TheOpponentWaitsWithWordsAndTheMatchGoesOnForBoth)
{
    nettest::GameRun hostRun, joinerRun;
    playPausedMatch(GetParam(), hostRun, joinerRun);
    const nettest::GameRun* host = &hostRun;
    const nettest::GameRun* joiner = &joinerRun;
    const std::string story =
        "host:\n" + pauseStory(host->log) + "joiner:\n" + pauseStory(joiner->log);
    ASSERT_EQ(host->status, 0) << story;
    ASSERT_EQ(joiner->status, 0) << story;
    const std::vector<nettest::BallSample> hostBall = nettest::ballSamples(host->log);
    const std::vector<nettest::BallSample> joinerBall = nettest::ballSamples(joiner->log);
    ASSERT_TRUE(playedBetween(hostBall, 0, host->log.find(kPaused))) << "no play before the pause";

    // Minimized, then paused by its key: the joiner's pause menu opens for
    // each, and the host's own menu resumes both after the first.
    EXPECT_EQ(occurrences(joiner->log, kPeerPaused), 2u) << story;
    const std::size_t hostBack = host->log.find(kResumed);
    const std::size_t joinerBack = joiner->log.find(kPeerResumed);
    ASSERT_NE(hostBack, std::string::npos) << "the host never resumed";
    ASSERT_NE(joinerBack, std::string::npos) << "the joiner never heard the host resume";
    const std::size_t hostLastPause = host->log.rfind(kPaused);
    const std::size_t joinerLastPause = joiner->log.rfind(kPeerPaused);
    ASSERT_GT(hostLastPause, hostBack) << story;
    ASSERT_GT(joinerLastPause, joinerBack) << story;
    EXPECT_TRUE(playedBetween(hostBall, hostBack, hostLastPause)) << "no play after the resume";
    EXPECT_TRUE(playedBetween(joinerBall, joinerBack, joinerLastPause))
        << "no play after the resume on the joiner";

    // Neither lost the other while the host was away; the host may lose
    // its peer only once the joiner's run has ended, after the last pause.
    EXPECT_EQ(joiner->log.find(kPeerGone), std::string::npos);
    EXPECT_EQ(joiner->log.find(kTimedOut), std::string::npos);
    EXPECT_EQ(host->log.find(kTimedOut), std::string::npos);
    EXPECT_GT(host->log.find(kPeerGone), hostLastPause);

    // The joiner's last frame: its pause menu says why the match waits.
    ASSERT_EQ(joiner->picture.rgba.size(), 480u * 320u * 4u);
    EXPECT_GT(testsupport::textContrast(joiner->picture.rgba, 480, kWordsX0, kWordsY0, kWordsX1,
                                        kWordsY1),
              3.0f)
        << "no words under the pause menu's button";
}

INSTANTIATE_TEST_SUITE_P(Transports, MatchPause, testing::Values("wifi_pause", "online_pause"),
                         [](const auto& info)
                         {
                             const std::string stem = info.param;
                             return stem.substr(0, stem.find('_'));
                         });
