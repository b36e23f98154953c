// The reference server's web script on its own: the request reader, the
// account store's hashes, and the reply forms for records built here.
#include "TestSupport.h"
#include "core/HttpServer.h"
#include "core/SqliteStore.h"
#include "core/WebScript.h"
#include "net/wire/BlobCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Encodes a record as the b parameter carries it. The readRecord tests use it alone, and head()
// puts it into a request.
std::string blobOf(const std::string& record)
{
    char out[2048];
    blob::encode(record.data(), static_cast<int>(record.size()), out, sizeof(out));
    return out;
}

// The target is a full URL, host included, so the script has to find the path within it. Another
// path can be given to test what is not served.
std::string head(const std::string& record, const std::string& path = "/web")
{
    return "GET http://127.0.0.1:9" + path + "?b=" + blobOf(record) +
           "&v=1 HTTP/1.1\r\nHost: h\r\n";
}

} // namespace

TEST(RequestReaderTest, RequestLinesAndRecords)
{
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    // The scheme, host and port are dropped from the path, and escapes in values are decoded: %41
    // is the letter A, so x%41 becomes xA.
    ASSERT_TRUE(server::readRequestLine("GET http://h:1/a/b?b=x%41&v=2 HTTP/1.1\r\n", path, query));
    EXPECT_EQ(path, "/a/b");
    ASSERT_EQ(query.size(), 2u);
    EXPECT_EQ(query[0].second, "xA");
    EXPECT_TRUE(server::readRequestLine("GET /w HTTP/1.0\r\n", path, query));
    EXPECT_EQ(path, "/w");
    // In order: a method other than GET, no HTTP version, an escape cut short after one digit, and
    // an empty line.
    for (const char* bad : {"POST /w HTTP/1.1\r\n", "GET /w\r\n", "GET /w?b=%4 HTTP/1.1\r\n", ""})
        EXPECT_FALSE(server::readRequestLine(bad, path, query)) << bad;

    server::Record record;
    // Names and values alternate and each is closed by a bar, so this is f=15, i=1, u=ann and p
    // with an empty value: four fields.
    ASSERT_TRUE(server::readRecord(blobOf("f|15|i|1|u|ann|p||"), record));
    ASSERT_EQ(record.fields.size(), 4u);
    // A field that is present but empty gives a pointer to an empty string, while an absent one
    // gives null. Callers can tell the two apart.
    EXPECT_EQ(*record.get("p"), "");
    EXPECT_EQ(record.get("e"), nullptr);
    // A name without its value, a record with no f, an empty record, and a long run of text with
    // no bar in it.
    for (const std::string& bad :
         {std::string("f|15|i"), std::string("u|x|"), std::string(""), std::string(2000, 'x')})
        EXPECT_FALSE(server::readRecord(blobOf(bad), record)) << bad;
    // These two go in raw, without blobOf, so it is the decoding of the blob that has to refuse
    // them.
    EXPECT_FALSE(server::readRecord("A", record));
    EXPECT_FALSE(server::readRecord("!!!!", record));
    // This makes 41 well-formed pairs in only 164 characters, and the record is still refused.
    std::string many = "f|1|";
    for (int i = 0; i < 40; ++i)
        many += "k|v|";
    EXPECT_FALSE(server::readRecord(blobOf(many), record));
}

TEST(RequestReaderTest, Endpoints)
{
    std::string address;
    // Starting from -1 shows that the 0 below was written by the parser. Port 0 is accepted
    // because it asks the system to choose a free port.
    int port = -1;
    EXPECT_TRUE(server::parseEndpoint("127.0.0.1:0", address, port));
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(server::parseEndpoint("0.0.0.0:8780", address, port));
    EXPECT_EQ(address, "0.0.0.0");
    // No port, a name where a numeric address is needed, a port above 65535, a port that is not a
    // number, no address, and an empty port.
    for (const char* bad :
         {"127.0.0.1", "host:80", "1.2.3.4:70000", "1.2.3.4:x", ":80", "1.2.3.4:"})
        EXPECT_FALSE(server::parseEndpoint(bad, address, port)) << bad;
}

TEST(AccountStoreTest, KeepsSaltedHashesOnly)
{
    // New hashes are Argon2id; the PBKDF2 ones of older stores still check,
    // and only they ask to be replaced.
    struct Kind
    {
        const char* what;
        // A plain function pointer is enough here, since lambdas that capture nothing convert to
        // it.
        std::string (*make)(const std::string&);
        // The answer expected from needsRehash: true means a login should replace the hash.
        bool older;
    };
    const Kind kinds[] = {
        {"argon2id", [](const std::string& p) { return server::AccountStore::hashPassword(p); },
         false},
        {"pbkdf2", [](const std::string& p) { return server::AccountStore::pbkdf2Hash(p, 10); },
         true},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        const std::string a = kind.make("secret");
        const std::string b = kind.make("secret");
        ASSERT_FALSE(a.empty());
        // The same password gives two different strings because each hash has its own salt, so
        // equal passwords do not show in the store.
        EXPECT_NE(a, b);
        EXPECT_EQ(a.find("secret"), std::string::npos);
        EXPECT_TRUE(server::AccountStore::verifyPassword(a, "secret"));
        EXPECT_FALSE(server::AccountStore::verifyPassword(a, "Secret"));
        EXPECT_EQ(server::AccountStore::needsRehash(a), kind.older);
    }
    EXPECT_EQ(server::AccountStore::hashPassword("x").rfind("$argon2id$", 0), 0u);
    // Damaged or unknown hashes must count as a wrong password. Among them are a zero where the
    // kinds above have 10, a salt that is not hex, an unknown scheme, a bare prefix, and a string
    // with all the Argon2 parts that still does not match.
    for (const char* bad : {"", "pbkdf2-sha256$0$00$00", "md5$1$00$00", "pbkdf2-sha256$10$zz$00",
                            "$argon2id$", "$argon2id$v=19$m=65536,t=2,p=1$AAAA$AAAA"})
        EXPECT_FALSE(server::AccountStore::verifyPassword(bad, "secret")) << bad;
}

TEST(WebScriptTest, RepliesInTheClientsForms)
{
    testsupport::TempDir folder;
    server::SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(folder.path().string(), error)) << error;
    server::WebScript script(store, "/web");
    // Uses the form of respond that returns its response directly, and keeps only the body. The
    // calls below share one store and build on each other, so their order matters.
    const auto reply = [&](const std::string& record)
    {
        const std::string response = script.respond(head(record));
        return response.substr(response.find("\r\n\r\n") + 4);
    };
    EXPECT_EQ(reply("f|11|i|1|u|ann|p|pw|e|a@b.org|c|DE|ef|1|"), "f|11|r|s|u|ann|");
    // The same registration again finds the name taken, and the reply repeats that name.
    EXPECT_EQ(reply("f|11|i|1|u|ann|p|pw|e|a@b.org|c|DE|ef|1|"), "f|11|r|e|48|u|ann|");
    // An empty name and a name with a tab in it are refused with the same code.
    EXPECT_EQ(reply("f|11|i|1|u||p|pw|e|a@b.org|c|DE|ef|1|"), "f|11|r|e|41|");
    EXPECT_EQ(reply("f|11|i|1|u|x\ty|p|pw|e|a@b.org|c|DE|ef|1|"), "f|11|r|e|41|");
    // The address differs from the accepted one only in lacking a dot after the @.
    EXPECT_EQ(reply("f|11|i|1|u|bo|p|pw|e|a@b|c|DE|ef|1|"), "f|11|r|e|55|");
    EXPECT_EQ(reply("f|53|i|1|u|ann|nf|0|"), "f|53|r|s|c|DE|");
    EXPECT_EQ(reply("f|53|i|1|u|zed|nf|0|"), "f|53|r|e|1|");
    // An empty password has its own code, different from that of a wrong one.
    EXPECT_EQ(reply("f|15|i|1|u|ann|p||"), "f|15|r|e|47|");
    // An unknown key is an error for a score, which needs an owner. The board can still be read
    // without a player and says n, while the board around a player has no centre without one and
    // fails.
    EXPECT_EQ(reply("f|0|i|1|u|nokey|l|1|t|1|s|5|"), "f|0|r|e|4|");
    EXPECT_EQ(reply("f|12|i|1|u||p|10|t|1|l|1|"), "f|12|r|s|n|");
    EXPECT_EQ(reply("f|13|i|1|u||p|5|t|1|"), "f|13|r|e|4|");
    // An unknown function still gets its own number back. One that is not a number is answered as
    // -1, and a bad i in a known function gives the same code 5.
    EXPECT_EQ(reply("f|99|i|1|"), "f|99|r|e|5|");
    EXPECT_EQ(reply("f|x|i|1|"), "f|-1|r|e|5|");
    EXPECT_EQ(reply("f|15|i|x|u|ann|p|pw|"), "f|15|r|e|5|");
    const std::string login = reply("f|15|i|1|u|ann|p|pw|");
    ASSERT_EQ(login.substr(0, 11), "f|15|r|s|u|");
    // The key lies between the 11 characters at the start and the closing bar, hence the length
    // less 12.
    const std::string key = login.substr(11, login.size() - 12);
    EXPECT_EQ(reply("f|0|i|1|u|" + key + "|t|1|s|700|"), "f|0|r|s|");
    // After y come the player's own place, name and score, then the rows in the same form. With
    // one account both parts are alike.
    EXPECT_EQ(reply("f|12|i|1|u|" + key + "|p|10|t|1|l|1|"), "f|12|r|s|y|1|ann|700|1|ann|700|");
    EXPECT_EQ(reply("f|13|i|1|u|" + key + "|p|5|t|1|"), "f|13|r|s|1|ann|700|");
    // The path decides before the record does: another path is a 404, while the right path without
    // a record is answered in the script's own form.
    EXPECT_NE(script.respond(head("f|0|i|1|", "/other")).find("404"), std::string::npos);
    EXPECT_NE(script.respond("GET /web HTTP/1.1\r\n").find("f|-1|r|e|5|"), std::string::npos);
}

// The answers of the script's HTTP side: its status line and the headers
// that matter, for requests it does not serve and for those it could not
// finish by their connection's deadline ("try later" in their function's
// form, which the game shows as a busy service).
TEST(WebScriptTest, AnswersOfTheHttpSide)
{
    testsupport::TempDir folder;
    server::SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(folder.path().string(), error)) << error;
    server::WebScript script(store, "/web");
    // A registration that would succeed if it were carried out, so the last check of this test can
    // tell whether it was.
    const std::string record = "f|11|i|1|u|ann|p|pw|e|a@b.org|c|DE|ef|1|";
    const std::string posted = "POST /web HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\na=b";
    struct Case
    {
        std::string response;
        std::string start;
        std::string body;
    };
    // The calls run while this array is built, before any check. A POST gets 405 only on the
    // script's own path; on another it is a bad request.
    const Case cases[] = {
        {script.respond(posted), "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET\r\n",
         "only GET is answered here\n"},
        {script.respond("POST http://h:9/web?b=x HTTP/1.1\r\nHost: h\r\n"),
         "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET\r\n", "only GET is answered here\n"},
        {script.respond("POST /other HTTP/1.1\r\nHost: h\r\n"), "HTTP/1.1 400 Bad Request\r\n",
         "bad request\n"},
        {server::WebScript::overdue(head(record)), "HTTP/1.1 200 OK\r\n", "f|11|r|e|22|"},
        {server::WebScript::overdue(head("f|15|i|1|u|ann|p|pw|")), "HTTP/1.1 200 OK\r\n",
         "f|15|r|e|22|"},
        {server::WebScript::overdue("GET /web HTTP/1.1\r\n"), "HTTP/1.1 200 OK\r\n",
         "f|-1|r|e|22|"},
    };
    for (const Case& c : cases)
    {
        // Only the start is compared, so more headers may follow it; the body below must match in
        // full.
        EXPECT_EQ(c.response.substr(0, c.start.size()), c.start) << c.response;
        EXPECT_EQ(c.response.substr(c.response.find("\r\n\r\n") + 4), c.body) << c.response;
    }
    // An overdue request is answered from its head alone: the registration given to overdue has
    // left no account behind.
    EXPECT_FALSE(store.find("ann").has_value());
}

TEST(WebScriptTest, BoardAroundThePlayerIsAWindowOfRows)
{
    testsupport::TempDir folder;
    server::SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(folder.path().string(), error));
    // Scores fall from 100 for p0 to 93 for p7, so the place of p<i> is i + 1.
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "p" + std::to_string(i);
        ASSERT_EQ(store.add(name, "pw", "a@b.org", "DE", 0), server::AccountStore::Added::kAdded);
        ASSERT_TRUE(store.setScore(name, 100 - i));
    }
    server::WebScript script(store, "/web");
    // The key comes straight from the store, so no login is needed.
    const std::string key = store.newKey("p6");
    server::Record record;
    // The fields are set by hand and go to answer directly, past the request line and the blob.
    record.fields = {{"f", "13"}, {"i", "1"}, {"u", key}, {"p", "3"}, {"t", "1"}};
    // Six accounts are ahead of p6, which puts it at place 7. A window of three rows takes one
    // neighbour on each side: places 6, 7 and 8.
    EXPECT_EQ(script.answer(record), "f|13|r|s|6|p5|95|7|p6|94|8|p7|93|");
    // Field 3 is p, the number of rows, now far more than the eight accounts.
    record.fields[3].second = "1000";
    const std::string all = script.answer(record);
    // The last row is eight characters long, so finding it at size - 8 means the reply ends with
    // the last account.
    EXPECT_EQ(all.rfind("8|p7|93|"), all.size() - 8);
}
