// The account store's behaviour as the web script and matchmaking see it,
// one table of steps run against each back end: SQLite in a data folder and
// a PostgreSQL database of a throwaway cluster (skipped, with the reason,
// where no PostgreSQL is installed). Then the cases that need processes: a
// session hosted through one server and listed through another, and a
// crash amid registrations and amid score uploads.
#include "PgCluster.h"
#include "ServerLoopback.h"
#include "StoreFile.h"
#include "TestSupport.h"
#include "core/OpenStore.h"
#include "core/PostgresStore.h"
#include "core/WebScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

enum class Backend
{
    kSqlite,
    kPostgres,
};

using servertest::replyLine;
using servertest::text;
using servertest::webRequest;

// Each test here runs once per back end. The member database tells them apart: it stays empty for
// SQLite and holds the PostgreSQL database's name otherwise, and both open() and serverOptions()
// go by it. The folder is made in either case, since a server process needs one too.
class StoreBackends : public testing::TestWithParam<Backend>
{
protected:
    // SQLite needs nothing but the folder. For PostgreSQL a missing cluster skips the test here,
    // and googletest then does not run its body, so no test has to cope with a PostgreSQL run
    // whose database is still empty.
    void SetUp() override
    {
        if (GetParam() == Backend::kSqlite)
            return;
        std::string why;
        servertest::PgCluster* cluster = servertest::sharedCluster(why);
        if (cluster == nullptr)
            GTEST_SKIP() << why;
        // For a parameterised test this name ends in a slash and the back end, as in
        // "ACrash.../Postgres". It is cut at the slash below, and the process id is added so that
        // two runs at once on one cluster do not share a database.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        database =
            cluster->newDatabase("t_" + testsupport::testName(name.substr(0, name.find('/'))) +
                                 "_" + std::to_string(::getpid()));
    }
    // The expectation records the store's own error text, and the result is returned as well so
    // that the caller can stop with ASSERT_TRUE: an assertion that fails in here could not end the
    // test itself.
    bool open(server::Stores& stores)
    {
        std::string error;
        const bool opened = server::openStores(folder.path().string(), database, stores, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }
    // The server options that put its store on this back end.
    std::vector<std::string> serverOptions() const
    {
        // Without options a server is left with its data folder, which is how the SQLite runs
        // start theirs.
        return database.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"--database", database};
    }

    testsupport::TempDir folder;
    std::string database;
};

// The returned text becomes the end of the test's name, where googletest takes letters, digits and
// underscores and wants each name to be different.
std::string backendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

} // namespace

TEST_P(StoreBackends, TheStoreKeepsAccountsScoresAndBoards)
{
    enum Action
    {
        kAsk,     // the record to the script, the reply expected
        kLogin,   // as kAsk; the reply's key is kept under the step's name
        kRestart, // the store closed and opened again
        kSecond,  // a second store open beside the first (PostgreSQL only)
    };
    struct Step
    {
        Action action;
        const char* what;
        // Both the record and the reply may hold $ann or $bob, which withKeys() turns into the key
        // that account got at its login. A step using one must therefore come after that login.
        std::string record;
        std::string reply;
    };
    const std::string join = "|e|a@b.org|c|DE|ef|1|";
    // The steps run in this order on one store, so each builds on those before it. With ann at 700
    // and bob at 900, ann's board gives her own place first (2, ann, 700) and then the rows from
    // the top. Once bob's upload of 600 has replaced his 900, ann comes first: an upload counts
    // even when it is lower.
    const Step steps[] = {
        {kAsk, "register", "f|11|i|1|u|ann|p|pw-a" + join, "f|11|r|s|u|ann|"},
        {kAsk, "register another", "f|11|i|1|u|bob|p|pw-b|e|b@b.org|c|FR|ef|0|", "f|11|r|s|u|bob|"},
        {kAsk, "taken name", "f|11|i|1|u|ann|p|other" + join, "f|11|r|e|48|u|ann|"},
        {kLogin, "ann", "f|15|i|1|u|ann|p|pw-a|", ""},
        {kLogin, "bob", "f|15|i|1|u|bob|p|pw-b|", ""},
        {kAsk, "wrong password", "f|15|i|1|u|ann|p|pw-b|", "f|15|r|e|2|"},
        {kAsk, "no such account", "f|15|i|1|u|zed|p|pw|", "f|15|r|e|1|"},
        {kAsk, "score", "f|0|i|1|u|$ann|t|1|s|700|", "f|0|r|s|"},
        {kAsk, "another score", "f|0|i|1|u|$bob|t|1|s|900|", "f|0|r|s|"},
        {kAsk, "unknown key", "f|0|i|1|u|0123|t|1|s|5|", "f|0|r|e|4|"},
        {kAsk, "board", "f|12|i|1|u|$ann|p|10|t|1|", "f|12|r|s|y|2|ann|700|1|bob|900|2|ann|700|"},
        {kAsk, "board around", "f|13|i|1|u|$ann|p|1|t|1|", "f|13|r|s|2|ann|700|"},
        {kRestart, "restart", "", ""},
        {kAsk, "country kept", "f|53|i|1|u|bob|", "f|53|r|s|c|FR|"},
        {kAsk, "password kept", "f|15|i|1|u|ann|p|pw-b|", "f|15|r|e|2|"},
        {kAsk, "board kept", "f|12|i|1|u|$bob|p|1|t|1|", "f|12|r|s|y|1|bob|900|1|bob|900|"},
        {kAsk, "score lowered", "f|0|i|1|u|$bob|t|1|s|600|", "f|0|r|s|"},
        {kSecond, "a second process sees it", "f|13|i|1|u|$ann|p|5|t|1|",
         "f|13|r|s|1|ann|700|2|bob|600|"},
        {kAsk, "taken across", "f|11|i|1|u|bob|p|x" + join, "f|11|r|e|48|u|bob|"},
    };
    // Held by pointer so that the restart step can drop the whole store and put a new one in its
    // place.
    auto stores = std::make_unique<server::Stores>();
    ASSERT_TRUE(open(*stores));
    std::map<std::string, std::string> keys;
    const auto withKeys = [&](std::string text)
    {
        // Each $name is replaced together with its dollar sign, hence the size plus one, and the
        // search repeats until none is left. Before the first login there are no keys and the text
        // comes back unchanged.
        for (const auto& [name, key] : keys)
            for (std::size_t at; (at = text.find("$" + name)) != std::string::npos;)
                text.replace(at, name.size() + 1, key);
        return text;
    };
    const auto ask = [&](server::AccountStore& store, const std::string& record)
    {
        // A new script for every request: whatever one request leaves for the next has to have
        // gone through the store.
        server::WebScript script(store, "/tennis/web");
        return replyLine(script.respond(webRequest(withKeys(record))));
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        switch (step.action)
        {
        case kAsk:
            EXPECT_EQ(ask(*stores->accounts, step.record), withKeys(step.reply));
            break;
        case kLogin:
        {
            // The key is different on every run, so the reply is not compared with the step's,
            // which is left empty. The fixed start is 11 characters long and the reply ends in a
            // bar, so the key is what remains after taking off 12: "f|15|r|s|u|K1|" has 14
            // characters and gives the 2 of K1.
            const std::string reply = ask(*stores->accounts, step.record);
            ASSERT_EQ(reply.substr(0, 11), "f|15|r|s|u|");
            keys[step.what] = reply.substr(11, reply.size() - 12);
            break;
        }
        case kRestart:
            // The assignment destroys the old stores before open() is called on the new ones, so
            // the two never have the data open together and what the later steps find was read
            // back from the back end.
            stores = std::make_unique<server::Stores>();
            ASSERT_TRUE(open(*stores));
            break;
        case kSecond:
        {
            // Skipping the step leaves the order after bob's drop to 600 checked on PostgreSQL
            // alone; the step after it does not depend on this one.
            if (GetParam() == Backend::kSqlite)
                break;
            // Opened while the first is still open, so it must see bob's lowered score without the
            // first being closed.
            server::Stores second;
            ASSERT_TRUE(open(second));
            EXPECT_EQ(ask(*second.accounts, step.record), withKeys(step.reply));
            break;
        }
        }
    }
    // Ann and bob. The two refused registrations under their names added no account.
    EXPECT_EQ(stores->accounts->size(), 2u);
    // Nothing secret is kept as it came.
    if (GetParam() == Backend::kSqlite)
    {
        // The store is still open, so recent writes may be in the write-ahead log and not yet in
        // the main file. Both are searched as raw bytes, which would show a secret in whatever
        // table or free page it lay.
        std::string bytes;
        for (const char* name : {"accounts.db", "accounts.db-wal"})
            bytes += testsupport::readTextFile(folder.path() / name);
        for (const std::string& secret : {std::string("pw-a"), keys["ann"], keys["bob"]})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
        // Exactly read and write for the owner: a bit more for group or others fails the test, and
        // so does one less.
        for (const char* name : {"accounts.db", "accounts.db-wal"})
            EXPECT_EQ(std::filesystem::status(folder.path() / name).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << name;
    }
}

TEST_P(StoreBackends, ASessionIsListedThroughAnotherServerUntilItsHostGoes)
{
    // With SQLite both links go to one process, the only one on its store.
    servertest::ServerProcess first(folder.path().string(), serverOptions());
    std::unique_ptr<servertest::ServerProcess> second;
    // The second server gets a data folder of its own, so the database is the one thing it shares
    // with the first, and a session it lists must have come from there.
    if (GetParam() == Backend::kPostgres)
        second =
            std::make_unique<servertest::ServerProcess>(folder.file("second"), serverOptions());
    servertest::ServerProcess& other = second ? *second : first;
    ASSERT_GT(first.port(), 0) << first.transcript();
    ASSERT_GT(other.matchmakingPort(), 0) << other.transcript();
    // The guest registers and logs in through the other server.
    const std::vector<std::string> keys = {servertest::accountKey(first, "host"),
                                           servertest::accountKey(other, "guest")};
    ASSERT_FALSE(keys[0].empty()) << first.transcript();
    ASSERT_FALSE(keys[1].empty()) << other.transcript();
    // Sends the opening and the login together and expects both answers in order. The 8 bytes are
    // "ss" and "gris" with one byte more for each frame. The checks are expectations because a
    // lambda that returns a value cannot use ASSERT. The link is returned open, and the caller
    // closes it.
    const auto loggedIn = [&](servertest::ServerProcess& server, const std::string& key)
    {
        const int link = servertest::connectFrom("127.0.0.1", server.matchmakingPort());
        servertest::sendAll(link, servertest::establish() +
                                      servertest::frame("gri" + text("1234-" + key)));
        EXPECT_EQ(servertest::receive(link, 8, 2000),
                  servertest::frame("ss") + servertest::frame("gris"));
        return link;
    };
    const int host = loggedIn(first, keys[0]);
    const int guest = loggedIn(other, keys[1]);
    // The same string is sent by the host and looked for in the guest's list, so the session's
    // data must come through unchanged.
    const std::string data = "127.0.0.1|127.0.0.1|5000|5000|5001|DE|0|" + text("rules");
    servertest::sendAll(host, servertest::frame("grc" + text("court") + text(data)));
    ASSERT_EQ(servertest::receive(host, 5, 2000), servertest::frame("grcs"));
    const std::string list = servertest::frame("grl\x0A" + servertest::number(0));
    servertest::sendAll(guest, list);
    const std::string listed =
        std::string("grls") + '\x01' + servertest::number(1) + text("court") + '\x01' + text(data);
    // One byte more than the text, for the frame around it.
    EXPECT_EQ(servertest::receive(guest, listed.size() + 1, 2000), servertest::frame(listed));
    ::close(host);
    // The host's link gone, its session leaves the list.
    // Within a few seconds, however loaded the machine: the host's server
    // hears of the close in its own time.
    std::string reply;
    const auto closed = std::chrono::steady_clock::now();
    // The guest asks again about every 20 milliseconds until the list is empty or 5 seconds have
    // passed; the expectation after the loop then judges the last reply. The zero byte is added as
    // a character because a zero inside a literal would end the string there.
    while (reply != servertest::frame(std::string("grls") + '\x00') &&
           std::chrono::steady_clock::now() - closed < std::chrono::seconds(5))
    {
        servertest::sendAll(guest, list);
        reply = servertest::receive(guest, 6, 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(reply, servertest::frame(std::string("grls") + '\x00'));
    ::close(guest);
}

// Registrations, then score uploads (each account's one upload), on
// several connections at once, the server killed while some are still
// being answered: every one acknowledged is in the store afterwards.
TEST_P(StoreBackends, ACrashAmidWritesLosesNoAcknowledgedOne)
{
    // 8 connections in 6 rounds make 48 writes, numbered 0 to 47, each on an account of its own.
    constexpr int kConnections = 8;
    constexpr int kRounds = 6;
    constexpr int kWrites = kConnections * kRounds;
    // The uploads' accounts and keys, made before the server starts.
    std::vector<std::string> keys;
    {
        // The block closes this store before the server starts, which with SQLite must be the only
        // process on it. The accounts begin without a score, so any score found later came from an
        // upload.
        server::Stores stores;
        ASSERT_TRUE(open(stores));
        for (int i = 0; i < kWrites; ++i)
        {
            const std::string name = "uploader" + std::to_string(i);
            ASSERT_EQ(
                stores.accounts->addAccount({name, server::AccountStore::pbkdf2Hash("pw", 1),
                                             "a@b.org", "DE", 0, server::AccountStore::kNoScore}),
                server::AccountStore::Added::kAdded);
            keys.push_back(stores.accounts->newKey(name));
        }
    }
    // One kind of write, with functions that make the request and the expected reply for write
    // number i. The first letter of its name also decides, after the crash, which accounts are
    // looked up and whether the score is checked.
    struct Write
    {
        const char* what;
        std::function<std::string(int)> record;
        std::function<std::string(int)> acknowledgement;
    };
    // Both kinds run on the same store, so the uploads go to a server started on what the first
    // crash left. Upload i sends 1000 + i, different for each account, so a score that ended up on
    // the wrong account would show.
    const Write writes[] = {
        {"registration",
         [](int i)
         { return "f|11|i|1|u|player" + std::to_string(i) + "|p|pw|e|a@b.org|c|DE|ef|0|"; },
         [](int i) { return "f|11|r|s|u|player" + std::to_string(i) + "|"; }},
        {"upload",
         [&keys](int i)
         {
             return "f|0|i|1|u|" + keys[static_cast<std::size_t>(i)] + "|t|1|s|" +
                    std::to_string(1000 + i) + "|";
         },
         [](int) { return std::string("f|0|r|s|"); }},
    };
    for (const Write& write : writes)
    {
        SCOPED_TRACE(write.what);
        std::vector<int> acknowledged;
        {
            servertest::ServerProcess server(folder.path().string(), serverOptions());
            ASSERT_GT(server.port(), 0) << server.transcript();
            int next = 0;
            for (int round = 0; round < kRounds; ++round)
            {
                // Pairs of a connection and its write's number. All eight requests are sent before
                // a reply is read, so the server has several writes in hand at once. In this block
                // the name hides the fixture's open().
                std::vector<std::pair<int, int>> open;
                for (int i = 0; i < kConnections; ++i, ++next)
                {
                    const int fd = servertest::connectFrom("127.0.0.1", server.port());
                    servertest::sendAll(fd, webRequest(write.record(next)));
                    open.emplace_back(fd, next);
                }
                for (auto& [fd, which] : open)
                {
                    // In the last round the replies to writes 40 and 41 have been read when the
                    // server is killed; 42 to 47 may be answered, half done or not begun.
                    if (round == kRounds - 1 && fd == open[2].first)
                        server.kill();
                    // The largest size there is, so that no length cuts the reply short. A reply
                    // that is missing or broken off does not match and is not counted; such a
                    // write may be in the store or not, and the test accepts either.
                    if (replyLine(servertest::receive(fd, static_cast<std::size_t>(-1), 3000)) ==
                        write.acknowledgement(which))
                        acknowledged.push_back(which);
                    ::close(fd);
                }
            }
        }
        // The five rounds before the kill are answered in full, 5 times 8, so fewer than 40 means
        // that something other than the crash lost replies. It also keeps the loop below from
        // passing on an empty list.
        ASSERT_GE(acknowledged.size(), 40u);
        // Opened by the test itself once the server is gone, and closed at the end of the pass,
        // before the next server starts.
        server::Stores stores;
        ASSERT_TRUE(open(stores));
        for (const int which : acknowledged)
        {
            const std::string name =
                std::string(write.what[0] == 'r' ? "player" : "uploader") + std::to_string(which);
            const server::Lookup account = stores.accounts->find(name);
            ASSERT_TRUE(account.has_value()) << name;
            if (write.what[0] == 'u')
            {
                EXPECT_EQ(account->score, 1000 + which) << name;
            }
        }
    }
}

// Three openings of one folder. The first imports ann and bob, then cid is added to the store and
// dan to the old file; the second finds 3 accounts; the third has cid but not dan.
TEST(SqliteStoreTest, AnOldTextStoreIsImportedOnceAndLeftAlone)
{
    testsupport::TempDir folder;
    const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
    // A line past the longest an account can be is skipped, never held.
    const std::string text = "ann\t" + hash + "\ta@b.org\tDE\t1\t500\n" + "broken line\n" +
                             "eve\t" + std::string(100000, 'x') + "\ta@b.org\tDE\t1\t5\n" +
                             "bob\t" + hash + "\tb@b.org\tFR\t0\t-666666\n";
    {
        // The stream is a temporary, closed at the end of the statement, so the whole text is on
        // disk before the store looks for it.
        std::ofstream(folder.file("accounts.txt")) << text;
    }
    for (int opening = 0; opening < 2; ++opening)
    {
        server::Stores stores;
        std::string error;
        ASSERT_TRUE(server::openStores(folder.path().string(), "", stores, error)) << error;
        // 2 at the first opening, the broken and the overlong line having been passed over without
        // stopping the import, and 3 at the second with cid.
        EXPECT_EQ(stores.accounts->size(), 2u + opening);
        const std::optional<server::Account> ann = stores.accounts->find("ann");
        ASSERT_TRUE(ann.has_value());
        EXPECT_TRUE(stores.accounts->passwordMatches(*ann, "pw"));
        EXPECT_EQ(ann->score, 500);
        // Ranks count from 0, so ann with 500 is first. Bob, whose line ends in -666666, has no
        // place and gets -1.
        EXPECT_EQ(stores.accounts->rankOf(*ann), 0);
        EXPECT_EQ(stores.accounts->rankOf(*stores.accounts->find("bob")), -1);
        // Later changes stay in the database; the old file is not read again.
        if (opening == 0)
        {
            EXPECT_EQ(stores.accounts->add("cid", "pw", "c@b.org", "US", 0),
                      server::AccountStore::Added::kAdded);
            std::ofstream(folder.file("accounts.txt"), std::ios::app)
                << "dan\t" << hash << "\td@b.org\tDE\t0\t1\n";
        }
    }
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), "", stores, error));
    EXPECT_FALSE(stores.accounts->find("dan").has_value());
    EXPECT_FALSE(stores.accounts->find("eve").has_value());
    EXPECT_TRUE(stores.accounts->find("cid").has_value());
}

// The import is one transaction: stopped at any point of it (between its
// accounts, or inside a statement), it leaves the store as it was, and the
// next start imports the whole file.
TEST(SqliteStoreTest, AnImportStoppedPartWayLeavesTheStoreAsItWas)
{
    testsupport::TempDir folder;
    constexpr int kAccounts = 5000;
    {
        const std::string hash = server::AccountStore::pbkdf2Hash("pw", 10);
        std::ofstream file(folder.file("accounts.txt"));
        // As 7 and 1000 have no common factor, the scores go through all of 0 to 999 before
        // repeating, and 5000 accounts give each score five times. The rank at the end of the test
        // rests on this.
        for (int i = 0; i < kAccounts; ++i)
            file << "p" << i << "\t" << hash << "\ta@b.org\tDE\t0\t" << i * 7 % 1000 << "\n";
    }
    // The callback asks for a stop from its first, second or fifth call on. Each pass uses the
    // same folder, so it also starts from whatever the stopped one before it left.
    for (const int asks : {1, 2, 5})
    {
        int asked = 0;
        server::Stores stores;
        std::string error;
        EXPECT_FALSE(server::openStores(folder.path().string(), "", stores, error,
                                        [&] { return ++asked >= asks; }))
            << "stopped at ask " << asks;
        // Shows that the opening got as far as the wanted call and did not fail earlier for
        // another reason. It may be asked again after the stop, so the count can be higher.
        EXPECT_GE(asked, asks);
    }
    // Nothing of the file in the store.
    for (const char* table : {"accounts", "imports", "score_counts"})
        EXPECT_EQ(servertest::rowsIn(folder.file("accounts.db"), table), 0) << table;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), "", stores, error)) << error;
    EXPECT_EQ(stores.accounts->size(), static_cast<std::size_t>(kAccounts));
    // The last line of the file, so the import that was let run went through to the end.
    const server::Lookup last = stores.accounts->find("p" + std::to_string(kAccounts - 1));
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(stores.accounts->passwordMatches(*last, "pw"));
    // p0 has score 0, as have p1000, p2000, p3000 and p4000. The other 4995 are higher, and
    // accounts with equal scores share a rank, so counted from 0 it is 4995.
    EXPECT_EQ(stores.accounts->rankOf(*stores.accounts->find("p0")), kAccounts - 5);
}

TEST(SqliteStoreTest, TheAccountBoundRefusesRegistrations)
{
    testsupport::TempDir folder;
    server::Stores stores;
    std::string error;
    ASSERT_TRUE(server::openStores(folder.path().string(), "", stores, error)) << error;
    stores.accounts->setMostAccounts(2);
    server::WebScript script(*stores.accounts, "/tennis/web");
    // In order: the first two fill the store and the third is refused with 5. The name taken
    // already still gets 48, although the store is full, so the bound does not hide that answer.
    const std::pair<std::string, std::string> cases[] = {
        {"a1", "f|11|r|s|u|a1|"},
        {"a2", "f|11|r|s|u|a2|"},
        {"a3", "f|11|r|e|5|"},
        {"a1", "f|11|r|e|48|u|a1|"},
    };
    for (const auto& [name, reply] : cases)
        EXPECT_EQ(replyLine(script.respond(
                      webRequest("f|11|i|1|u|" + name + "|p|pw|e|a@b.org|c|DE|ef|0|"))),
                  reply)
            << name;
    EXPECT_EQ(stores.accounts->size(), 2u);
}

// A score upload waits on a database elsewhere once: the account's lookup,
// its new score and the turn's commands before them go together, and the
// turn's counts go with its commit. Scores and ranks come out as before,
// and an unknown key changes nothing.
TEST(PostgresStoreTest, AnUploadIsOneRoundTripAndATurnsCommitOneMore)
{
    std::string why;
    servertest::PgCluster* cluster = servertest::sharedCluster(why);
    if (cluster == nullptr)
        GTEST_SKIP() << why;
    const std::string database =
        cluster->newDatabase("t_round_trips_" + std::to_string(::getpid()));
    // Shared, because the test reads the link's count of round trips while the store is using it.
    auto link = std::make_shared<server::PostgresLink>();
    std::string error;
    ASSERT_TRUE(link->open(database, error)) << error;
    server::PostgresStore store(link);
    constexpr int kPlayers = 5;
    std::vector<std::string> keys;
    for (int i = 0; i < kPlayers; ++i)
    {
        const std::string name = "p" + std::to_string(i);
        ASSERT_EQ(store.add(name, "pw", "a@b.org", "DE", 0), server::AccountStore::Added::kAdded);
        keys.push_back(store.newKey(name));
    }
    // Turned on after the registrations, so that each counted turn holds the uploads and nothing
    // else.
    store.useTurns(true);
    // The statements' first uses prepare them, in the same round trips.
    for (int turn = 0; turn < 2; ++turn)
    {
        SCOPED_TRACE(turn);
        const std::size_t before = link->roundTrips();
        for (int i = 0; i < kPlayers; ++i)
        {
            // The lookup returned is the account as it was before this upload: no score in the
            // first turn, and in the second the score i that the first turn gave it. The new
            // scores are then 100 to 104.
            const server::Lookup old =
                store.setScoreOfKey(keys[static_cast<std::size_t>(i)], 100 * turn + i);
            ASSERT_TRUE(old.has_value());
            EXPECT_EQ(old->name, "p" + std::to_string(i));
            EXPECT_EQ(old->score, turn == 0 ? server::AccountStore::kNoScore : i);
        }
        // Five uploads, five round trips: a command to begin the turn sent on its own would make
        // it six already before the commit.
        EXPECT_EQ(link->roundTrips() - before, static_cast<std::size_t>(kPlayers));
        ASSERT_TRUE(store.commitTurn());
        EXPECT_EQ(link->roundTrips() - before, static_cast<std::size_t>(kPlayers) + 1);
    }
    // A lookup can find an account, find none or fail. An unknown key must give the second, and
    // the commit after it must still succeed, so the miss has not spoilt the turn.
    const server::Lookup unknown = store.setScoreOfKey("no such key", 5);
    EXPECT_FALSE(unknown.has_value() || unknown.failed());
    ASSERT_TRUE(store.commitTurn());
    store.useTurns(false);
    // Read back outside any turn. The scores rise with i, so the ranks run the other way: p4 with
    // 104 has rank 0 and p0 with 100 has rank 4.
    for (int i = 0; i < kPlayers; ++i)
    {
        const server::Lookup account = store.find("p" + std::to_string(i));
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(account->score, 100 + i);
        EXPECT_EQ(store.rankOf(*account), kPlayers - 1 - i);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreBackends,
                         testing::Values(Backend::kSqlite, Backend::kPostgres), backendName);
