// Two games meet in a Game Room, over WiFi and online through the reference
// server, and the host is minimized there for 25 s, longer than every
// silence limit of the room's link and of the matchmaking link. While it is
// away the joiner stays in the room; back, the host starts the match and
// both play it. A host that pumped its links only in a match once lost its
// joiner after 15 to 20 s, the joiner was told that the host had left, and
// the host, coming back, that the online service could not be reached.
#include "TestSupport.h"

#include "OnlineGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Both scripts end by themselves; this only stops a hung game.
constexpr double kRunLimitSeconds = 240.0;

constexpr const char* kAway = "The application resigns active";
constexpr const char* kBack = "The application is active again";
constexpr const char* kInRoom = "The multiplayer menu enters state 24";
constexpr const char* kHostsRoom = "The multiplayer menu enters state 25";
constexpr const char* kEntersState = "The multiplayer menu enters state ";
constexpr const char* kStartsMatch = "The multiplayer menu enters state 21";
constexpr const char* kSaysError = "The multiplayer menu says error";
constexpr const char* kTimedOut = "timed out";
constexpr const char* kPlaying = "Network ball: ";

class RoomAway : public testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(RoomAway, TheJoinerStaysAndBothStartTheMatchAfter)
{
    nettest::GameRun host, joiner;
    std::string server;
    const fs::path runs = testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs";
    nettest::playTwoGamesOver(runs, std::string(GetParam()) + "_room_away", host, joiner,
                              kRunLimitSeconds, &server);
    // The server never ended the host's session for its silence.
    EXPECT_EQ(server.find("ended: its host's link closed"), std::string::npos) << server;
    ASSERT_EQ(host.status, 0);
    ASSERT_EQ(joiner.status, 0);

    const std::size_t hosting = host.log.find(kHostsRoom);
    const std::size_t away = host.log.find(kAway, hosting);
    const std::size_t back = host.log.find(kBack, away);
    ASSERT_NE(hosting, std::string::npos) << host.log.substr(0, 4000);
    ASSERT_NE(away, std::string::npos) << "the host was never minimized in its Game Room";
    ASSERT_NE(back, std::string::npos);
    // Back in its room, the host's next screen is the match's start.
    EXPECT_EQ(host.log.find(kEntersState, hosting + 1), host.log.find(kStartsMatch, hosting))
        << host.log.substr(hosting, 4000);
    EXPECT_GT(host.log.find(kStartsMatch, back), back);
    EXPECT_NE(host.log.find(kPlaying, back), std::string::npos) << "the host never played";

    const std::size_t inRoom = joiner.log.find(kInRoom);
    ASSERT_NE(inRoom, std::string::npos) << joiner.log.substr(0, 4000);
    // The joiner never left the room before the match: no other screen, no
    // error, no lost link.
    EXPECT_EQ(joiner.log.find(kEntersState, inRoom + 1), std::string::npos)
        << joiner.log.substr(inRoom, 4000);
    EXPECT_NE(joiner.log.find(kPlaying, inRoom), std::string::npos) << "the joiner never played";
    for (const nettest::GameRun* run : {&host, &joiner})
    {
        EXPECT_EQ(run->log.find(kSaysError), std::string::npos);
        EXPECT_EQ(run->log.find(kTimedOut), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, RoomAway, testing::Values("wifi", "online"),
                         [](const auto& info) { return std::string(info.param); });
