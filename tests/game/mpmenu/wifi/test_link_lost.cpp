// Two games meet in a Game Room and one of them vanishes: over WiFi the
// joiner freezes (its link falls silent), online the host is killed (its
// links close without its leave). The game left behind says that the
// connection to the other player was lost, in its log and on its screen. A
// WiFi host once found its room waiting again without a word, and an online
// joiner was told that its host had left the Game Room.
#include "TestSupport.h"

#include "OnlineGame.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The survivor is asked to quit once it has spoken; this only stops a hung
// run.
constexpr double kRunLimitSeconds = 200.0;

constexpr const char* kInRoom = "The multiplayer menu enters state 24";
constexpr const char* kHostsRoom = "The multiplayer menu enters state 25";
constexpr const char* kSaysError = "The multiplayer menu says error";
constexpr const char* kLost = "The multiplayer menu says error 2008 (text 173)";

struct Case
{
    const char* transport;
    int target; // 0 the host, 1 the joiner
    int signal;
    const char* survivorsRoom;
};

class LinkLost : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(LinkLost, TheOtherPlayerIsToldTheConnectionWasLost)
{
    const Case& c = GetParam();
    nettest::Interruption cut;
    cut.target = c.target;
    cut.watched = 1;
    cut.line = kInRoom;
    cut.signal = c.signal;
    cut.endLine = kSaysError;
    nettest::GameRun host, joiner;
    const fs::path runs = testsupport::sourceDir() / "tests" / "game" / "mpmenu" / "runs";
    nettest::playTwoGamesOver(runs, std::string(c.transport) + "_link_lost", host, joiner,
                              kRunLimitSeconds, nullptr, &cut);
    const nettest::GameRun& survivor = c.target == 0 ? joiner : host;
    ASSERT_EQ(survivor.status, 0);

    const std::size_t inRoom = survivor.log.find(c.survivorsRoom);
    ASSERT_NE(inRoom, std::string::npos) << survivor.log.substr(0, 4000);
    const std::size_t said = survivor.log.find(kSaysError, inRoom);
    ASSERT_NE(said, std::string::npos) << "nothing said\n" << survivor.log.substr(inRoom, 4000);
    EXPECT_EQ(survivor.log.find(kLost, inRoom), said) << survivor.log.substr(said, 200);

    // The message on the survivor's last frame, white on the menus' backdrop.
    const nettest::Picture& last = survivor.picture;
    ASSERT_EQ(last.rgba.size(), 480u * 320u * 4u);
    constexpr testsupport::Ink kWhite = {255, 255, 255};
    EXPECT_GE(testsupport::labelContrast(last.rgba, 480, 25, 148, 455, 170, kWhite, 45), 4.5f);
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkLost,
                         testing::Values(Case{"wifi", 1, SIGSTOP, kHostsRoom},
                                         Case{"online", 0, SIGKILL, kInRoom}),
                         [](const auto& info) { return std::string(info.param.transport); });
