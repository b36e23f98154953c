// The promotion catalogue and redirect server's answers to request heads.
#include "TestSupport.h"
#include "core/PromoServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

// Calls the promotion server in process with the text of an HTTP request and checks the response
// text and the files left behind. Each test has its own folder, filled by SetUp before the test
// body runs, and a server rooted there; get and postReview wrap a target or a form into a request,
// and status and body take the answer apart. Reports and reviews are appended to reports.txt and
// reviews.txt in that folder, so the tests read these back to see what was kept. The peer number
// is the client address by which the record rate is counted.
class PromoServerAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(folder.path() / "config");
        fs::create_directories(folder.path() / "packs");
        put("config/ZELCFG_EN", "english");
        put("config/ZELCFG_EN_US", "english for the US");
        put("packs/ABCD_EN.ZEL", "pack");
        put("secret", "not served");
    }
    void put(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the next request.
        std::ofstream(folder.path() / name, std::ios::binary) << text;
    }
    std::string get(const std::string& target, std::uint32_t peer = 0)
    {
        return server.respond("GET " + target + " HTTP/1.0\r\nHost: cat.test\r\n", peer);
    }
    std::string postReview(const std::string& text, std::uint32_t peer)
    {
        return server.respond("POST /redir/review.php HTTP/1.1\r\nHost: cat.test\r\n"
                              "Content-Length: " +
                                  std::to_string(text.size()) + "\r\n\r\n" + text,
                              peer);
    }
    static std::string status(const std::string& response)
    {
        return response.substr(0, response.find("\r\n"));
    }
    static std::string body(const std::string& response)
    {
        // Needs a response with a head and its blank line; the 4 skips that separator.
        return response.substr(response.find("\r\n\r\n") + 4);
    }

    testsupport::TempDir folder;
    // Built after the folder whose path it takes, but before SetUp writes the files, so these have
    // to be found when a request asks for them.
    server::PromoServer server{folder.path().string()};
};

TEST_F(PromoServerAnswers, RequestsAndTheirAnswers)
{
    struct Case
    {
        std::string target;
        std::string statusLine;
        std::string body;
    };
    // With lang=EN, US has its own file, while DE or no country falls back to ZELCFG_EN; FR has
    // neither and is a 404. /empty.txt succeeds with an empty body though SetUp writes no such
    // file. The file `secret` does exist, so the 404 for ..%2Fsecret comes from the path and not
    // from a missing file. The final links take their host from the Host line.
    const Case cases[] = {
        {"/getAdvertisedGames.php?lang=EN&reg=US&udid=x", "HTTP/1.0 200 OK", "english for the US"},
        {"http://cat.test/getAdvertisedGames.php?lang=EN&reg=DE", "HTTP/1.0 200 OK", "english"},
        {"/getAdvertisedGames.php?lang=EN", "HTTP/1.0 200 OK", "english"},
        {"/getAdvertisedGames.php?lang=FR&reg=FR", "HTTP/1.0 404 Not Found", "no configuration\n"},
        {"/getAdvertisedGames.php?lang=../s&reg=x", "HTTP/1.0 400 Bad Request",
         "bad language or country\n"},
        {"/empty.txt", "HTTP/1.0 200 OK", ""},
        {"http://elsewhere.test/packs/ABCD_EN.ZEL", "HTTP/1.0 200 OK", "pack"},
        {"/packs/..%2Fsecret", "HTTP/1.0 404 Not Found", "not found\n"},
        {"/packs/NONE.ZEL", "HTTP/1.0 404 Not Found", "not found\n"},
        {"/redir/final?game=ABCD&t=video", "HTTP/1.0 200 OK", "http://cat.test/games/ABCD/video"},
        {"/redir/final?game=ABCD", "HTTP/1.0 200 OK", "http://cat.test/games/ABCD"},
        {"/redir/final?game=ABCD&t=twitter", "HTTP/1.0 200 OK", "http://cat.test/social/ABCD"},
    };
    for (const Case& c : cases)
    {
        const std::string response = get(c.target);
        EXPECT_EQ(response.substr(0, response.find("\r\n")), c.statusLine) << c.target;
        EXPECT_EQ(body(response), c.body) << c.target;
    }
}

TEST_F(PromoServerAnswers, ALinkRequestIsRedirectedToItsFinalLink)
{
    // Only game and t are carried over, game first although t came first here; from, op, pp and
    // udid are left out.
    const std::string response = get("/redir/?from=TENS&op=IPHO&pp=1&t=video&game=ABCD&udid=x");
    EXPECT_EQ(response.substr(0, response.find("\r\n")), "HTTP/1.0 302 Found");
    EXPECT_NE(response.find("\r\nLocation: /redir/final?game=ABCD&t=video\r\n"), std::string::npos);
}

TEST_F(PromoServerAnswers, TheReportIsRecordedWithoutItsIdentifier)
{
    get("/redir/"
        "iphoneloading.php?game=TENS&country=DE&udid=0123abcd&date_r=2026-01-02_03%3A04%3A05");
    // Pairs keep their order with a space between them, escapes are decoded (%3A becomes a colon),
    // and udid is left out.
    EXPECT_EQ(testsupport::readTextFile(folder.path() / "reports.txt"),
              "game=TENS country=DE date_r=2026-01-02_03:04:05\n");
}

TEST_F(PromoServerAnswers, AReportCannotForgeALineOrTheLog)
{
    struct Case
    {
        const char* query;
        const char* line;
    };
    // Names and values are treated differently. A pair whose decoded name holds a line end, a
    // space or a zero byte is dropped whole, so x%0agame=FAKE=1 leaves nothing. In a value each
    // control character becomes an underscore: %0a%0dd is written as __d, and v%09w as v_w.
    const Case cases[] = {
        {"game=TENS&x%0agame=FAKE=1", "game=TENS"},
        {"game=TENS&a%0d%0ab=1&c=%0a%0dd", "game=TENS c=__d"},
        {"game=TE%0aNS&k%20y=1&%00=2", "game=TE_NS"},
        {"ok_key-1.x=v%09w&game=A", "ok_key-1.x=v_w game=A"},
    };
    // The file grows from case to case, so the expected lines add up too.
    std::string expected;
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        get(std::string("/redir/iphoneloading.php?") + c.query);
        const std::string log = testing::internal::GetCapturedStdout();
        expected += std::string(c.line) + "\n";
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one log line for " << c.query;
        EXPECT_EQ(log.find('\r'), std::string::npos) << c.query;
    }
    EXPECT_EQ(testsupport::readTextFile(folder.path() / "reports.txt"), expected);
}

TEST_F(PromoServerAnswers, AReviewPostIsRecordedAsItCameAndAnsweredAsSet)
{
    const std::string body = "game=TEST&nickname=a%26b%3Dc&udid=0123&text=one%20two%2B";
    const auto post = [this](const std::string& target, const std::string& text)
    {
        return server.respond("POST " + target + " HTTP/1.1\r\nHost: cat.test\r\nContent-Length: " +
                              std::to_string(text.size()) + "\r\n\r\n" + text);
    };
    struct Case
    {
        int reply;
        std::string status;
    };
    // The set reply changes the answer only: all three posts are recorded, the one answered with
    // 500 too. With 0 the response is empty, and so is its status line.
    for (const Case& c : {Case{200, "HTTP/1.0 200 OK"},
                          Case{500, "HTTP/1.0 500 Internal Server Error"}, Case{0, ""}})
    {
        server.setReviewReply(c.reply);
        const std::string response = post("http://cat.test/redir/review.php", body);
        EXPECT_EQ(response.substr(0, response.find("\r\n")), c.status) << c.reply;
    }
    EXPECT_EQ(testsupport::readTextFile(folder.path() / "reviews.txt"),
              body + "\n" + body + "\n" + body + "\n");

    // What is no form is refused and not recorded; other paths stay GET only.
    server.setReviewReply(200);
    // Nothing at all, a broken escape, a raw space and a raw line end; recorded as it came, the
    // last would make two lines of one review. 24 is the length of the status line compared.
    for (const std::string bad : {"", "a=%zz", "a=b c", "a=b\nc=d"})
        EXPECT_EQ(post("/redir/review.php", bad).substr(0, 24), "HTTP/1.0 400 Bad Request") << bad;
    EXPECT_FALSE(server::PromoServer::isReview("POST /redir/other.php HTTP/1.1\r\n\r\na=b"));
    EXPECT_FALSE(server::PromoServer::isReview("GET /redir/review.php HTTP/1.1\r\n"));
    // Still three records, each the body and a line end, so the refused posts added no byte.
    EXPECT_EQ(testsupport::readTextFile(folder.path() / "reviews.txt").size(),
              3 * (body.size() + 1));
}

// One client cannot fill the disk: the record file turns into its one
// older copy at its bound, and the newest record is always in the file.
TEST_F(PromoServerAnswers, ARecordFileStaysWithinItsBoundWithOneOlderCopy)
{
    const std::string body = "game=TEST&text=" + std::string(2000, 'x');
    std::size_t posted = 0;
    // Each post has its own peer, so no address reaches its rate. Three times the bound makes the
    // file turn over at least twice, so the older copy is itself replaced, and a .2 file would
    // show if one were kept. The count leaves out the n field and so runs a little low.
    for (std::uint32_t peer = 1; posted < 3 * server::PromoServer::kMostRecordBytes;
         ++peer, posted += body.size() + 1)
        ASSERT_EQ(status(postReview(body + "&n=" + std::to_string(peer), peer)), "HTTP/1.0 200 OK");
    const fs::path current = folder.path() / "reviews.txt";
    const fs::path older = folder.path() / "reviews.txt.1";
    EXPECT_LE(fs::file_size(current), server::PromoServer::kMostRecordBytes);
    EXPECT_LE(fs::file_size(older), server::PromoServer::kMostRecordBytes);
    // A file turned over long before its bound would leave a small copy; more than half shows that
    // the room is used.
    EXPECT_GT(fs::file_size(older), server::PromoServer::kMostRecordBytes / 2);
    EXPECT_FALSE(fs::exists(folder.path() / "reviews.txt.2"));
    const std::string text = testsupport::readTextFile(current);
    // Starting at size - 2 steps over the final line end, so the search finds the one before the
    // last record. With a single record it finds none, and npos + 1 is 0, the start of the text.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    EXPECT_EQ(text.substr(lastStart, 15), "game=TEST&text=");
    // The files hold whole records only.
    for (const fs::path& file : {current, older})
    {
        const std::string records = testsupport::readTextFile(file);
        EXPECT_EQ(records.back(), '\n');
        EXPECT_EQ(records.rfind("game=TEST", 0), 0u) << file;
    }
}

TEST_F(PromoServerAnswers, OneAddressAddsRecordsAtItsRateOnly)
{
    constexpr std::uint32_t a = 0x0A000001;
    constexpr std::uint32_t b = 0x0A000002;
    const int most = server::PromoServer::kRecordsPerMinute;
    // Uses up the whole rate of address a, so that its next record is the first one too many.
    for (int i = 0; i < most; ++i)
        ASSERT_EQ(status(get("/redir/iphoneloading.php?game=A&n=" + std::to_string(i), a)),
                  "HTTP/1.0 200 OK")
            << i;
    struct Case
    {
        const char* what;
        std::string response;
        const char* status;
    };
    // The requests are sent while the array is built, in the order listed. Reports alone filled
    // the count, yet a review is refused as well: both draw on one count for the address. A
    // request that records nothing is still answered.
    const Case cases[] = {
        {"a report past the rate", get("/redir/iphoneloading.php?game=A&n=late", a),
         "HTTP/1.0 429 Too Many Requests"},
        {"a review past the rate", postReview("game=A&text=late", a),
         "HTTP/1.0 429 Too Many Requests"},
        {"another address", get("/redir/iphoneloading.php?game=B", b), "HTTP/1.0 200 OK"},
        {"what writes nothing", get("/empty.txt", a), "HTTP/1.0 200 OK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(status(c.response), c.status) << c.what;
    const std::string reports = testsupport::readTextFile(folder.path() / "reports.txt");
    EXPECT_EQ(reports.find("late"), std::string::npos);
    EXPECT_NE(reports.find("game=B"), std::string::npos);
    // The refused review did not even create its file.
    EXPECT_FALSE(fs::exists(folder.path() / "reviews.txt"));
}

// A record that could not be written is no success: the server's error and
// a log line, never a wait on a FIFO, never a write through a link or into
// a device, and no cut line left behind.
TEST_F(PromoServerAnswers, ARecordThatCannotBeWrittenIsAServerError)
{
    const fs::path reviews = folder.path() / "reviews.txt";
    const fs::path reports = folder.path() / "reports.txt";
    const fs::path elsewhere = folder.path() / "elsewhere.txt";
    // Raised before each request, so no address meets its rate and a 429 cannot take the place of
    // the 500.
    std::uint32_t peer = 100;
    const auto expectRefused = [&](const char* what)
    {
        testing::internal::CaptureStdout();
        const std::string review = postReview("game=TEST&text=lost", ++peer);
        const std::string report = get("/redir/iphoneloading.php?game=TEST", ++peer);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status(review), "HTTP/1.0 500 Internal Server Error") << what;
        EXPECT_EQ(status(report), "HTTP/1.0 500 Internal Server Error") << what;
        EXPECT_NE(log.find("reviews.txt not recorded"), std::string::npos) << what << log;
        EXPECT_NE(log.find("reports.txt not recorded"), std::string::npos) << what << log;
        EXPECT_EQ(log.find("review of TEST"), std::string::npos) << what << log;
        // Frees both names for the next obstacle; for a link this removes the link itself and not
        // its target.
        fs::remove(reviews);
        fs::remove(reports);
    };

    // A plain open of a FIFO for writing waits until a reader comes, and none does here, so a
    // server that waited would hang the test.
    ASSERT_EQ(::mkfifo(reviews.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(reports.c_str(), 0600), 0);
    expectRefused("FIFOs");

    // The target exists and is empty, so a write through either link would show as a size above 0.
    put("elsewhere.txt", "");
    fs::create_symlink(elsewhere, reviews);
    fs::create_symlink(elsewhere, reports);
    expectRefused("links");
    EXPECT_EQ(fs::file_size(elsewhere), 0u);

    fs::create_directory(reviews);
    fs::create_directory(reports);
    expectRefused("folders");

    // A full disk, as a file-size limit makes it: the write is cut short.
    put("reviews.txt", "game=OLD\n");
    put("reports.txt", "game=OLD\n");
    struct sigaction ignore
    {
    };
    struct sigaction previous
    {
    };
    // Writing past the limit raises SIGXFSZ, which ends the process by default; while it is
    // ignored, the write fails with an error instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // Each file already holds 9 bytes, so 3 bytes of a new record still fit before the write
    // stops. The files must read as before afterwards, so those 3 have to be taken away again.
    // Only the soft limit is lowered, which lets the saved value be set back.
    limit.rlim_cur = 12;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // (No captured log here: the capture's own file would meet the limit.)
    const std::string review = postReview("game=TEST&text=lost", ++peer);
    const std::string report = get("/redir/iphoneloading.php?game=TEST", ++peer);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Comes after the limit is back, so the default action is never in force together with the
    // small limit. The checks wait until then too, as their own output could meet the limit.
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(status(review), "HTTP/1.0 500 Internal Server Error");
    EXPECT_EQ(status(report), "HTTP/1.0 500 Internal Server Error");
    EXPECT_EQ(testsupport::readTextFile(reviews), "game=OLD\n");
    EXPECT_EQ(testsupport::readTextFile(reports), "game=OLD\n");
}

} // namespace
