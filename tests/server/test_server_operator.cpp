// What the server's operator sees: a line for each session hosted, joined
// and ended and for each refused registration (never with a password), a
// second copy on ports in use that leaves nothing behind, a warning for a
// missing catalogue, a reader of the output that falls behind without
// holding the server, and a README synopsis that lists what --help lists.
#include "LongOptions.h"
#include "ServerBursts.h"
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using servertest::ServerProcess;

namespace
{

namespace fs = std::filesystem;

std::string serverProgram()
{
    return (testsupport::binDir() / "tennis-server").string();
}

// A logged-in matchmaking link of `name`: its descriptor, -1 on failure.
int loggedInLink(ServerProcess& server, const std::string& name)
{
    const std::string key = servertest::accountKey(server, name);
    const int link = servertest::connectFrom("127.0.0.1", server.matchmakingPort());
    if (key.empty() || link < 0)
        return -1;
    servertest::sendAll(link, servertest::establish() +
                                  servertest::frame("gri" + servertest::text("1-" + key)));
    if (servertest::receive(link, 8, 60000) != servertest::frame("ss") + servertest::frame("gris"))
    {
        ::close(link);
        return -1;
    }
    return link;
}

} // namespace

TEST(ServerOperator, ASecondCopyOnPortsInUseLeavesNothingBehind)
{
    testsupport::TempDir folder;
    ServerProcess first(folder.file("first"));
    ASSERT_GT(first.port(), 0) << first.transcript();
    struct Case
    {
        const char* what;
        std::string http;
        std::string matchmaking;
    };
    const Case cases[] = {
        {"the web port", "127.0.0.1:" + std::to_string(first.port()), "127.0.0.1:0"},
        {"the matchmaking port", "127.0.0.1:0",
         "127.0.0.1:" + std::to_string(first.matchmakingPort())},
    };
    for (const Case& c : cases)
    {
        const std::string data = folder.file("second");
        const std::string log = folder.file("second.log");
        EXPECT_EQ(testsupport::runCommand(serverProgram() + " --http " + c.http +
                                          " --matchmaking " + c.matchmaking + " --data " + data +
                                          " --catalogue " + folder.file("cat") + " > " + log +
                                          " 2>&1"),
                  1)
            << c.what;
        EXPECT_FALSE(fs::exists(data)) << c.what << ": " << testsupport::readTextFile(log);
        EXPECT_NE(testsupport::readTextFile(log).find("cannot listen"), std::string::npos)
            << c.what;
    }
    EXPECT_EQ(first.stop(), 0) << first.transcript();
}

TEST(ServerOperator, TheLogSaysWhatHappensToSessionsAndRegistrations)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    const std::string password = "Sesame-77";
    struct Registration
    {
        std::string record;
        const char* line;
    };
    const Registration refused[] = {
        {"f|11|i|1|u|ann|p|" + password + "|e|not-an-address|c|DE|ef|0|",
         "registration of ann refused: the e-mail address is not valid"},
        {"f|11|i|1|u|" + std::string(50, 'n') + "|p|" + password + "|e|a@b.org|c|DE|ef|0|",
         "registration refused: the name is empty, too long or not printable"},
        {"f|11|i|1|u|ann|e|a@b.org|c|DE|ef|0|",
         "registration of ann refused: no password, or a password too long"},
        {"f|11|i|1|u|ann|p|" + password + "|c|DE|ef|0|",
         "registration refused: a field is missing"},
    };
    for (const Registration& r : refused)
        servertest::httpExchange("127.0.0.1", server.port(), servertest::webRequest(r.record));
    const int host = loggedInLink(server, "hostess");
    const int other = loggedInLink(server, "rover");
    ASSERT_GE(host, 0) << server.transcript();
    ASSERT_GE(other, 0) << server.transcript();
    // The same name again: refused as taken.
    servertest::httpExchange(
        "127.0.0.1", server.port(),
        servertest::webRequest("f|11|i|1|u|rover|p|" + password + "|e|a@b.org|c|DE|ef|0|"));
    using servertest::frame;
    using servertest::text;
    ASSERT_TRUE(servertest::sendAll(host, frame("grc" + text("Centre Court") + text("10.0.0.5"))));
    EXPECT_EQ(servertest::receive(host, 5, 2000), frame("grcs"));
    ASSERT_TRUE(servertest::sendAll(host, frame(std::string("gre\x02", 4)) + frame("grf")));
    EXPECT_EQ(servertest::receive(host, 5, 2000), frame("grfs"));
    ASSERT_TRUE(servertest::sendAll(other, frame("grc" + text("Court\n2") + text("10.0.0.6"))));
    EXPECT_EQ(servertest::receive(other, 5, 2000), frame("grcs"));
    ::close(other);
    ::close(host);
    // The closed link's session ends once the server has seen the close.
    ASSERT_EQ(
        servertest::replyLine(servertest::httpExchange("127.0.0.1", server.port(),
                                                       servertest::webRequest("f|53|i|1|u|rover|")))
            .substr(0, 9),
        "f|53|r|s|");
    // Its line is the event, however long a busy machine takes to it.
    EXPECT_TRUE(testsupport::waitUntil(
        [&]
        {
            return server.transcript().find("session of rover ended: its host's link closed\n") !=
                   std::string::npos;
        }));
    EXPECT_EQ(server.stop(), 0);
    const std::string log = server.transcript();
    const char* lines[] = {
        "session \"Centre Court\" hosted by hostess",
        "a player joined the session of hostess (2 players)",
        "session of hostess ended: finished",
        "session \"Court?2\" hosted by rover",
        "session of rover ended: its host's link closed",
        "registration of rover refused: the name is taken",
    };
    for (const char* line : lines)
        EXPECT_NE(log.find(std::string("tennis-server: ") + line + "\n"), std::string::npos)
            << line << "\n"
            << log;
    for (const Registration& r : refused)
        EXPECT_NE(log.find(std::string("tennis-server: ") + r.line + "\n"), std::string::npos)
            << r.line << "\n"
            << log;
    EXPECT_EQ(log.find(password), std::string::npos) << "a password in the log";
}

// Its output a pipe read at a byte a second: the log lines of 5,000
// requests fill it many times over, and the server still answers at once.
TEST(ServerOperator, AnUnreadOutputNeverStopsTheServerAndItsDropsAreCounted)
{
    testsupport::TempDir folder;
    ServerProcess server(folder.path().string());
    ASSERT_GT(server.port(), 0) << server.transcript();
    EXPECT_EQ(servertest::unknownLoginsWithOutputUnread(server, 5000), 5000);
    const long long slowestUs = servertest::slowestBoardRead(server.port(), 20);
    EXPECT_GE(slowestUs, 0) << "a leaderboard read went unanswered";
    // A few milliseconds where nothing waits; far less than a stalled
    // server's time-out even in a sanitizer build.
    EXPECT_LT(slowestUs, 250000);
    std::printf("leaderboard reads with the output unread: slowest %lld us\n", slowestUs);
    // The reader catches up and hears how much it missed.
    testsupport::waitUntil(
        [&] { return server.transcript().find("log lines dropped") != std::string::npos; }, 60000,
        20);
    EXPECT_NE(server.transcript().find("log lines dropped: the output was not read in time\n"),
              std::string::npos)
        << server.transcript().substr(server.transcript().size() - 500);
    EXPECT_EQ(server.stop(), 0);
}

TEST(ServerOperator, AMissingCatalogueIsAWarningAtStart)
{
    testsupport::TempDir folder;
    const std::string warning = "warning: no catalogue folder";
    ServerProcess missing(folder.file("a"), {"--catalogue", folder.file("nowhere")});
    ASSERT_GT(missing.port(), 0) << missing.transcript();
    fs::create_directories(folder.path() / "cat");
    ServerProcess present(folder.file("b"), {"--catalogue", folder.file("cat")});
    ASSERT_GT(present.port(), 0) << present.transcript();
    EXPECT_EQ(missing.stop(), 0);
    EXPECT_EQ(present.stop(), 0);
    EXPECT_NE(missing.transcript().find(warning + " " + folder.file("nowhere")), std::string::npos)
        << missing.transcript();
    EXPECT_EQ(present.transcript().find(warning), std::string::npos) << present.transcript();
}

// A new option is documented in both, or fails here.
TEST(ServerOperator, HelpListsTheOptionsOfTheReadmeSynopsis)
{
    testsupport::TempDir folder;
    const std::string out = folder.file("help.txt");
    ASSERT_EQ(testsupport::runCommand(serverProgram() + " --help > " + out), 0);
    const std::string readme =
        testsupport::readTextFile((testsupport::sourceDir() / "README.md").string());
    const std::size_t section = readme.find("## The reference server");
    ASSERT_NE(section, std::string::npos);
    const std::size_t open = readme.find("```\nbuild/bin/tennis-server", section);
    const std::size_t close = readme.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::set<std::string> documented =
        testsupport::longOptionsIn(readme.substr(open, close - open));
    const std::set<std::string> listed = testsupport::longOptionsIn(testsupport::readTextFile(out));
    EXPECT_GT(listed.size(), 8u);
    EXPECT_EQ(listed, documented);
}
