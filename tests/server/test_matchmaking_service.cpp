// The reference server's matchmaking service without sockets: establish and
// login rules, the session list's layout, withdrawn sessions and the links
// that time out; and replies that a list kept elsewhere gives later.
#include "ServerLoopback.h"
#include "TestSupport.h"
#include "core/Matchmaking.h"
#include "core/SqliteStore.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using server::MatchmakingService;
using servertest::frame;
using servertest::number;
using servertest::text;

namespace
{

// Feeds the matchmaking service in memory: a test opens a link under an id, sends it framed
// requests and compares the exact answer bytes. Each send hands receive the bytes and a time,
// keeps its result in `open` (false once the link is to be dropped) and then takes the pending
// output. A link has to be opened, established and logged in before its session requests succeed.
// HeldListTest reuses the accounts and keys but runs a second service over a list that answers
// only on release, where onAnswer tells that a reply is ready.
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
    // An ASSERT here leaves only this function, so a failed login does not by itself stop the test
    // that called it.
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
    // The two numbers must agree: 5 against 6 is answered with "se" and ends the link, while -9
    // and -9 below give "ss".
    EXPECT_EQ(send(1, frame("sw" + number(5)) + frame("sr" + number(6))), frame("se"));
    EXPECT_FALSE(open);

    service.open(2, 0);
    // The frames may come in any pieces.
    const std::string establish = frame("sw" + number(-9)) + frame("sr" + number(-9));
    // Every byte but the last goes alone and brings no answer, not even the one that completes the
    // first frame; the last byte ends the second frame and brings "ss".
    for (std::size_t i = 0; i + 1 < establish.size(); ++i)
        EXPECT_EQ(send(2, establish.substr(i, 1)), "");
    EXPECT_EQ(send(2, establish.substr(establish.size() - 1)), frame("ss"));
    EXPECT_EQ(send(2, frame("grl\x0A" + number(0))), frame("grlf")) << "not logged in";
    struct Case
    {
        std::string login;
        std::string answer;
    };
    // The key counts only behind a number and a dash: "1234-" passes, while no prefix, "x-" and a
    // bare dash are refused although the key is right. A refusal leaves the link usable, and
    // another account may then log in on it.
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
    // One link hosts one session at a time; the refused request leaves the first as it was.
    EXPECT_EQ(send(1, frame("grc" + text("again") + text(" "))), frame("grcf"));
    EXPECT_EQ(send(2, frame("grc" + text("bob") + text(" "))), frame("grcs"));
    EXPECT_EQ(send(1, frame("gre\x02")), "") << "update-session has no answer";

    // The byte after "grls" counts the sessions in this answer and the number after it those
    // listed in all; then comes each name with its players, and last the data texts in the same
    // order. Ann shows 2 players because of the update above. Asking for one session from index 1
    // gives count 1, total 2 and bob alone.
    const std::string both = std::string("grls") + '\x02' + number(2) + text("ann") + '\x02' +
                             text("bob") + '\x01' + text(annData) + text(" ");
    EXPECT_EQ(send(2, frame("grl\x0A" + number(0))), frame(both));
    EXPECT_EQ(send(2, frame("grl\x01" + number(1))),
              frame(std::string("grls") + '\x01' + number(2) + text("bob") + '\x01' + text(" ")));
    // Past the end the answer is a lone zero count without the total. The zero is appended as a
    // char, since inside a literal it would end the text.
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
    // Ann was last heard at 1000, bob at 0. Silence of exactly the limit is still allowed, 1 ms
    // more reports bob, and 1001 ms more reports both; bob coming up twice shows that expired
    // reports links without dropping them.
    EXPECT_TRUE(service.expired(MatchmakingService::kSilenceMs).empty());
    EXPECT_EQ(service.expired(1 + MatchmakingService::kSilenceMs).size(), 1u);
    EXPECT_EQ(service.expired(1001 + MatchmakingService::kSilenceMs).size(), 2u);

    // A frame begun and never finished.
    send(2, std::string("\x05gr", 3), 2000);
    EXPECT_TRUE(open);
    // This is 1 ms past the frame limit, counted from the partial frame at 2000. Ann, silent since
    // 1000, is not reported, so the frame limit has to stay more than a second below the silence
    // limit.
    const auto stuck = service.expired(2001 + MatchmakingService::kFrameTimeoutMs);
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(stuck[0], 2);

    service.close(1);
    EXPECT_EQ(service.sessionCount(), 0u) << "the host's session goes with its link";
}

namespace
{

// A list whose answers come later, one at a time as the test releases
// them, the way a list kept in a database answers from the loop.
class HeldSessionList : public server::SessionList
{
public:
    void add(int host, const std::string& name, const std::string& data, std::size_t most,
             Done then) override
    {
        // The lambda copies its arguments, because the strings behind the references may be gone
        // by the time of the release.
        held_.push_back([=, this] { memory_.add(host, name, data, most, then); });
    }
    void remove(int host, Done then) override
    {
        held_.push_back([=, this] { memory_.remove(host, then); });
    }
    void setPlayers(int host, int players, Done then) override
    {
        held_.push_back([=, this] { memory_.setPlayers(host, players, then); });
    }
    void start(int host, Done then) override
    {
        held_.push_back([=, this] { memory_.start(host, then); });
    }
    void open(std::size_t first, std::size_t count, Read then) override
    {
        held_.push_back([=, this] { memory_.open(first, count, then); });
    }
    std::size_t size() override { return memory_.size(); }

    std::size_t waiting() const { return held_.size(); }
    // Answers the oldest call.
    void release()
    {
        ASSERT_FALSE(held_.empty());
        // Copied and taken off the queue before it runs: the answer may make the service call the
        // list again at once, and waiting() must then count only that new call.
        const std::function<void()> answer = held_.front();
        held_.pop_front();
        answer();
    }

private:
    server::MemorySessionList memory_;
    std::deque<std::function<void()>> held_;
};

struct HeldListTest : ServiceTest
{
    HeldListTest()
    {
        // Notes which link was answered and whether it stays; the test fetches the bytes itself
        // with takeOutput.
        later.onAnswer = [this](int id, bool stays) { answered.emplace_back(id, stays); };
    }
    std::string sendLater(int id, const std::string& bytes)
    {
        open = later.receive(id, bytes.data(), bytes.size(), 0);
        return later.takeOutput(id);
    }
    void loginLater(int id, const std::string& key)
    {
        later.open(id, 0);
        ASSERT_EQ(sendLater(id, servertest::establish() + frame("gri" + text("1234-" + key))),
                  frame("ss") + frame("gris"));
    }

    HeldSessionList list;
    MatchmakingService later{store, &list};
    std::vector<std::pair<int, bool>> answered;
};

const std::string kData = "1.2.3.4|1.2.3.4|5000|5000|5001|US|0|";

} // namespace

// A request whose answer comes later holds the link's later frames until
// it came: each is then taken in turn, and the replies keep their order.
TEST_F(HeldListTest, RepliesThatComeLaterKeepTheirOrder)
{
    ASSERT_NO_FATAL_FAILURE(loginLater(1, annKey));
    const std::string list = frame("grl\x0A" + number(0));
    EXPECT_EQ(sendLater(1, frame("grc" + text("ann") + text(kData)) + list + frame("gre\x02") +
                               list + frame("grq")),
              "");
    EXPECT_TRUE(open);
    ASSERT_EQ(this->list.waiting(), 1u) << "the frames behind the session's wait";
    const auto listed = [](char players) {
        return frame(std::string("grls") + '\x01' + number(1) + text("ann") + players +
                     text(kData));
    };
    // One entry for each frame sent. The update has no answer bytes, yet its list call is answered
    // like the others, so it takes an empty turn; it stands between two listings, which therefore
    // show 1 player and then 2.
    const std::string replies[] = {frame("grcs"), listed('\x01'), "", listed('\x02'),
                                   frame("grqs")};
    for (const std::string& reply : replies)
    {
        answered.clear();
        ASSERT_EQ(this->list.waiting(), 1u);
        // Answers one call, on which the service hands the next held frame to the list, so one
        // call waits again at the next turn.
        this->list.release();
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0], std::make_pair(1, true));
        EXPECT_EQ(later.takeOutput(1), reply);
    }
    EXPECT_EQ(this->list.waiting(), 0u);
    EXPECT_EQ(later.sessionCount(), 0u);
}

// A link closed while its request waits is told nothing, nor is a later
// link under its id; its session, added after all, still leaves the list.
// A link that keeps sending while it waits is dropped past a bound.
TEST_F(HeldListTest, ALinkGoneOrFloodingWhileItWaits)
{
    ASSERT_NO_FATAL_FAILURE(loginLater(1, annKey));
    EXPECT_EQ(sendLater(1, frame("grc" + text("ann") + text(kData))), "");
    later.close(1);
    ASSERT_NO_FATAL_FAILURE(loginLater(1, bobKey));
    // A loop, since the late add and the removal of its session are separate calls to answer.
    while (list.waiting() > 0)
        list.release();
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(later.takeOutput(1), "");
    EXPECT_EQ(later.sessionCount(), 0u);

    EXPECT_EQ(sendLater(1, frame("grc" + text("bob") + text(kData))), "");
    const std::string request = frame("grl\x0A" + number(0));
    std::string flood;
    // Ends past the bound by at most one request. Bob's add is never released, so none of these
    // frames can be taken meanwhile.
    while (flood.size() <= MatchmakingService::kMostHeldInput)
        flood += request;
    EXPECT_EQ(sendLater(1, flood), "");
    EXPECT_FALSE(open);
}
