// The six web script functions: the records they send (taken by a loopback
// peer and decoded with the shared table), the blob packing, what the log
// shows, and how each handle operation reads the replies.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/Varlink.h"
#include "net/online/XHttp.h"
#include "net/wire/BlobCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <vector>

using onlinetest::ClientFolders;
using onlinetest::httpReply;
using onlinetest::pollOutcome;
using onlinetest::recordOf;
using onlinetest::ScriptedPeer;

namespace
{

// Maps each character to its six-bit value through the shared table, stopping at the terminator,
// so that a test can compare numbers whatever characters the table uses.
std::vector<int> sixBitValues(const char* blobText)
{
    std::vector<int> values;
    for (const char* c = blobText; *c != '\0'; ++c)
        values.push_back(blob::valueOf(*c));
    return values;
}

// The buffer takes 63 characters and a terminator, enough for 47 bytes: 47 * 8 = 376 bits, or 63
// groups of six. The result of encode is not looked at here, so keep test records within that
// length.
std::string encoded(const std::string& record)
{
    char out[64];
    blob::encode(record.data(), static_cast<int>(record.size()), out, sizeof(out));
    return out;
}

// Hands the program to the shell inside single quotes, so its text may hold double quotes and line
// breaks but no single quote. Output is gathered in pieces until the pipe ends; a pipe that cannot
// be opened gives an empty string.
std::string runPython(const std::string& program)
{
    std::string output;
    std::FILE* pipe = ::popen(("python3 -c '" + program + "'").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[256];
    while (std::fgets(chunk, sizeof(chunk), pipe) != nullptr)
        output += chunk;
    ::pclose(pipe);
    return output;
}

// A client against a peer that answers every request with the reply line.
struct WebFixture
{
    explicit WebFixture(const std::string& line = "f|0|r|s|")
        : peer({httpReply(line)}), folders(peer.port())
    {
    }
    // Decodes the newest request the peer has taken, or gives an empty string when there is none,
    // so the transfer has to be over before this is called.
    std::string lastRecord()
    {
        const auto requests = peer.requests();
        return requests.empty() ? std::string() : recordOf(requests.back());
    }
    // Has to stay declared before folders: members are built in declaration order, and folders
    // needs the port of a peer that already exists.
    ScriptedPeer peer;
    ClientFolders folders;
};

} // namespace

TEST(BlobTest, PacksBitsFromTheLeastSignificantEnd)
{
    // The bytes 0x61, 0x62, 0x63 form the little-endian number 0x636261. Its lowest six bits are
    // 33, and the groups above them are 9, 54 and 24.
    EXPECT_EQ(sixBitValues(encoded("abc").c_str()), (std::vector<int>{33, 9, 54, 24}));
    // A last group that is not full still takes a character: 8 bits need 2, 16 bits need 3, and 24
    // bits fill 4 exactly.
    EXPECT_EQ(encoded("a").size(), 2u);
    EXPECT_EQ(encoded("ab").size(), 3u);
    EXPECT_EQ(encoded("abc").size(), 4u);
    EXPECT_EQ(encoded(""), "");
    // Four characters and the terminator need five bytes, so this buffer is one short. The refusal
    // must leave an empty string, not part of a blob.
    char small[4];
    EXPECT_EQ(blob::encode("abc", 3, small, sizeof(small)), -1);
    EXPECT_STREQ(small, "");
    // The last record has bytes above 0x7f, which would come back changed if packing widened them
    // as signed values.
    for (const std::string record : {"", "a", "f|15|i|1|u|ann|p|x|", "\x01\xff\x80 z"})
    {
        std::string back;
        ASSERT_TRUE(blob::decode(encoded(record), back));
        EXPECT_EQ(back, record);
    }
    std::string back;
    // One character carries six bits, too few for a byte. In the next check the = is outside the
    // table.
    EXPECT_FALSE(blob::decode("A", back));
    EXPECT_FALSE(blob::decode("AB=C", back));
    // Letters, digits, - and _ need no escaping in a URL. The cast matters because isalnum is
    // undefined for negative values.
    for (const char c : std::string(blob::kTable))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
}

// Python reads the whole record as one little-endian integer and takes six bits at a time from the
// low end, so the two sides share the table but not the packing code. This record has 23 bytes, so
// n is (184 + 5) // 6 = 31 characters.
TEST(BlobTest, AgreesWithAnIndependentPacking)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    // Pasted into a Python bytes literal as it stands, so it must not hold quotes or backslashes.
    const std::string record = "f|53|i|1234|u|ann|nf|0|";
    const std::string program = "import sys\n"
                                "t=\"" +
                                std::string(blob::kTable) +
                                "\"\n"
                                "r=b\"" +
                                record +
                                "\"\n"
                                "v=int.from_bytes(r,\"little\")\n"
                                "n=(8*len(r)+5)//6\n"
                                "sys.stdout.write(\"\".join(t[(v>>(6*i))&63] for i in range(n)))\n";
    EXPECT_EQ(runPython(program), encoded(record));
}

TEST(WebRequestTest, EachFunctionSendsItsRecord)
{
    WebFixture web;
    Varlink client;
    // The order of the cases matters, because one client runs them all. The register call with
    // null arguments and the country request reuse the values of bob from the case before. The u
    // field of the scores and boards stays empty since no login reply is ever read. A level of -1
    // leaves out the l field, and the 7 given to sendRegister goes out as ef 1.
    const struct
    {
        std::function<void()> send;
        std::string record;
    } cases[] = {
        {[&] { client.sendLogin("ann", "pw"); }, "f|15|i|1234|u|ann|p|pw|"},
        {[&] { client.sendRegister("bob", "pw2", "FR", "b@x.org", 7); },
         "f|11|i|1234|u|bob|p|pw2|e|b@x.org|c|FR|ef|1|"},
        {[&] { client.sendRegister(nullptr, nullptr, nullptr, nullptr, 0); },
         "f|11|i|1234|u|bob|p|pw2|e|b@x.org|c|FR|ef|0|"},
        {[&] { client.sendGetCountry(); }, "f|53|i|1234|u|bob|nf|0|"},
        {[&] { client.sendHighscore(900, 1, 1); }, "f|0|i|1234|u||l|1|t|1|s|900|"},
        {[&] { client.sendHighscore(-5, -1, 2); }, "f|0|i|1234|u||t|2|s|-5|"},
        {[&] { client.sendRankGet(1, 10, 1, 0); }, "f|12|i|1234|u||p|10|t|1|l|1|"},
        {[&] { client.sendRankGetAroundPlayer(-1, 5, 1, 0); }, "f|13|i|1234|u||p|5|t|1|"},
    };
    for (const auto& c : cases)
    {
        const std::size_t before = web.peer.requests().size();
        c.send();
        // Reads -1 from the moment a request is sent until its reply has been judged.
        EXPECT_EQ(client.getLastError(), -1);
        // Used for every kind of request just to carry the transfer to its end. The outcome is
        // ignored, since only what reached the peer counts here.
        pollOutcome(client, &Varlink::handleHighscore);
        ASSERT_EQ(web.peer.requests().size(), before + 1) << c.record;
        EXPECT_EQ(web.lastRecord(), c.record);
        const std::string request = web.peer.requests().back();
        // Compares everything from the end of the query onwards, which pins down that Host is the
        // only header and that no body follows.
        EXPECT_EQ(request.substr(request.find("&v=")),
                  "&v=3 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(web.peer.port()) +
                      "\r\n\r\n");
    }
}

// The bar separates the fields of a record, so a value holding one would shift all the fields
// behind it. The name, the address and the password are each tried, and error 40 comes back at
// once without polling.
TEST(WebRequestTest, UserValueWithABarIsRefused)
{
    WebFixture web;
    Varlink client;
    client.sendLogin("a|b", "pw");
    EXPECT_EQ(client.getLastError(), 40);
    client.sendRegister("ann", "pw", "DE", "x|y@z", 0);
    EXPECT_EQ(client.getLastError(), 40);
    client.sendRegister("ann", "p|w", "DE", "x@z", 0);
    EXPECT_EQ(client.getLastError(), 40);
    // Gives a request sent by mistake time to reach the peer before the list is checked.
    nettest::napMs(20);
    EXPECT_TRUE(web.peer.requests().empty());
}

TEST(WebRequestTest, LogNeverShowsThePasswordOrTheAccountKey)
{
    WebFixture web("f|15|r|s|u|KEY123SECRET|");
    // The length of 4 is needed because the text holds zero bytes, at which a plain conversion
    // would stop. The temporary stream closes at the end of the statement, so the file is complete
    // before the client is built.
    std::ofstream(web.folders.save("online.sav"), std::ios::binary) << std::string("\2\0\0\0", 4);
    nettest::StdoutCapture log;
    Varlink client;
    client.sendLogin("ann", "hunter2");
    ASSERT_EQ(pollOutcome(client, &Varlink::handleLogin), 0);
    client.sendRegister("ann", "hunter2", "DE", "a@b.org", 1);
    // The peer gives the same login reply to every request, so the outcomes from here on mean
    // nothing and are dropped; the calls are there to fill the log.
    pollOutcome(client, &Varlink::handleRegister);
    client.sendHighscore(10, 1, 1);
    pollOutcome(client, &Varlink::handleHighscore);
    client.sendGetCountry();
    pollOutcome(client, &Varlink::handleGetCountry);
    const std::string text = log.text();
    // The packed records are searched for as well, because anyone with the table can turn a blob
    // back into the password or the key.
    for (const std::string& secret : {std::string("hunter2"), std::string("KEY123SECRET"),
                                      encoded("f|15|i|1234|u|ann|p|hunter2|"),
                                      encoded("f|0|i|1234|u|KEY123SECRET|l|1|t|1|s|10|")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // An empty log would pass the search above, so these checks require the masked score record,
    // and the country record, which holds no secret, in both plain and packed form.
    EXPECT_NE(text.find("f|0|i|1234|u|****|l|1|t|1|s|10|"), std::string::npos);
    EXPECT_NE(text.find("f|53|i|1234|u|ann|nf|0|"), std::string::npos);
    EXPECT_NE(text.find(encoded("f|53|i|1234|u|ann|nf|0|")), std::string::npos);
}

TEST(WebReplyTest, HandleOperationsReadTheirReplies)
{
    using Handle = void (Varlink::*)();
    // A reply must repeat the code of its request. After that r|s gives 0, r|e gives the number
    // that follows, and anything else gives 40. Registering also needs the same name back in u, so
    // anna for ann is a bad reply, and a login needs u where the odd case has k.
    const struct
    {
        const char* name;
        std::function<void(Varlink&)> send;
        Handle handle;
        std::string reply;
        int outcome;
    } cases[] = {
        {"register", [](Varlink& c) { c.sendRegister("ann", "pw", "DE", "a@b.c", 0); },
         &Varlink::handleRegister, "f|11|r|s|u|ann|", 0},
        {"register other name", [](Varlink& c) { c.sendRegister("ann", "pw", "DE", "a@b.c", 0); },
         &Varlink::handleRegister, "f|11|r|s|u|anna|", 40},
        {"register taken", [](Varlink& c) { c.sendRegister("ann", "pw", "DE", "a@b.c", 0); },
         &Varlink::handleRegister, "f|11|r|e|48|u|ann|", 48},
        {"register no u", [](Varlink& c) { c.sendRegister("ann", "pw", "DE", "a@b.c", 0); },
         &Varlink::handleRegister, "f|11|r|s|", 40},
        {"login other token", [](Varlink& c) { c.sendLogin("ann", "pw"); }, &Varlink::handleLogin,
         "f|15|r|s|k|abc|", 40},
        {"login wrong password", [](Varlink& c) { c.sendLogin("ann", "pw"); },
         &Varlink::handleLogin, "f|15|r|e|2|", 2},
        {"login wrong code", [](Varlink& c) { c.sendLogin("ann", "pw"); }, &Varlink::handleLogin,
         "f|16|r|s|u|k|", 40},
        {"score", [](Varlink& c) { c.sendHighscore(1, 1, 1); }, &Varlink::handleHighscore,
         "f|0|r|s|", 0},
        {"score refused", [](Varlink& c) { c.sendHighscore(1, 1, 1); }, &Varlink::handleHighscore,
         "f|0|r|e|4|", 4},
        {"score odd", [](Varlink& c) { c.sendHighscore(1, 1, 1); }, &Varlink::handleHighscore,
         "f|0|r|x|", 40},
        {"board error", [](Varlink& c) { c.sendRankGet(1, 10, 1, 0); }, &Varlink::handleRankGet,
         "f|12|r|e|7|", 7},
        {"board wrong code", [](Varlink& c) { c.sendRankGet(1, 10, 1, 0); },
         &Varlink::handleRankGet, "f|13|r|s|n|", 40},
        {"empty reply", [](Varlink& c) { c.sendHighscore(1, 1, 1); }, &Varlink::handleHighscore, "",
         40},
    };
    for (const auto& c : cases)
    {
        // A new peer and client for each case keep the state of one reply from reaching the next.
        WebFixture web(c.reply);
        Varlink client;
        c.send(client);
        EXPECT_EQ(pollOutcome(client, c.handle), c.outcome) << c.name;
        if (std::string(c.name) == "board error")
        {
            // A refused board has size -1, which tells it apart from a board that was read.
            EXPECT_EQ(client.getLeaderboardSize(), -1);
        }
    }
}

TEST(WebReplyTest, ErrorPageReadsAsABadReply)
{
    // The body alone would count as a stored score, so the 40 can come only from the status 500.
    ScriptedPeer peer({httpReply("f|0|r|s|", 500)});
    ClientFolders folders(peer.port());
    Varlink client;
    client.sendHighscore(1, 1, 1);
    EXPECT_EQ(pollOutcome(client, &Varlink::handleHighscore), 40);
}

TEST(WebReplyTest, FailedTransferReadsMinusTwoUntilTheNextRequest)
{
    // Nothing is started on this port, so the connection fails and no reply arrives.
    const int port = nettest::freePort(SOCK_STREAM);
    ClientFolders folders(port);
    Varlink client;
    client.sendHighscore(1, 1, 1);
    EXPECT_EQ(pollOutcome(client, &Varlink::handleHighscore), -2);
    // Cleaning up must not wipe the result; it is the next send that sets it back to -1.
    client.cleanup();
    EXPECT_EQ(client.getLastError(), -2);
    client.sendHighscore(1, 1, 1);
    EXPECT_EQ(client.getLastError(), -1);
}

TEST(WebReplyTest, LoginWithASavedProfileEndsInTheFirstPhase)
{
    WebFixture web("f|15|r|s|u|key-1|");
    std::ofstream(web.folders.save("online.sav"), std::ios::binary) << std::string("\2\0\0\0", 4);
    Varlink client;
    client.sendLogin("ann", "pw");
    EXPECT_EQ(pollOutcome(client, &Varlink::handleLogin), 0);
    EXPECT_STREQ(client.GetAccountKey(), "key-1");
    EXPECT_TRUE(client.isLoginAccepted());
    EXPECT_EQ(web.peer.requests().size(), 1u);
    // A second client in the same folders sees the name and password, which shows that the first
    // one wrote them to disk.
    Varlink again;
    EXPECT_STREQ(again.GetUsername(), "ann");
    EXPECT_STREQ(again.GetPassword(), "pw");
}

// A logout while the matchmaking link is already down sends no disconnect,
// so it leaves the first login accepted; the next login must still read
// its own reply, not take it for a country reply.
TEST(WebReplyTest, EveryLoginReadsItsOwnReplyAfterAnEarlierOne)
{
    // A refused login keeps the key of the earlier one but drops the accepted state, while an
    // accepted login replaces the key.
    const struct
    {
        const char* name;
        const char* reply;
        int outcome;
        const char* key;
    } cases[] = {
        {"wrong password", "f|15|r|e|3|", 3, "key-1"},
        {"no such account", "f|15|r|e|2|", 2, "key-1"},
        {"accepted again", "f|15|r|s|u|key-2|", 0, "key-2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WebFixture web;
        // The first answer serves the login that sets up the state, the second the login under
        // test.
        web.peer.answerInTurn({httpReply("f|15|r|s|u|key-1|"), httpReply(c.reply)});
        std::ofstream(web.folders.save("online.sav"), std::ios::binary)
            << std::string("\2\0\0\0", 4);
        Varlink client;
        client.sendLogin("ann", "pw");
        ASSERT_EQ(pollOutcome(client, &Varlink::handleLogin), 0);
        ASSERT_TRUE(client.isLoginAccepted());
        // No matchmaking link: the logout disconnects at once.
        client.mpSendDisconnect();
        client.sendLogin("ann", "other");
        EXPECT_EQ(pollOutcome(client, &Varlink::handleLogin), c.outcome);
        EXPECT_STREQ(client.GetAccountKey(), c.key);
        EXPECT_EQ(client.isLoginAccepted(), c.outcome == 0);
        EXPECT_EQ(web.peer.requests().size(), 2u) << "no country request in between";
    }
}

TEST(WebReplyTest, LoginWithoutProfileAsksForTheCountryThenSaves)
{
    WebFixture web;
    web.peer.answerInTurn({httpReply("f|15|r|s|u|key-2|"), httpReply("f|53|r|s|x|SE|")});
    Varlink client;
    client.sendLogin("ann", "pw");
    // Starts at a value that is neither the running -1 nor an expected result, so the loop is sure
    // to run at least once.
    int outcome = -100;
    bool sawCountryRunning = false;
    // Polls by hand, for up to 5000 rounds of at least 1 ms, because the test has to catch the
    // state in the middle: login already accepted, yet the error still -1 while the country
    // request runs.
    for (int i = 0; i < 5000 && (outcome == -1 || outcome == -100); ++i)
    {
        client.handleLogin();
        outcome = client.getLastError();
        sawCountryRunning = sawCountryRunning || (client.isLoginAccepted() && outcome == -1);
        nettest::napMs(1);
    }
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(sawCountryRunning);
    ASSERT_EQ(web.peer.requests().size(), 2u);
    EXPECT_EQ(recordOf(web.peer.requests()[1]), "f|53|i|1234|u|ann|nf|0|");
    EXPECT_STREQ(client.GetCountry(), "SE");
    // Read by a new client, so the country must have been saved and not just kept in memory.
    Varlink again;
    EXPECT_STREQ(again.GetCountry(), "SE");
}

TEST(WebReplyTest, CountryIsCutTo15Characters)
{
    // Sends 19 letters, A to S; the 15 that are kept end at O.
    WebFixture web("f|53|r|s|x|ABCDEFGHIJKLMNOPQRS|");
    Varlink client;
    client.sendGetCountry();
    EXPECT_EQ(pollOutcome(client, &Varlink::handleGetCountry), 0);
    EXPECT_STREQ(client.GetCountry(), "ABCDEFGHIJKLMNO");
}

TEST(WebReplyTest, TokensAndFieldsAreCutAndNeverReadPastTheReply)
{
    // No request is sent in this test, so the port is never used; the parser is fed directly.
    ClientFolders folders(80);
    Varlink client;
    // The token is cut to 66 characters, but the other four are skipped with it, so the next token
    // is x and not the rest of the t's.
    const std::string reply = std::string(70, 't') + "|x|";
    client.StartResponseParser(reply.c_str());
    EXPECT_EQ(std::string(client.GetNextResponseToken()), std::string(66, 't'));
    EXPECT_STREQ(client.GetNextResponseToken(), "x");
    EXPECT_STREQ(client.GetNextResponseToken(), "");
    EXPECT_STREQ(client.GetNextResponseToken(), "");
    client.StartResponseParser("||7|");
    EXPECT_STREQ(client.GetNextResponseToken(), "");
    // The call uses up the second empty token even though it returns false, which is why the 7
    // comes next.
    EXPECT_FALSE(client.IsNextResponseStringToken(nullptr));
    EXPECT_TRUE(client.IsNextResponseIntToken(7));
    char field[Varlink::kValueSize];
    const std::string wide = "a|" + std::string(80, 'w') + "|";
    // Fields count from 0, so 1 is the long one. It is cut to 63 characters, and a field the text
    // does not have clears the buffer.
    Varlink::getValue(wide.c_str(), field, 1);
    EXPECT_EQ(std::string(field), std::string(63, 'w'));
    Varlink::getValue(wide.c_str(), field, 5);
    EXPECT_STREQ(field, "");
}

TEST(LeaderboardTest, ReadsBoardsByFieldPosition)
{
    ClientFolders folders(80);
    Varlink client;
    // Field 4 "n", no extra values, three entries: 14 bars, N = (14 - 5 + 1) / 3.
    client.processLeaderboardData("f|12|r|s|n|1|ann|900|2|bob|800|3|cy|700|");
    ASSERT_EQ(client.getLeaderboardSize(), 3);
    EXPECT_STREQ(client.getLeaderboardEntryPlayerName(1), "bob");
    EXPECT_EQ(client.getLeaderboardEntryPlayerPosition(2), 3);
    EXPECT_EQ(client.getLeaderboardEntryPlayerScore(0), 900);
    // Entries count from 0, so 3 is one past the end. Numbers outside the board read as kNoScore
    // and names as a null pointer.
    EXPECT_EQ(client.getLeaderboardEntryPlayerScore(3), Varlink::kNoScore);
    EXPECT_EQ(client.getLeaderboardEntryPlayerName(-1), nullptr);
    EXPECT_EQ(client.getCurrentPlayerLeaderboardScore(), Varlink::kNoScore);

    // The player's own row, then two entries.
    client.processLeaderboardData("f|12|r|s|y|4|me|650|1|ann|900|2|bob|800|");
    // With y in field 4 the player's own row takes fields 5 to 7 and the entries start at field 8,
    // so the six values left make two entries.
    EXPECT_EQ(client.getCurrentPlayerLeaderboardPosition(), 4);
    EXPECT_EQ(client.getCurrentPlayerLeaderboardScore(), 650);
    ASSERT_EQ(client.getLeaderboardSize(), 2);
    EXPECT_STREQ(client.getLeaderboardEntryPlayerName(0), "ann");

    // A negative own position means no row of the player's.
    client.processLeaderboardData("f|12|r|s|y|-1|me|0|1|ann|900|");
    EXPECT_EQ(client.getCurrentPlayerLeaderboardPosition(), Varlink::kNoScore);
    EXPECT_EQ(client.getCurrentPlayerLeaderboardScore(), Varlink::kNoScore);
    // The own row still takes up its three fields when it is ignored, which leaves one entry.
    EXPECT_EQ(client.getLeaderboardSize(), 1);

    // Field 4 must be y or n; any other value refuses the whole board.
    client.processLeaderboardData("f|12|r|s|q|1|ann|900|");
    EXPECT_EQ(client.getLeaderboardSize(), -1);
    // A board without a single entry also reads as -1, not 0.
    client.processLeaderboardData("f|12|r|s|n|");
    EXPECT_EQ(client.getLeaderboardSize(), -1);

    // Around the player: entries from field 4.
    client.processRankingAroundPlayerData("f|13|r|s|7|dan|500|8|eve|490|");
    ASSERT_EQ(client.getLeaderboardSize(), 2);
    EXPECT_STREQ(client.getLeaderboardEntryPlayerName(1), "eve");
    // A cut last entry still counts when its bars are there.
    client.processRankingAroundPlayerData("f|13|r|s|7|dan|");
    // The score is missing, yet position and name are both closed by a bar, so the entry counts
    // and its score reads as 0.
    EXPECT_EQ(client.getLeaderboardSize(), 1);
    EXPECT_EQ(client.getLeaderboardEntryPlayerScore(0), 0);
}

TEST(LeaderboardTest, ExtraValuesWidenEveryEntry)
{
    WebFixture web("f|12|r|s|y|3|me|50|11|1|ann|90|5|2|bob|80|6|");
    Varlink client;
    // The last argument asks for one extra value, and the reply does not say so itself. Rows are
    // therefore four fields wide, the player's own included: 3, me, 50, 11, then 1, ann, 90, 5.
    client.sendRankGet(1, 10, 1, 1);
    EXPECT_EQ(pollOutcome(client, &Varlink::handleRankGet), 0);
    ASSERT_EQ(client.getLeaderboardSize(), 2);
    EXPECT_EQ(client.getLeaderboardEntryExtraValue(0, 0), 5);
    EXPECT_EQ(client.getLeaderboardEntryExtraValue(1, 0), 6);
    EXPECT_EQ(client.getCurrentPlayerLeaderboardScore(), 50);
}
