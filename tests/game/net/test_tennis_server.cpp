// The online client against the reference server, started on a free
// loopback port: accounts, login, country, scores and both boards.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/Varlink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

using onlinetest::ClientFolders;
using onlinetest::pollOutcome;
using onlinetest::ServerProcess;

namespace
{

// Each test gets an empty temporary store and a server process of its own running on it. Clients
// are then pointed at that server's port; a request is sent through one method and its numeric
// outcome is polled from the matching handler, with 0 for success. The tests also read the store's
// files and the server's transcript directly, to see what was kept and what was printed.
struct ServerFixture : ::testing::Test
{
    ServerFixture() : server(store.path().string()), folders(server.port()) {}
    // The order of these three matters: the server is built from the store's path and the folders
    // from the server's port. They are destroyed in reverse, so the directory goes last.
    testsupport::TempDir store;
    ServerProcess server;
    ClientFolders folders;
};

// A new client for each registration, so nothing one attempt leaves in the object reaches the
// next.
int registerAccount(const char* name, const char* password, const char* country,
                    const char* email = "p@example.org")
{
    Varlink client;
    client.sendRegister(name, password, country, email, 1);
    return pollOutcome(client, &Varlink::handleRegister);
}

} // namespace

TEST_F(ServerFixture, AccountsLoginCountryScoresAndBoards)
{
    ASSERT_GT(server.port(), 0) << server.transcript();
    EXPECT_EQ(registerAccount("ann", "pw-ann", "DE"), 0);
    EXPECT_EQ(registerAccount("bob", "pw-bob", "FR"), 0);
    // A taken name gives 48, even with another password and country.
    EXPECT_EQ(registerAccount("ann", "other", "SE"), 48);
    EXPECT_EQ(registerAccount("cy", "pw", "IT", "not-an-address"), 55);
    EXPECT_EQ(registerAccount("cy", "", "IT"), 47);

    {
        Varlink client;
        // One client makes both attempts, and the outcomes tell the cases apart: 2 for a wrong
        // password, 1 for an unknown name.
        client.sendLogin("ann", "wrong");
        EXPECT_EQ(pollOutcome(client, &Varlink::handleLogin), 2);
        client.sendLogin("nobody", "pw");
        EXPECT_EQ(pollOutcome(client, &Varlink::handleLogin), 1);
    }

    // Bob logs in on a device without a profile: the country request follows.
    Varlink bob;
    bob.sendLogin("bob", "pw-bob");
    ASSERT_EQ(pollOutcome(bob, &Varlink::handleLogin), 0);
    EXPECT_STREQ(bob.GetCountry(), "FR");
    EXPECT_EQ(std::string(bob.GetAccountKey()).size(), 32u);
    bob.sendHighscore(800, 1, 1);
    EXPECT_EQ(pollOutcome(bob, &Varlink::handleHighscore), 0);

    // Every login gives a fresh key; an older one no longer counts.
    Varlink annBefore;
    annBefore.sendLogin("ann", "pw-ann");
    ASSERT_EQ(pollOutcome(annBefore, &Varlink::handleLogin), 0);
    // Kept as a copy, both for the comparison below and for the search through the store at the
    // end.
    const std::string firstKey = annBefore.GetAccountKey();
    Varlink ann;
    ann.sendLogin("ann", "pw-ann");
    ASSERT_EQ(pollOutcome(ann, &Varlink::handleLogin), 0);
    EXPECT_NE(std::string(ann.GetAccountKey()), firstKey);
    annBefore.sendHighscore(10, 1, 1);
    EXPECT_EQ(pollOutcome(annBefore, &Varlink::handleHighscore), 4);
    ann.sendHighscore(900, 1, 1);
    EXPECT_EQ(pollOutcome(ann, &Varlink::handleHighscore), 0);

    bob.sendRankGet(1, 10, 1, 0);
    ASSERT_EQ(pollOutcome(bob, &Varlink::handleRankGet), 0);
    ASSERT_EQ(bob.getLeaderboardSize(), 2);
    // Entries count from 0 but positions from 1: ann's 900 is entry 0, bob's 800 is entry 1 at
    // position 2.
    EXPECT_STREQ(bob.getLeaderboardEntryPlayerName(0), "ann");
    EXPECT_EQ(bob.getLeaderboardEntryPlayerScore(0), 900);
    EXPECT_EQ(bob.getLeaderboardEntryPlayerPosition(1), 2);
    EXPECT_EQ(bob.getCurrentPlayerLeaderboardScore(), 800);

    bob.sendRankGetAroundPlayer(1, 5, 1, 0);
    ASSERT_EQ(pollOutcome(bob, &Varlink::handleRankGetAroundPlayer), 0);
    ASSERT_EQ(bob.getLeaderboardSize(), 2);
    EXPECT_STREQ(bob.getLeaderboardEntryPlayerName(1), "bob");

    // The store's database and its journal, as bytes.
    std::string text;
    // The server is still running, so recent writes may be only in the write-ahead journal; both
    // files are read.
    for (const char* name : {"accounts.db", "accounts.db-wal"})
    {
        std::ifstream in(store.file(name), std::ios::binary);
        text.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Finding the hash's prefix shows that account data was really read; without it the searches
    // below would also succeed on empty text.
    EXPECT_NE(text.find("$argon2id$v=19$"), std::string::npos);
    for (const char* secret : {"pw-ann", "pw-bob", firstKey.c_str()})
    {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        EXPECT_EQ(server.transcript().find(secret), std::string::npos) << secret;
    }
}

TEST_F(ServerFixture, AccountsOutliveARestartAndTheServerStopsOnSignal)
{
    ASSERT_GT(server.port(), 0) << server.transcript();
    EXPECT_EQ(registerAccount("dora", "pw-d", "ES"), 0);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.transcript().find("tennis-server: stopped"), std::string::npos);

    // Started on the same store only after the first server has stopped; the count in its
    // transcript is dora's account, read back from disk.
    ServerProcess second(store.path().string());
    ASSERT_GT(second.port(), 0) << second.transcript();
    EXPECT_NE(second.transcript().find("(1 accounts)"), std::string::npos);
    // The fixture's folders were made for the first server's port, so the client needs new ones
    // before it is built.
    ClientFolders other(second.port());
    Varlink client;
    client.sendLogin("dora", "pw-d");
    EXPECT_EQ(pollOutcome(client, &Varlink::handleLogin), 0);
    EXPECT_STREQ(client.GetCountry(), "ES");
    EXPECT_EQ(second.stop(), 0);
}
