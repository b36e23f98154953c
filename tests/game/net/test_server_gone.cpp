// Two online devices in one process, each with its own facade and client,
// meet through the reference server, start a match and trade in-match
// messages; at a chosen step the server is stopped, or one device's link
// goes. Both then go on as the match screen and the multiplayer menu would:
// the match runs out, the score settles and is saved, the room is left,
// and the log-in, the matchmaking link and the score upload are tried
// again. Under the sanitizers an object reached through a queued message
// or a callback after its deletion ends the run; the frames nap for a
// varied time so that the links break at different points of their
// traffic.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/MPwrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/socket.h>

using nettest::freePort;
using nettest::napMs;
using onlinetest::ClientFolders;
using onlinetest::ServerProcess;

namespace
{

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMatchFrames = 360;
constexpr int kFramesAfter = 120;
constexpr const char* kHostParams = "3|-1|2|0|0|0|0|-1";
constexpr const char* kJoinParams = "-1|4|-1|-1|-1|-1|-1|0";

// Where the run breaks: the server stops, or one device's whole facade
// goes, as a game that was closed.
enum class Gone
{
    Server,
    Host,
    Joiner,
};

// When it breaks.
enum class Step
{
    InRoom,
    MidMatch,
    MatchEnd,
    AfterLeave,
};

struct BreakCase
{
    const char* name;
    Gone gone;
    Step step;
};

const BreakCase kBreaks[] = {
    {"server, both in the room", Gone::Server, Step::InRoom},
    {"server, mid-match", Gone::Server, Step::MidMatch},
    {"server, at the match's end", Gone::Server, Step::MatchEnd},
    {"server, after the room was left", Gone::Server, Step::AfterLeave},
    {"host, both in the room", Gone::Host, Step::InRoom},
    {"host, mid-match", Gone::Host, Step::MidMatch},
    {"host, at the match's end", Gone::Host, Step::MatchEnd},
    {"joiner, both in the room", Gone::Joiner, Step::InRoom},
    {"joiner, mid-match", Gone::Joiner, Step::MidMatch},
    {"joiner, at the match's end", Gone::Joiner, Step::MatchEnd},
};

class ServerGoneTest : public ::testing::TestWithParam<int>
{
protected:
    ServerGoneTest()
        : server(store.path().string()), folders(server.port()),
          random(static_cast<unsigned>(GetParam()) * 7919u + ++s_runs)
    {
    }

    // A device's facade, built on a configuration of its own ports, with a
    // fresh account signed in and its matchmaking link logged in.
    std::unique_ptr<MPwrapper> device(const char* name)
    {
        folders.writeConfig(
            "QDX: 1234\nVarlinkURL: http://127.0.0.1:" + std::to_string(server.port()) +
            "/tennis/web\nVLPHPVerNo: 3\nVarlinkMPURL: tcp://127.0.0.1:" +
            std::to_string(server.matchmakingPort()) +
            "\nUPNPPort: " + std::to_string(freePort(SOCK_STREAM)) +
            "\nPINGPort: " + std::to_string(freePort(SOCK_DGRAM)) + "\nUPNPPortTry: 3\n");
        auto facade = std::make_unique<MPwrapper>(MPwrapper::MULTI_TYPE_ONLINE);
        facade->setLocalAddress("127.0.0.1");
        facade->sendRegister(name, "pw", "FR", "player@example.org", 0);
        EXPECT_EQ(poll(*facade, &MPwrapper::handleRegister), 0);
        facade->sendLogin(name, "pw");
        EXPECT_EQ(poll(*facade, &MPwrapper::handleLogin), 0);
        facade->mpSendUPnPPortMapping();
        EXPECT_EQ(connect(*facade), 0);
        facade->mpSendLogin();
        EXPECT_EQ(poll(*facade, &MPwrapper::mpHandleLogin), 0);
        return facade;
    }

    // Polls the handle operation until its outcome settles, pumping the
    // other device meanwhile; the outcome.
    int poll(MPwrapper& facade, void (MPwrapper::*handle)(), MPwrapper* other = nullptr)
    {
        for (int i = 0; i < 4000; ++i)
        {
            (facade.*handle)();
            const int outcome = facade.getLastError();
            if (outcome != -1 && outcome != -100)
                return outcome;
            if (other != nullptr)
                other->mpHandleUpdates();
            nap();
        }
        return -1;
    }

    // The matchmaking link, as the menu's connect step makes it.
    int connect(MPwrapper& facade)
    {
        int state = 0;
        for (int i = 0; i < 4000 && state < 2; ++i)
        {
            facade.mpSendEstablishConnection();
            state = facade.mpP2PGetConnectState();
            nap();
        }
        facade.mpP2PSetConnectState(0);
        if (state != 2)
            return -2;
        return poll(facade, &MPwrapper::mpHandleEstablishConnection);
    }

    // A frame's pause: 0 to 2 ms, drawn from the case's seed.
    void nap() { napMs(static_cast<int>(random() % 3)); }

    // One frame of every device still there.
    void frames(int count, const std::function<void(MPwrapper&, int)>& each)
    {
        for (int n = 0; n < count; ++n)
        {
            // Read again for each: a step may have ended a device.
            for (std::unique_ptr<MPwrapper>* facade : {&host, &joiner})
                if (*facade)
                    each(**facade, n);
            nap();
        }
    }

    // The host's session made and listed on the joiner.
    void createAndList()
    {
        host->mpSendCreateSession("ann", kHostParams, "I'm host", nullptr);
        ASSERT_EQ(poll(*host, &MPwrapper::mpHandleCreateSession), 0);
        joiner->mpSendListSession(10, 0);
        ASSERT_EQ(poll(*joiner, &MPwrapper::mpHandleListSession), 0);
    }

    // The listed session joined peer to peer, and the host's room told.
    void joinListedSession()
    {
        int join = 0;
        for (int i = 0; i < 4000 && join < 2; ++i)
        {
            joiner->mpSendJoinSession(join == 0 ? 0 : -1, join == 0 ? kJoinParams : nullptr,
                                      nullptr);
            join = joiner->mpP2PGetConnectState();
            host->mpHandleUpdates();
            nap();
        }
        ASSERT_EQ(join, 2);
        joiner->mpP2PSetConnectState(0);
        ASSERT_EQ(poll(*joiner, &MPwrapper::mpHandleJoinSession, host.get()), 0);
        frames(400,
               [&](MPwrapper& f, int)
               {
                   if (host->getPlayerNumber() < 2)
                       f.mpHandleUpdates();
               });
    }

    void breakNow(Gone gone)
    {
        if (gone == Gone::Server)
            server.stop();
        else if (gone == Gone::Host)
            host.reset();
        else
            joiner.reset();
    }

    // The match screen's frame: the in-match messages, a ping every 3 s, a
    // ready count every half second and the intro's end once.
    static void matchFrame(MPwrapper& facade, int n)
    {
        if (n == 6)
            facade.SendIntroReady();
        if (n % 30 == 0)
        {
            facade.IncReadyCount();
            facade.SendReady();
        }
        if (n == 200)
            facade.SendPaused(true);
        facade.mpP2PHandleGameData(kFrame);
    }

    // The match's end as the match screen leaves it, then the menu's road
    // back in: log in, the port mapping, the link, the score upload.
    void leaveAndSignInAgain(MPwrapper& facade, bool won, bool serverUp)
    {
        // A peer gone before the end gives the stake back; an ended match
        // counts.
        if (facade.mpIsInGame())
            facade.afterGame(won, true);
        else
            facade.afterGame(true, false);
        const int settled = facade.GetScore();
        facade.mpSendLeaveSession();
        facade.ResetReady();
        frames(kFramesAfter, [](MPwrapper& f, int) { f.mpHandleUpdates(); });
        facade.sendLogin(nullptr, nullptr);
        const int login = poll(facade, &MPwrapper::handleLogin);
        EXPECT_EQ(login, serverUp ? 0 : -2);
        facade.mpSendUPnPPortMapping();
        const int link = connect(facade);
        EXPECT_EQ(link, serverUp ? 0 : -2);
        facade.sendHighscore(facade.GetScore(), 1, 1);
        EXPECT_EQ(poll(facade, &MPwrapper::handleHighscore), serverUp ? 0 : -2);
        // What was not sent stays in the profile for the next log-in.
        EXPECT_EQ(facade.GetScore(), settled);
    }

    testsupport::TempDir store;
    ServerProcess server;
    ClientFolders folders;
    std::minstd_rand random;
    std::unique_ptr<MPwrapper> host;
    std::unique_ptr<MPwrapper> joiner;
    // Runs so far: a repeated run (--gtest_repeat) naps differently.
    static inline unsigned s_runs = 0;
};

} // namespace

TEST_P(ServerGoneTest, BothDevicesGoOnWhenTheServerOrAPeerGoes)
{
    const BreakCase& c = kBreaks[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    host = device("ann");
    joiner = device("bob");

    // The host's session, listed and joined peer to peer.
    ASSERT_NO_FATAL_FAILURE(createAndList());
    ASSERT_EQ(joiner->getSessionNumber(), 1);
    ASSERT_NO_FATAL_FAILURE(joinListedSession());
    ASSERT_EQ(host->getPlayerNumber(), 2);

    if (c.step == Step::InRoom)
    {
        breakNow(c.gone);
        // The session screens go on pumping until they give up; a host
        // that is left tries to start.
        frames(kFramesAfter, [](MPwrapper& f, int) { f.mpHandleUpdates(); });
        if (host && host->mpSendStartGame())
            poll(*host, &MPwrapper::mpHandleStartGame, joiner.get());
        frames(kFramesAfter, [](MPwrapper& f, int) { f.mpHandleUpdates(); });
        for (MPwrapper* facade : {host.get(), joiner.get()})
            if (facade != nullptr)
            {
                facade->mpSendLeaveSession();
                frames(kFramesAfter, [](MPwrapper& f, int) { f.mpHandleUpdates(); });
                EXPECT_FALSE(facade->mpIsInGame());
            }
        return;
    }

    // The start: the host withdraws the session, both leave the server.
    ASSERT_TRUE(host->mpSendStartGame());
    ASSERT_EQ(poll(*host, &MPwrapper::mpHandleStartGame, joiner.get()), 0);
    frames(400,
           [&](MPwrapper& f, int)
           {
               if (!joiner->mpIsInGame())
                   f.mpHandleUpdates();
           });
    ASSERT_TRUE(joiner->mpIsInGame());
    host->initGameData(true);
    joiner->initGameData(true);
    host->beforeGame(joiner->GetScore());
    joiner->beforeGame(host->GetScore());

    const int breakFrame = c.step == Step::MidMatch ? kMatchFrames / 3 : -1;
    frames(kMatchFrames,
           [&](MPwrapper& f, int n)
           {
               const bool breaks = n == breakFrame && &f == host.get();
               if (breaks)
                   breakNow(c.gone);
               // The host's facade is gone when the host is what breaks.
               if (!breaks || c.gone != Gone::Host)
                   matchFrame(f, n);
           });
    if (c.step == Step::MatchEnd)
        breakNow(c.gone);
    // The match is the devices' own: the server's end does not touch it; a
    // device that went ends it for the other.
    if (c.gone == Gone::Server)
        for (MPwrapper* facade : {host.get(), joiner.get()})
        {
            EXPECT_TRUE(facade->mpIsInGame());
            EXPECT_TRUE(facade->IsIntroReady());
            EXPECT_TRUE(facade->IsPeerPaused());
            EXPECT_EQ(facade->m_peerReadyCount, facade->m_readyCount);
        }

    // The summary stays up while both still pump the match.
    frames(kFramesAfter, [](MPwrapper& f, int n) { matchFrame(f, kMatchFrames + n); });
    const bool serverUp = c.gone != Gone::Server;
    if (c.step == Step::AfterLeave)
    {
        for (MPwrapper* facade : {host.get(), joiner.get()})
        {
            facade->afterGame(facade == host.get(), true);
            facade->mpSendLeaveSession();
            facade->ResetReady();
        }
        frames(kFramesAfter, [](MPwrapper& f, int) { f.mpHandleUpdates(); });
        breakNow(c.gone);
        for (MPwrapper* facade : {host.get(), joiner.get()})
        {
            facade->sendLogin(nullptr, nullptr);
            EXPECT_EQ(poll(*facade, &MPwrapper::handleLogin), -2);
        }
        return;
    }
    if (host)
        leaveAndSignInAgain(*host, true, serverUp);
    if (joiner)
        leaveAndSignInAgain(*joiner, false, serverUp);
}

// After a whole match the host leaves: the joiner, still pumping the match
// as its summary does, hears of it from the room at once, long before the
// room's silence limit would end the host.
using HostLeaveTest = ServerGoneTest;

TEST_P(HostLeaveTest, TheJoinerHearsTheHostsLeaveAtOnce)
{
    ASSERT_GT(server.matchmakingPort(), 0) << server.transcript();
    host = device("ann");
    joiner = device("bob");
    ASSERT_NO_FATAL_FAILURE(createAndList());
    ASSERT_NO_FATAL_FAILURE(joinListedSession());
    ASSERT_TRUE(host->mpSendStartGame());
    ASSERT_EQ(poll(*host, &MPwrapper::mpHandleStartGame, joiner.get()), 0);
    frames(400,
           [&](MPwrapper& f, int)
           {
               if (!joiner->mpIsInGame())
                   f.mpHandleUpdates();
           });
    ASSERT_TRUE(joiner->mpIsInGame());
    host->initGameData(true);
    joiner->initGameData(true);
    frames(kMatchFrames, [](MPwrapper& f, int n) { matchFrame(f, n); });
    ASSERT_TRUE(joiner->mpIsInGame());

    host->afterGame(true, true);
    host->mpSendLeaveSession();
    host->ResetReady();
    const double left = nettest::monotonicSeconds();
    for (int n = 0; n < 3000 && joiner->mpIsInGame(); ++n)
    {
        joiner->mpP2PHandleGameData(kFrame);
        host->mpHandleUpdates();
        napMs(2);
    }
    EXPECT_FALSE(joiner->mpIsInGame());
    EXPECT_LT(nettest::monotonicSeconds() - left, 3.0);
}

INSTANTIATE_TEST_SUITE_P(AfterTheMatch, HostLeaveTest, ::testing::Values(0));

INSTANTIATE_TEST_SUITE_P(Breaks, ServerGoneTest,
                         ::testing::Range(0, static_cast<int>(std::size(kBreaks))),
                         [](const ::testing::TestParamInfo<int>& info)
                         {
                             std::string name = kBreaks[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
