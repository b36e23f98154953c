// The account store when things go wrong and when passwords are of an older
// kind: a damaged file refused at start, a store that cannot answer never
// taken for a missing account, a commit that fails never acknowledged, a
// PBKDF2 hash replaced at its login, and password work off the caller's
// thread while reads go on.
#include "TestSupport.h"
#include "core/PasswordHasher.h"
#include "core/PollLoop.h"
#include "core/SqliteStore.h"
#include "core/WebScript.h"
#include "net/wire/BlobCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Builds the request a client sends: the record goes through the blob encoding into the b
// parameter. The result ends after the Host line, without the blank line that closes a full
// request. The buffer is appended as a C string, so this relies on encode ending it with a null.
std::string headOf(const std::string& record)
{
    char out[2048];
    blob::encode(record.data(), static_cast<int>(record.size()), out, sizeof(out));
    return std::string("GET /web?b=") + out + "&v=1 HTTP/1.1\r\nHost: h\r\n";
}

// Skips the four characters of the first blank line. A response without one comes back whole, so a
// failed comparison shows all of it.
std::string bodyOf(const std::string& response)
{
    const std::size_t at = response.find("\r\n\r\n");
    return at == std::string::npos ? response : response.substr(at + 4);
}

// Every read and write of the store succeeds or fails as told; a commit
// fails when told.
class ScriptedStore : public server::AccountStore
{
public:
    bool answers = true;
    bool commits = true;

    server::Lookup find(const std::string&) override { return found(); }
    Added addAccount(const server::Account&) override
    {
        // When answers is false the && stops before done(), so the write is left unfinished and
        // the caller gets kFailed.
        Write write(*this);
        return answers && write.done() ? Added::kAdded : Added::kFailed;
    }
    bool setPasswordHash(const std::string&, const std::string&) override { return answers; }
    bool setScore(const std::string&, int) override
    {
        Write write(*this);
        return answers && write.done();
    }
    // Place 0 means nobody is ahead of the account; the board reply expected below shows it as 1.
    long rankOf(const server::Account&) override { return answers ? 0 : kRankFailed; }
    bool rankedAfter(const server::Account*, std::size_t,
                     std::vector<server::Account>& rows) override
    {
        // The row is added even when the read fails, so the return value is the one sign that it
        // must not be used.
        rows.push_back(account());
        return answers;
    }
    bool rankedBefore(const server::Account&, std::size_t, std::vector<server::Account>&) override
    {
        return answers;
    }
    std::size_t size() override { return 1; }

protected:
    bool putKey(const std::string&, const std::string&) override
    {
        Write write(*this);
        return answers && write.done();
    }
    server::Lookup findByKeyHash(const std::string&) override { return found(); }
    // Only the exact text COMMIT can fail. Other statements succeed, so a turn gets as far as its
    // commit before anything goes wrong. The std::string makes this a comparison of text, not of
    // pointers.
    bool execute(const char* sql) override { return commits || std::string(sql) != "COMMIT"; }
    bool applyCounts(const CountChanges&) override { return answers; }

private:
    static server::Account account()
    {
        // The password must stay "pw", which the login cases send. One PBKDF2 iteration keeps the
        // hash cheap to make and to check.
        return {"ann", server::AccountStore::pbkdf2Hash("pw", 1), "a@b.org", "DE", 0, 700};
    }
    // Gives the same account for whatever name or key is asked. A store that does not answer
    // returns failure(), not an empty lookup, which would read as a missing account.
    server::Lookup found() const
    {
        return answers ? server::Lookup(account()) : server::Lookup::failure();
    }
};

// Flips the first bytes of a page of the file: its b-tree header.
void flipPage(const std::string& path, std::size_t page)
{
    // Opening for both in and out keeps the existing contents, where out alone would empty the
    // file. Binary mode keeps the bytes as they are.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // In an SQLite file the first page begins with the 100-byte database header, so its b-tree
    // header comes after that: page 0 gives offset 100, page 2 gives 8192. The arithmetic assumes
    // pages of 4096 bytes.
    const std::size_t at = page * 4096 + (page == 0 ? 100 : 0);
    file.seekg(static_cast<std::streamoff>(at));
    char bytes[8];
    file.read(bytes, sizeof(bytes));
    // Inverting every bit changes each byte whatever it held, so the damage cannot happen to leave
    // the page as it was.
    for (char& byte : bytes)
        byte = static_cast<char>(~byte);
    // The read moved the position on by eight bytes, and a file stream needs a seek between
    // reading and writing.
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes, sizeof(bytes));
}

} // namespace

TEST(StoreFailureTest, ADamagedStoreIsRefusedAtStartWithAWayToRecover)
{
    testsupport::TempDir original;
    std::size_t pages = 0;
    {
        // The block closes the store before its file is measured and copied.
        server::SqliteStore store;
        std::string error;
        ASSERT_TRUE(store.open(original.path().string(), error)) << error;
        store.useTurns(true);
        // One hash serves all the accounts, so the loop does not pay for 2000 of them.
        const std::string hash = server::AccountStore::pbkdf2Hash("pw", 1);
        // The scores run through 0 to 499 out of order, as in 0, 13, 26 and, at i = 39, 507 % 500
        // = 7. Over 2000 accounts each score comes up four times, so the file holds ties too.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(store.addAccount(
                          {"player" + std::to_string(i), hash, "a@b.org", "DE", 0, i * 13 % 500}),
                      server::AccountStore::Added::kAdded);
        ASSERT_TRUE(store.commitTurn());
    }
    const std::string path = original.file("accounts.db");
    pages = std::filesystem::file_size(path) / 4096;
    // With more than 20 pages the chosen ones are distinct: 21 pages would give 0, 1, 2, 10 and
    // 20.
    ASSERT_GT(pages, 20u);
    // Pages near the start, in the middle and the last one, each in a copy
    // of the real store; the intact copy opens.
    const std::size_t flipped[] = {0, 1, 2, pages / 2, pages - 1, static_cast<std::size_t>(-1)};
    for (const std::size_t page : flipped)
    {
        SCOPED_TRACE(page);
        testsupport::TempDir copy;
        std::filesystem::copy_file(path, copy.file("accounts.db"));
        // The cast of -1 is the largest size_t, which no page has as its index. It marks the copy
        // that is left whole, the control that shows copying alone does no harm.
        if (page != static_cast<std::size_t>(-1))
            flipPage(copy.file("accounts.db"), page);
        server::SqliteStore store;
        std::string error;
        const bool opened = store.open(copy.path().string(), error);
        if (page == static_cast<std::size_t>(-1))
        {
            EXPECT_TRUE(opened) << error;
            EXPECT_EQ(store.size(), 2000u);
            continue;
        }
        EXPECT_FALSE(opened);
        // The message is checked by its parts, so its wording may change as long as it names the
        // damage, the recover command and the backup.
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find(".recover"), std::string::npos) << error;
        EXPECT_NE(error.find("backup"), std::string::npos) << error;
    }
}

TEST(StoreFailureTest, AStoreThatCannotAnswerIsAServerErrorNeverAMissingAccount)
{
    // One request against a store set up by the two flags, with the exact reply body it must get.
    struct Case
    {
        const char* what;
        bool answers;
        bool commits;
        std::string record;
        std::string reply;
    };
    // A reply repeats the function number of its request, so f|53 fails as f|53|r|e|22|. The login
    // whose key is not kept has a right password and a store that reads; only the failed commit
    // turns its success into an error.
    const Case cases[] = {
        {"login", false, true, "f|15|i|1|u|ann|p|pw|", "f|15|r|e|22|"},
        {"registration", false, true, "f|11|i|1|u|bob|p|pw|e|a@b.org|c|DE|ef|0|", "f|11|r|e|22|"},
        {"country", false, true, "f|53|i|1|u|ann|", "f|53|r|e|22|"},
        {"score", false, true, "f|0|i|1|u|key|t|1|s|5|", "f|0|r|e|22|"},
        {"board", false, true, "f|12|i|1|u|key|p|10|t|1|", "f|12|r|e|22|"},
        {"board around", false, true, "f|13|i|1|u|key|p|5|t|1|", "f|13|r|e|22|"},
        // The store reads, but the turn's commit fails: what acknowledges
        // a write is not sent as a success; a read is.
        {"score not kept", true, false, "f|0|i|1|u|key|t|1|s|5|", "f|0|r|e|22|"},
        {"login key not kept", true, false, "f|15|i|1|u|ann|p|pw|", "f|15|r|e|22|"},
        {"board read", true, false, "f|12|i|1|u|key|p|1|t|1|", "f|12|r|s|y|1|ann|700|1|ann|700|"},
        {"score kept", true, true, "f|0|i|1|u|key|t|1|s|5|", "f|0|r|s|"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedStore store;
        store.answers = c.answers;
        store.commits = c.commits;
        // With turns on, the reply to a write waits for the commit, which is what lets a failed
        // commit still change it.
        store.useTurns(true);
        server::WebScript script(store, "/web");
        std::vector<std::string> replies;
        // The callback may run inside respond or later inside commitTurn, so the replies are
        // looked at only after both.
        script.respond(headOf(c.record), [&](std::string r) { replies.push_back(bodyOf(r)); });
        // The result is not checked, because some cases make the commit fail on purpose. The reply
        // has to come out either way.
        store.commitTurn();
        // Exactly one reply: none would leave a client waiting, two would answer it twice. It is
        // an ASSERT because the next line reads the first element.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0], c.reply);
    }
}

TEST(StoreFailureTest, AnOlderHashLogsInAndIsReplacedAtThatLogin)
{
    testsupport::TempDir folder;
    server::SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(folder.path().string(), error)) << error;
    const std::string old = server::AccountStore::pbkdf2Hash("pw", 20000);
    // addAccount takes a ready hash, which is how an account of the older kind gets into a new
    // store.
    ASSERT_EQ(store.addAccount({"ann", old, "a@b.org", "DE", 0, -666666}),
              server::AccountStore::Added::kAdded);
    server::WebScript script(store, "/web");
    const auto login = [&](const char* password)
    { return bodyOf(script.respond(headOf(std::string("f|15|i|1|u|ann|p|") + password + "|"))); };
    EXPECT_EQ(login("wrong"), "f|15|r|e|2|");
    // A refused login must not touch the hash; otherwise a wrong password could take the place of
    // the right one.
    EXPECT_EQ(store.find("ann")->passwordHash, old);
    // The first 11 characters are the fixed part of a successful login; the key after them differs
    // from login to login.
    EXPECT_EQ(login("pw").substr(0, 11), "f|15|r|s|u|");
    const std::string replaced = store.find("ann")->passwordHash;
    EXPECT_EQ(replaced.rfind("$argon2id$", 0), 0u) << replaced;
    EXPECT_FALSE(server::AccountStore::needsRehash(replaced));
    // This login is checked against the new hash, so it shows that the replacement was made from
    // the right password.
    EXPECT_EQ(login("pw").substr(0, 11), "f|15|r|s|u|");
    EXPECT_EQ(login("wrong"), "f|15|r|e|2|");
    // Hashing again would draw a new salt and give another string, so equality shows the
    // replacement happened once.
    EXPECT_EQ(store.find("ann")->passwordHash, replaced);
}

TEST(StoreFailureTest, PasswordWorkIsAnsweredOnTheLoopWhileReadsGoOn)
{
    testsupport::TempDir folder;
    server::SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(folder.path().string(), error)) << error;
    store.useTurns(true);
    // The script keeps a pointer to the pool, so the pool is declared first and outlives it.
    server::HashingPool pool;
    server::WebScript script(store, "/web", &pool);
    constexpr int kRegistrations = 12;
    std::vector<std::string> replies;
    const std::thread::id loopThread = std::this_thread::get_id();
    for (int i = 0; i < kRegistrations; ++i)
        script.respond(headOf("f|11|i|1|u|p" + std::to_string(i) + "|p|pw|e|a@b.org|c|DE|ef|0|"),
                       [&](std::string r)
                       {
                           // The replies vector has no lock and relies on each callback running on
                           // the thread that turns the loop.
                           EXPECT_EQ(std::this_thread::get_id(), loopThread);
                           replies.push_back(bodyOf(r));
                       });
    // A read is answered at once, while every registration still waits for
    // its hash to come back through the loop.
    std::string board;
    script.respond(headOf("f|12|i|1|u|nokey|p|10|t|1|"), [&](std::string r) { board = bodyOf(r); });
    EXPECT_EQ(board, "f|12|r|s|n|");
    EXPECT_TRUE(replies.empty());
    // Nothing has called deliver yet, so all twelve count as pending, even those whose hash a
    // worker may already have finished.
    EXPECT_EQ(pool.pending(), static_cast<std::size_t>(kRegistrations));
    server::PollLoop loop;
    // The pool's descriptor wakes the loop, and deliver then runs the waiting continuations on the
    // loop's thread.
    loop.watch(pool.fd(), [&pool] { pool.deliver(); });
    // The registrations are writes, so their replies go out with this commit; without it the loop
    // below would run to its limit.
    loop.atTurnEnd([&store] { store.commitTurn(); });
    // The limit on turns makes a lost reply end in the failed ASSERT below instead of a test that
    // runs forever.
    for (int turn = 0; turn < 2000 && replies.size() < kRegistrations; ++turn)
        loop.turn(50);
    ASSERT_EQ(replies.size(), static_cast<std::size_t>(kRegistrations));
    // Only the common start is compared, since the hashes may finish in a different order from the
    // requests.
    for (const std::string& reply : replies)
        EXPECT_EQ(reply.substr(0, 11), "f|11|r|s|u|");
    EXPECT_EQ(store.size(), static_cast<std::size_t>(kRegistrations));
    const server::Lookup account = store.find("p3");
    ASSERT_TRUE(account.has_value());
    // Checks that the hash made on the pool was stored with its account and fits the password
    // sent.
    EXPECT_TRUE(server::AccountStore::verifyPassword(account->passwordHash, "pw"));
    EXPECT_EQ(pool.pending(), 0u);
}
