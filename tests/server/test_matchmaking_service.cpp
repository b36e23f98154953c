// The reference server's matchmaking service without sockets: establish and
// login rules, the session list's layout, withdrawn sessions and the links
// that time out.
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/Matchmaking.h"
#include "core/SqliteStore.h"

#include <gtest/gtest.h>

#include <string>

using server::MatchmakingService;
using servertest::frame;
using servertest::number;
using servertest::text;

namespace
{

struct ServiceTest : ::testing::Test
{
    ServiceTest()
    {
        std::string error;
        EXPECT_TRUE(store.open(folder.path().string(), error)) << error;
        for (const char* name : {"ann", "bob"})
            store.add(name, "pw", "p@example.org", "US", 0);
        annKey = store.newKey("ann");
        bobKey = store.newKey("bob");
    }
    // Feeds the frames; the answer bytes.
    std::string send(int id, const std::string& bytes, long long now = 0)
    {
        open = service.receive(id, bytes.data(), bytes.size(), now);
        return service.takeOutput(id);
    }
    void login(int id, const std::string& key)
    {
        service.open(id, 0);
        ASSERT_EQ(send(id, frame("sw" + number(7)) + frame("sr" + number(7))), frame("ss"));
        ASSERT_EQ(send(id, frame("gri" + text("1234-" + key))), frame("gris"));
    }

    testsupport::TempDir folder;
    server::SqliteStore store;
    MatchmakingService service{store};
    std::string annKey;
    std::string bobKey;
    bool open = true;
};

} // namespace

TEST_F(ServiceTest, EstablishAndLoginRules)
{
    service.open(1, 0);
    EXPECT_EQ(send(1, frame("gri" + text("1234-" + annKey))), "") << "not established yet";
    EXPECT_EQ(send(1, frame("sw" + number(5)) + frame("sr" + number(6))), frame("se"));
    EXPECT_FALSE(open);

    service.open(2, 0);
    // The frames may come in any pieces.
    const std::string establish = frame("sw" + number(-9)) + frame("sr" + number(-9));
    for (std::size_t i = 0; i + 1 < establish.size(); ++i)
        EXPECT_EQ(send(2, establish.substr(i, 1)), "");
    EXPECT_EQ(send(2, establish.substr(establish.size() - 1)), frame("ss"));
    EXPECT_EQ(send(2, frame("grl\x0A" + number(0))), frame("grlf")) << "not logged in";
    struct Case
    {
        std::string login;
        std::string answer;
    };
    const Case cases[] = {
        {"1234-" + annKey, "gris"}, {"1234-nope", "grif"},  {annKey, "grif"},
        {"x-" + annKey, "grif"},    {"-" + annKey, "grif"}, {"1234-" + bobKey, "gris"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(2, frame("gri" + text(c.login))), frame(c.answer)) << c.login;
    EXPECT_EQ(send(2, frame("ga")), "");
    EXPECT_EQ(send(2, frame("sx")), frame("sx"));
    EXPECT_FALSE(open);
}

TEST_F(ServiceTest, SessionListLayoutAndWithdrawals)
{
    login(1, annKey);
    login(2, bobKey);
    const std::string annData = "1.2.3.4|1.2.3.4|5000|5000|5001|US|0|" + text("rules");
    EXPECT_EQ(send(1, frame("grc" + text("ann") + text(annData))), frame("grcs"));
    EXPECT_EQ(send(1, frame("grc" + text("again") + text(" "))), frame("grcf"));
    EXPECT_EQ(send(2, frame("grc" + text("bob") + text(" "))), frame("grcs"));
    EXPECT_EQ(send(1, frame("gre\x02")), "") << "update-session has no answer";

    const std::string both = std::string("grls") + '\x02' + number(2) + text("ann") + '\x02' +
                             text("bob") + '\x01' + text(annData) + text(" ");
    EXPECT_EQ(send(2, frame("grl\x0A" + number(0))), frame(both));
    EXPECT_EQ(send(2, frame("grl\x01" + number(1))),
              frame(std::string("grls") + '\x01' + number(2) + text("bob") + '\x01' + text(" ")));
    EXPECT_EQ(send(2, frame("grl\x0A" + number(5))), frame(std::string("grls") + '\x00'));

    // A started session is no longer listed; finishing withdraws it.
    EXPECT_EQ(send(1, frame("grs")), frame("grss"));
    EXPECT_EQ(send(2, frame("grl\x0A" + number(0))),
              frame(std::string("grls") + '\x01' + number(1) + text("bob") + '\x01' + text(" ")));
    EXPECT_EQ(send(1, frame("grf")), frame("grfs"));
    EXPECT_EQ(service.sessionCount(), 1u);
    EXPECT_EQ(send(1, frame("grq")), frame("grqf")) << "nothing left to leave";
    EXPECT_EQ(send(2, frame("grq")), frame("grqs"));
    EXPECT_EQ(service.sessionCount(), 0u);
}

TEST_F(ServiceTest, SilentStuckAndClosedLinks)
{
    login(1, annKey);
    login(2, bobKey);
    send(1, frame("grc" + text("ann") + text(" ")), 1000);
    EXPECT_TRUE(service.expired(MatchmakingService::kSilenceMs).empty());
    EXPECT_EQ(service.expired(1 + MatchmakingService::kSilenceMs).size(), 1u);
    EXPECT_EQ(service.expired(1001 + MatchmakingService::kSilenceMs).size(), 2u);

    // A frame begun and never finished.
    send(2, std::string("\x05gr", 3), 2000);
    EXPECT_TRUE(open);
    const auto stuck = service.expired(2001 + MatchmakingService::kFrameTimeoutMs);
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(stuck[0], 2);

    service.close(1);
    EXPECT_EQ(service.sessionCount(), 0u) << "the host's session goes with its link";
}
