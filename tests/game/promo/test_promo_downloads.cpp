// Downloads, links and the first-run report against tennis-server and raw
// listeners on loopback.
#include "PromoFixtures.h"

#include "promo/ZEL.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"
#include "promo/ZELLinkGrabber.h"
#include "promo/ZELSendInfo.h"
#include "promo/ZELSettings.h"
#include "promo/ZELUpdater.h"

#include "base/LinkHandOver.h"
#include "base/SocialLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace promotest;
namespace promo = writers::promo;
namespace fs = std::filesystem;

namespace
{

// Settings are global to the process, so the fixture copies them before each test and puts them
// back afterwards. The catalogue is a temporary folder that the tests fill and the server reads.
class PromoDownloads : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = zel::settings();
        fs::create_directories(catalogue.path() / "config");
        fs::create_directories(catalogue.path() / "packs");
        // Tests that want no connectivity set this to 0. The short timeouts keep the failing
        // downloads from holding up the run.
        zel::settings().reachability = 2;
        zel::settings().stallTimeoutMs = 1000;
        zel::settings().connectTimeoutMs = 2000;
        zel::settings().linkTimeoutMs = 3000;
    }
    void TearDown() override { zel::settings() = saved; }

    // Downloads go to this port.
    void useServer(int port)
    {
        // Catalogue and redirect server share one loopback address. The Host header is set apart
        // from it, so a request can name a host that is never looked up.
        zel::settings().cataloguePort = port;
        zel::settings().hostHeader = "catalogue.test";
        zel::settings().catalogueServer = "http://127.0.0.1:" + std::to_string(port);
        zel::settings().redirectServer = zel::settings().catalogueServer;
    }

    void serve(const std::string& folder, const std::string& name, const promo::Bytes& bytes)
    {
        // Opening the stream empties an existing file, so a second call replaces what is served.
        // The stream closes on return, before a download can ask for the file.
        std::ofstream out(catalogue.path() / folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // The configuration download, waited for.
    int downloadConfig(ZELUpdater& updater)
    {
        // The download runs on after this call returns, so the state is read only once the updater
        // has stopped: 2 means success and -1 failure.
        updater.initAndDownloadConfig();
        waitFor([&] { return !updater.isRunning(); });
        return updater.getState();
    }

    int downloadPack(ZELUpdater& updater, ZELGame& game)
    {
        // State 2 is what a finished configuration download leaves behind, and it is set by hand
        // so that packs can be tested without one. UpdateGame has to move on to 3 before it
        // returns.
        updater.state = 2;
        updater.UpdateGame(&game);
        EXPECT_EQ(updater.getState(), 3);
        waitFor([&] { return !updater.isRunning(); });
        return updater.getState();
    }

    zel::Settings saved;
    PromoFolders folders;
    testsupport::TempDir catalogue;
};

TEST_F(PromoDownloads, TheConfigurationIsSavedAndTheOldOneKept)
{
    CatalogueServer server(catalogue.path().string());
    ASSERT_NE(server.port(), 0) << server.transcript();
    useServer(server.port());
    ZEL zel(nullptr, nullptr, nullptr, 0);
    // The two configurations differ in their games, so the files compared below show which
    // download they came from.
    const promo::Bytes first = config({configGame("AAAA", 1, 1, 1)});
    const promo::Bytes second = config({configGame("BBBB", 1, 1, 1), configGame("CCCC", 2, 2, 2)});
    serve("config", "ZELCFG_EN", first); // the language's, for any country
    {
        ZELUpdater updater;
        EXPECT_EQ(downloadConfig(updater), 2);
        EXPECT_TRUE(zel.m_configDownloaded);
        EXPECT_EQ(testsupport::readTextFile(folders.document("ZELCFG_EN_DE")),
                  std::string(first.begin(), first.end()));
        // No configuration was there before, so there is nothing to keep as the old one.
        EXPECT_FALSE(fs::exists(folders.document("ZELCFG_EN_DE_old")));
    }
    serve("config", "ZELCFG_EN_DE", second);
    {
        ZELUpdater updater;
        // The file for language and country now exists beside the one for the language alone and
        // is the one sent. The saved name is the same in both cases, so the first configuration
        // moves to the _old name.
        EXPECT_EQ(downloadConfig(updater), 2);
        EXPECT_EQ(testsupport::readTextFile(folders.document("ZELCFG_EN_DE")),
                  std::string(second.begin(), second.end()));
        EXPECT_EQ(testsupport::readTextFile(folders.document("ZELCFG_EN_DE_old")),
                  std::string(first.begin(), first.end()));
    }
    // A configuration that does not read whole replaces nothing.
    serve("config", "ZELCFG_EN_DE", promo::Bytes(second.begin(), second.end() - 3));
    {
        ZELUpdater updater;
        // Three bytes are missing from the end. The _old file must still hold the first
        // configuration: had the files been moved before the check, it would hold the second.
        EXPECT_EQ(downloadConfig(updater), -1);
        EXPECT_EQ(testsupport::readTextFile(folders.document("ZELCFG_EN_DE")),
                  std::string(second.begin(), second.end()));
        EXPECT_EQ(testsupport::readTextFile(folders.document("ZELCFG_EN_DE_old")),
                  std::string(first.begin(), first.end()));
    }
    // The query does carry the identifier as udid, so its absence here is the server's doing.
    EXPECT_EQ(server.transcript().find(getInstallIdentifier()), std::string::npos)
        << "the server logs no identifier";
}

TEST_F(PromoDownloads, WithoutConnectivityTheConfigurationFailsAtOnce)
{
    zel::settings().reachability = 0;
    ZELUpdater updater;
    // No server is set up and nothing is waited for: the failure must already be there when the
    // call returns.
    updater.initAndDownloadConfig();
    EXPECT_EQ(updater.getState(), -1);
    EXPECT_FALSE(updater.isRunning());
}

TEST_F(PromoDownloads, APackWithItsMD5IsPutInPlaceAndMarkedNew)
{
    CatalogueServer server(catalogue.path().string());
    useServer(server.port());
    ZEL zel(nullptr, nullptr, nullptr, 0);
    const promo::Bytes pack = promo::encodePack(samplePack(u"Fresh"));
    serve("packs", "FRSH_EN.ZEL", pack);
    ZELGame& game = *zel.m_games[0];
    game.SetCode("FRSH");
    game.SetFileName("FRSH_EN.ZEL");
    // This host is never contacted. The pack comes from the loopback server set above, which gets
    // the URL with its host in it.
    game.SetURL("http://elsewhere.test/packs/FRSH_EN.ZEL");
    // The sum is taken over the encoded pack, the same bytes that travel and are saved.
    game.SetMD5(zel::md5Text(pack.data(), pack.size()).c_str());
    ZELUpdater updater;
    EXPECT_EQ(downloadPack(updater, game), 2);
    EXPECT_EQ(testsupport::readTextFile(folders.document("FRSH_EN.ZEL")),
              std::string(pack.begin(), pack.end()));
    // The marker file holds its own name as its content.
    EXPECT_EQ(testsupport::readTextFile(folders.document("FRSH_EN_save")), "FRSH_EN_save");
    EXPECT_TRUE(zel.m_refreshRequested);
    EXPECT_EQ(zel.m_downloadPass, -1);
    // A finished game is handed over once, and the second call finds nothing left.
    EXPECT_EQ(updater.deliverFinishedGame(), &game);
    EXPECT_TRUE(game.m_available);
    EXPECT_EQ(updater.deliverFinishedGame(), nullptr);
    // The status is worked out anew, so the game has to count as available after a fresh check as
    // well. Loading then shows that the saved file can be decoded.
    game.CheckForStatus();
    EXPECT_TRUE(game.m_available);
    EXPECT_TRUE(game.LoadRes());
    EXPECT_EQ(game.GetName(), u"Fresh");
}

TEST_F(PromoDownloads, RefusedPacksWriteNothing)
{
    CatalogueServer server(catalogue.path().string());
    useServer(server.port());
    const promo::Bytes pack = promo::encodePack(samplePack(u"Refused"));
    serve("packs", "GOOD_EN.ZEL", pack);
    // One byte more than the receive buffer holds is the smallest pack that must be refused for
    // its size.
    serve("packs", "HUGE_EN.ZEL", promo::Bytes(ZELUpdater::kReceiveBufferSize + 1, 7));
    RawListener empty("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    struct Case
    {
        const char* what;
        std::string url;
        std::string md5;
        int port;
    };
    const std::string goodMd5 = zel::md5Text(pack.data(), pack.size());
    // Each case has a different cause: a sum that does not match, a missing file, too many bytes,
    // and a successful reply without a body. The last one needs its own listener, hence the port
    // in each case.
    const Case cases[] = {
        {"another MD5", "http://x.test/packs/GOOD_EN.ZEL", std::string(32, 'F'), server.port()},
        {"not found", "http://x.test/packs/NONE_EN.ZEL", goodMd5, server.port()},
        {"oversized", "http://x.test/packs/HUGE_EN.ZEL", goodMd5, server.port()},
        {"empty body", "http://x.test/packs/GOOD_EN.ZEL", goodMd5, empty.port()},
    };
    for (const Case& c : cases)
    {
        useServer(c.port);
        ZELGame game;
        game.SetCode("GOOD");
        game.SetFileName("GOOD_EN.ZEL");
        game.SetURL(c.url.c_str());
        game.SetMD5(c.md5.c_str());
        ZELUpdater updater;
        EXPECT_EQ(downloadPack(updater, game), -1) << c.what;
        // All cases save under the same name, so a file left by any of them would show up here.
        EXPECT_FALSE(fs::exists(folders.document("GOOD_EN.ZEL"))) << c.what;
        EXPECT_FALSE(fs::exists(folders.document("GOOD_EN_save"))) << c.what;
        EXPECT_EQ(updater.deliverFinishedGame(), nullptr);
    }
}

TEST_F(PromoDownloads, AServerThatNeverAnswersEndsInFailureAfterTheStallTime)
{
    // The listener takes the request and sends nothing back, so only the stall time of one second
    // can end the download.
    RawListener silent("");
    useServer(silent.port());
    ZELUpdater updater;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(downloadConfig(updater), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    // Eight seconds leave room for a slow machine, yet are far less than a download without a time
    // limit would take.
    EXPECT_LT(took, std::chrono::seconds(8));
    // A single request shows that the updater does not try again after the stall.
    EXPECT_EQ(silent.requests().size(), 1u);
}

TEST_F(PromoDownloads, AnAbortEndsADownloadPromptly)
{
    RawListener silent("");
    useServer(silent.port());
    // With a stall time of a minute, an end within the five seconds allowed below can only come
    // from the cancel.
    zel::settings().stallTimeoutMs = 60000;
    ZELUpdater updater;
    updater.initAndDownloadConfig();
    // The cancel must meet a download that is under way, so the test waits until the request has
    // reached the listener.
    ASSERT_TRUE(waitFor([&] { return silent.requests().size() == 1; }));
    updater.CancelConnection();
    EXPECT_TRUE(waitFor([&] { return !updater.isRunning(); }, 5000));
    EXPECT_EQ(updater.getState(), -1);
}

// The request line, then the three headers in libcurl's order (it sends
// the Host line first) and nothing else.
TEST_F(PromoDownloads, TheRequestCarriesTheWholeURLAndThreeHeadersOverHTTP10)
{
    RawListener raw("HTTP/1.0 404 Not Found\r\n\r\n");
    useServer(raw.port());
    ZELGame game;
    game.SetCode("RAWS");
    game.SetFileName("RAWS_EN.ZEL");
    // The query at the end belongs to the URL and must arrive with it.
    game.SetURL("http://packs.elsewhere.test/dl/RAWS_EN.ZEL?v=2");
    ZELUpdater updater;
    EXPECT_EQ(downloadPack(updater, game), -1);
    ASSERT_EQ(raw.requests().size(), 1u);
    // The request line has the URL with scheme and host, as for a proxy, while the Host line comes
    // from the settings and not from the URL.
    EXPECT_EQ(raw.requests()[0], "GET http://packs.elsewhere.test/dl/RAWS_EN.ZEL?v=2 HTTP/1.0\r\n"
                                 "Host: catalogue.test\r\n"
                                 "From: ZELClient!\r\n"
                                 "User-Agent: ZELClient\r\n\r\n");
}

TEST_F(PromoDownloads, TheConfigurationQueryNamesItsKeysInOrder)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "no python3";
    std::snprintf(ZEL::s_zelDataVersion, sizeof(ZEL::s_zelDataVersion), "1.0.2");
    ZELUpdater updater;
    const std::string url = updater.getCfgUrl();
    // The name is looked at after getCfgUrl, in the same language and country order as the query's
    // EN and DE.
    EXPECT_STREQ(updater.cfgFileName, "ZELCFG_EN_DE");
    const std::string out = folders.document("query.txt");
    // Python takes the query apart independently and decodes it. Strict parsing raises an error on
    // a malformed field, which makes the command fail, and the fields are printed in the order
    // they have in the URL.
    ASSERT_EQ(testsupport::runCommand(
                  "python3 -c 'import sys, urllib.parse as u; p = u.urlsplit(sys.argv[1]); "
                  "print(p.path); print(\"\\n\".join(k + \"=\" + v for k, v in "
                  "u.parse_qsl(p.query, strict_parsing=True)))' '" +
                  url + "' > '" + out + "'"),
              0);
    // Model and system are compared in plain form, so a value that was not encoded properly would
    // come out changed or break the parsing.
    EXPECT_EQ(testsupport::readTextFile(out),
              "/getAdvertisedGames.php\nlang=EN\nreg=DE\ngame=TEST\nversion=1.0.2\nd=" +
                  getDeviceModel() + "\nf=" + getSystemVersion() +
                  "\nudid=" + getInstallIdentifier() + "\n");
}

// ---------------------------------------------------------------- links

// A stand-in for the desktop's opener on PATH: it writes down each link it
// gets.
class PromoLinks : public PromoDownloads
{
protected:
    void SetUp() override
    {
        PromoDownloads::SetUp();
        if (const char* path = std::getenv("PATH"))
            m_previousPath = path;
        // The script has the name the program looks for, and its folder is put first on PATH, so
        // it is found before a real opener.
        const std::string script = m_bin.file(LinkHandOver::kOpener);
        // Lines are appended, so several links in one test stay apart. The quotes around the
        // argument keep a link with & or ? in one piece.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_bin.file("opened")
                              << "'\n";
        // Without the execute permission the search along PATH would pass over the script and
        // could reach the real opener.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", (m_bin.path().string() + ":" + m_previousPath).c_str(), 1);
    }
    void TearDown() override
    {
        // An opener still running needs the script's folder and the changed PATH, so it is waited
        // for before either goes away.
        waitFor([] { return linkHandOver().poll() != LinkHandOver::State::Running; });
        ::setenv("PATH", m_previousPath.c_str(), 1);
        PromoDownloads::TearDown();
    }
    // The links the opener got, once it has returned.
    std::vector<std::string> opened()
    {
        waitFor([] { return linkHandOver().poll() != LinkHandOver::State::Running; });
        std::vector<std::string> links;
        std::ifstream in(m_bin.file("opened"));
        for (std::string line; std::getline(in, line);)
            links.push_back(line);
        return links;
    }
    // Removing a file that does not exist is no error, so this also works before the first link
    // was opened.
    void forgetOpened() { std::filesystem::remove(m_bin.file("opened")); }

    int resolve(ZELLinkGrabber& grabber, const std::string& url)
    {
        grabber.getRedirectLink(url);
        // The grabber moves on only when it is polled, so the polling is part of the wait. Status
        // 1 means that the request is still running.
        waitFor(
            [&]
            {
                grabber.poll();
                return grabber.currentStatus() != 1;
            });
        return grabber.currentStatus();
    }

private:
    testsupport::TempDir m_bin;
    std::string m_previousPath;
};

TEST_F(PromoLinks, ABuyLinkResolvesThroughTheRedirectServer)
{
    CatalogueServer server(catalogue.path().string());
    useServer(server.port());
    ZELLinkGrabber grabber;
    // The connectivity check has a status of its own, 3, and falls back to 0 without leaving a
    // link.
    grabber.pokeConnectivity();
    EXPECT_EQ(grabber.currentStatus(), 3);
    waitFor(
        [&]
        {
            grabber.poll();
            return grabber.currentStatus() != 3;
        });
    EXPECT_EQ(grabber.currentStatus(), 0);

    const std::string link = buyLinkFor("ACES", "WN&ctg=INFO");
    EXPECT_NE(link.find("/redir/?from=TEST&op=IPHO&pp=1&game=ACES&ver="), std::string::npos);
    // The category text is appended unencoded, so a caller can add a further parameter through it.
    // The tail compared is 10 characters of "&spec_cat=" and 11 of the text.
    EXPECT_EQ(link.substr(link.size() - 21), "&spec_cat=WN&ctg=INFO");
    EXPECT_EQ(resolve(grabber, link), 2);
    EXPECT_STREQ(grabber.getFinalLink(),
                 ("http://127.0.0.1:" + std::to_string(server.port()) + "/games/ACES").c_str());
    EXPECT_EQ(resolve(grabber, videoLinkFor("ACES", "")), 2);
    EXPECT_STREQ(
        grabber.getFinalLink(),
        ("http://127.0.0.1:" + std::to_string(server.port()) + "/games/ACES/video").c_str());
    EXPECT_TRUE(grabber.openFinalLink());
    // Two links were resolved but only the last was opened, so the list has one entry: resolving
    // alone hands nothing over.
    EXPECT_EQ(opened(), std::vector<std::string>{grabber.getFinalLink()});
}

TEST_F(PromoLinks, RepliesAreCheckedBeforeTheyAreOpened)
{
    struct Case
    {
        const char* what;
        std::string body;
        int status;
    };
    // The prefix has 14 characters, so the link is 264 long, past the limit of 255, though
    // otherwise well formed.
    const std::string longLink = "http://x.test/" + std::string(250, 'a');
    const Case cases[] = {
        {"a good link", "http://x.test/g", 2},
        {"four bytes", "abcd", -1},
        {"not a web link", "javascript:alert(1)", -1},
        {"another scheme", "ftp://x.test/file", -1},
        {"over 255 bytes", longLink, -1},
    };
    for (const Case& c : cases)
    {
        RawListener raw("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(c.body.size()) +
                        "\r\n\r\n" + c.body);
        // The opener's list is emptied for each case, so the count below belongs to this reply
        // alone.
        forgetOpened();
        ZELLinkGrabber grabber;
        EXPECT_EQ(resolve(grabber, "http://127.0.0.1:" + std::to_string(raw.port()) + "/redir/"),
                  c.status)
            << c.what;
        // A refused reply must open nothing even if the caller ignores the status and asks for it.
        EXPECT_EQ(grabber.openFinalLink(), c.status == 2) << c.what;
        EXPECT_EQ(opened().size(), c.status == 2 ? 1u : 0u) << c.what;
    }
    // The second, shorter link leaves nothing of the first.
    RawListener shorter("HTTP/1.0 200 OK\r\n\r\nhttp://y.t");
    ZELLinkGrabber grabber;
    // The reply has no Content-Length, so the body ends where the connection closes. Both links go
    // through the same grabber, the longer one first.
    RawListener longer("HTTP/1.0 200 OK\r\n\r\nhttp://x.test/a/long/one");
    resolve(grabber, "http://127.0.0.1:" + std::to_string(longer.port()) + "/");
    EXPECT_EQ(resolve(grabber, "http://127.0.0.1:" + std::to_string(shorter.port()) + "/"), 2);
    EXPECT_STREQ(grabber.getFinalLink(), "http://y.t");
}

TEST_F(PromoLinks, WithoutConnectivityALinkFailsAtOnce)
{
    zel::settings().reachability = 0;
    RawListener raw("HTTP/1.0 200 OK\r\n\r\nhttp://x.test/late");
    ZELLinkGrabber grabber;
    // The status turns to -1 at once, but the request is still sent, which is why the listener has
    // a real link ready.
    grabber.getRedirectLink("http://127.0.0.1:" + std::to_string(raw.port()) + "/");
    EXPECT_EQ(grabber.currentStatus(), -1);
    // A connection that completes all the same still sets the status.
    waitFor(
        [&]
        {
            grabber.poll();
            return grabber.currentStatus() == 2;
        });
    EXPECT_EQ(grabber.currentStatus(), 2);
}

// ---------------------------------------------------------------- report

TEST_F(PromoDownloads, TheReportKeepsItsInstallDateAcrossRuns)
{
    CatalogueServer server(catalogue.path().string());
    useServer(server.port());
    // The report names its language by its place in this list, counted from zero: the 2 passed
    // below picks DE.
    folders.writeResource("zeldata", promo::encodeIdentity({"TEST", "1.3", {"EN", "FR", "DE"}}));
    const fs::path reports = catalogue.path() / "reports.txt";
    // The limit of one report per run is kept in the process, so it is lifted here in case an
    // earlier test used it up.
    ZELSendInfo::allowAnotherReport();
    ZELSendInfo().ZELSendGameInfo(2, "2.0 beta 1");
    ZELSendInfo().ZELSendGameInfo(2, "2.0 beta 1"); // once per run
    ASSERT_TRUE(waitFor([&] { return fs::exists(reports); }));
    const std::string date = testsupport::readTextFile(folders.document("dateI"));
    // Nineteen characters are ten for the date, the underscore at index 10 and eight for the time.
    EXPECT_EQ(date.size(), 19u);
    EXPECT_EQ(date[10], '_');
    // Lifting the limit stands for a new start of the program, while the saved date file stays in
    // place.
    ZELSendInfo::allowAnotherReport();
    ZELSendInfo().ZELSendGameInfo(2, "2.0 beta 1");
    ASSERT_TRUE(waitFor(
        [&]
        {
            const std::string text = testsupport::readTextFile(reports);
            // The server adds one line per report, so two line ends mean that the second report
            // has been written completely.
            return std::count(text.begin(), text.end(), '\n') == 2;
        }));
    const std::string text = testsupport::readTextFile(reports);
    const std::string line = text.substr(0, text.find('\n'));
    EXPECT_EQ(line.rfind("game=TEST country=", 0), 0u) << line;
    EXPECT_NE(line.find(" lg=DE ver=1.3 d="), std::string::npos) << line;
    EXPECT_NE(line.find("date_r=" + date), std::string::npos);
    // The spaces of "2.0 beta 1" are dropped, not encoded.
    EXPECT_NE(line.find("g_ver=2.0beta1"), std::string::npos);
    EXPECT_EQ(line.find("udid"), std::string::npos);
    // The second line must equal the first to the last character, so the second run took the date
    // from the file and made no new one.
    EXPECT_EQ(text.substr(text.find('\n') + 1), line + "\n");
    const std::string url = ZELSendInfo::reportUrl(2, "2.0 beta 1");
    EXPECT_EQ(url.find(' '), std::string::npos);
    std::string encodedDate = date;
    // Each search starts at the place just replaced. The new text has no colon in it, so the loop
    // moves on and ends.
    for (std::size_t at = encodedDate.find(':'); at != std::string::npos;
         at = encodedDate.find(':', at))
        encodedDate.replace(at, 1, "%3A");
    // The URL does carry the identifier, unlike the server's own record checked above.
    EXPECT_NE(
        url.find("&udid=" + getInstallIdentifier() + "&date_r=" + encodedDate + "&g_ver=2.0beta1"),
        std::string::npos)
        << url;
}

} // namespace
