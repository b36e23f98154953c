// The multiplayer facade over its real clients: the WiFi transport of two
// facades on the loopback network, the online client against a scripted web
// peer, and the operations that one transport does not have.
#include "FakeGameLink.h"
#include "FakeMatchWorld.h"
#include "NetFixtures.h"
#include "OnlineFixtures.h"

#include "net/MPwrapper.h"
#include "net/wifi/WIFIPlayer.h"
#include "net/wire/DefaultDataPacket.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

using nettest::loopback;
using testsupport::FakeGameLink;
using testsupport::FakeLinkState;
using testsupport::FakeMatchWorld;
using testsupport::FakeWorldState;

namespace
{

constexpr const char* kSessionData = "3|1|2|0|1|4|0|1500";

class WifiFacades : public ::testing::Test
{
protected:
    WifiFacades() : clock(INT_MAX - 4000)
    {
        settings.announceAddress = nettest::kLoopbackBroadcast;
        settings.announcePort = nettest::freePort(SOCK_DGRAM);
        settings.linkPort = nettest::freePort(SOCK_STREAM);
    }

    std::unique_ptr<MPwrapper> make(const char* name, int host, FakeWorldState& world)
    {
        wifi::Settings own = settings;
        own.localAddress = loopback(host);
        auto facade = std::make_unique<MPwrapper>(own, FakeMatchWorld::make(world));
        facade->SetUsername(name);
        return facade;
    }

    // One frame of each facade as the menu or the match screen drives it.
    static void frame(const std::vector<MPwrapper*>& facades, bool inMatch)
    {
        for (MPwrapper* facade : facades)
        {
            if (inMatch)
                facade->mpP2PHandleGameData(0.0f);
            else if (facade->getLastError() == -1)
                facade->mpHandleJoinSession();
            else
                facade->mpUpdateGameServerData();
        }
    }

    bool pumpUntil(const std::vector<MPwrapper*>& facades, const std::function<bool()>& done,
                   bool inMatch = false, std::uint32_t stepMs = 0, int rounds = 400)
    {
        for (int round = 0; round < rounds; ++round)
        {
            frame(facades, inMatch);
            if (done())
                return true;
            clock.advance(stepMs);
            nettest::napMs(1);
        }
        return false;
    }

    // The host creates a session, the joiner lists and joins it, the host starts.
    void meet(MPwrapper& host, MPwrapper& joiner)
    {
        const std::vector<MPwrapper*> both = {&host, &joiner};
        host.mpSendCreateSession("unused", kSessionData, "game", "secret");
        host.mpHandleCreateSession();
        ASSERT_EQ(host.getLastError(), 0);
        joiner.mpSendListSession(10, 0);
        ASSERT_TRUE(pumpUntil(
            both, [&] { return joiner.getSessionNumber() == 1; }, false, 1001));
        joiner.mpSendJoinSession(0, "5|1|2", nullptr);
        EXPECT_EQ(joiner.mpP2PGetConnectState(), 2) << "straight on to polling";
        std::vector<int> outcomes;
        ASSERT_TRUE(pumpUntil(both,
                              [&]
                              {
                                  outcomes.push_back(joiner.getLastError());
                                  return outcomes.back() != -1;
                              }));
        EXPECT_EQ(outcomes.back(), 0);
        ASSERT_TRUE(pumpUntil(both, [&] { return host.getPlayerNumber() == 2; }));
        EXPECT_TRUE(host.mpSendStartGame());
        ASSERT_TRUE(pumpUntil(both, [&] { return joiner.mpIsInGame(); }));
    }

    // A host and a joiner, each with its own world, met and in their match.
    void startMatch()
    {
        host = make("Hoster", 1, hostWorld);
        joiner = make("Joiner", 2, joinerWorld);
        meet(*host, *joiner);
        both = {host.get(), joiner.get()};
        host->initGameData(true);
        joiner->initGameData(true);
    }

    nettest::StdoutCapture log;
    nettest::DrivenClock clock;
    wifi::Settings settings;
    FakeWorldState hostWorld, joinerWorld;
    std::unique_ptr<MPwrapper> host, joiner;
    std::vector<MPwrapper*> both;
};

} // namespace

TEST_F(WifiFacades, TwoFacadesMeetThroughTheSendAndPollProtocol)
{
    FakeWorldState hostWorld, joinerWorld;
    auto host = make("Hoster", 1, hostWorld);
    auto joiner = make("Joiner", 2, joinerWorld);
    EXPECT_STREQ(joiner->getSessionData(-1), "") << "before any session";
    EXPECT_EQ(joiner->GetScore(), 0);
    EXPECT_STREQ(joiner->GetPassword(), "");
    EXPECT_STREQ(joiner->GetCountry(), "");
    EXPECT_STREQ(joiner->GetUsername(), "Joiner");
    EXPECT_FALSE(joiner->mpIsInSession());
    // An index past the list fails the join instead of reading past it.
    joiner->mpSendJoinSession(3, "5|1|2", nullptr);
    EXPECT_EQ(joiner->getLastError(), WIFIPlayer::ERROR_JOIN_FAILED);
    joiner->mpHandleListSession();
    EXPECT_EQ(joiner->getLastError(), 0);

    meet(*host, *joiner);
    EXPECT_STREQ(host->getSessionData(-1), kSessionData);
    EXPECT_STREQ(joiner->getSessionData(-1), kSessionData);
    EXPECT_STREQ(host->getJoinerInfo(), "5|1|2");
    EXPECT_STREQ(host->getPlayerList()[1], "Joiner");
    EXPECT_TRUE(host->mpIsMaster());
    EXPECT_FALSE(joiner->mpIsMaster());
    EXPECT_TRUE(host->mpIsInGame());
    EXPECT_FALSE(host->mpHasOpponnentFinished());
    EXPECT_EQ(joiner->getPlayerNumber(), 2);
    EXPECT_FALSE(host->mpSendKickOutPlayer(0)) << "the host cannot send itself away";
    EXPECT_FALSE(host->mpSendKickOutPlayer(2));
}

TEST_F(WifiFacades, ANetworkMatchExchangesItsMessagesAndMeasuresTheLatency)
{
    startMatch();

    // Each device sends its own player's state; the peer moves its copy.
    hostWorld.present[0] = true;
    hostWorld.players[0].position = {1.0f, -12.0f, 0.0f};
    hostWorld.players[0].velocity = {0.0f, 2.0f, 0.0f};
    joinerWorld.present[1] = true;
    joinerWorld.players[1].position = {-2.0f, 12.0f, 0.0f};
    ASSERT_TRUE(pumpUntil(
        both, [&] { return !joinerWorld.moves.empty() && !hostWorld.moves.empty(); }, true));
    EXPECT_EQ(joinerWorld.moves[0].slot, 0);
    EXPECT_NEAR(joinerWorld.moves[0].target.Y, -12.0f + 0.1f * 2.0f, 1e-5f);
    EXPECT_EQ(hostWorld.moves[0].slot, 1);
    EXPECT_EQ(hostWorld.moves[0].target.X, -2.0f);

    // Five pings whose echoes come back 600 ms later.
    for (int i = 0; i < 5; ++i)
    {
        host->sendGamePing();
        // The joiner echoes at once; the echo reaches the host 600 ms later.
        pumpUntil(
            {joiner.get()}, [] { return false; }, true, 0, 20);
        clock.advance(600);
        const float before = host->getLatency();
        // A loaded machine may deliver the ping after those rounds: the
        // joiner goes on answering while the host waits, and the round trip
        // is still the 600 ms the clock moved.
        ASSERT_TRUE(pumpUntil(
            both, [&] { return host->getLatency() != before; }, true));
    }
    EXPECT_NEAR(host->getLatency(), 0.3f, 1e-5f);
    EXPECT_NEAR(joiner->getLatency(), 0.1f, 1e-6f) << "the joiner has measured nothing";

    // The ready handshake and the ball's dead type.
    host->IncReadyCount();
    host->SendReady();
    joiner->SendBallDead(1);
    joiner->SendIntroReady();
    ASSERT_TRUE(pumpUntil(
        both, [&] { return joiner->m_peerReadyCount == 1; }, true));
    ASSERT_TRUE(pumpUntil(
        both, [&] { return host->IsIntroReady(); }, true));
    EXPECT_EQ(hostWorld.deadTypes, (std::vector<int>{1}));

    // A pause and its end restart the point on both devices.
    joiner->SendPaused(true);
    ASSERT_TRUE(pumpUntil(
        both, [&] { return host->IsPeerPaused(); }, true));
    joiner->SendPaused(false);
    ASSERT_TRUE(pumpUntil(
        both, [&] { return !host->IsPeerPaused(); }, true));
    EXPECT_EQ(hostWorld.restarts, 1);
    EXPECT_EQ(joinerWorld.restarts, 1);

    // A forged state is dropped at the receiver.
    const std::size_t moves = hostWorld.moves.size();
    joinerWorld.present[1] = false;
    DefaultDataPacket forged;
    forged.addByte(MPwrapper::MSG_PLAYER_STATE);
    for (float value : {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f})
        forged.addFloat(value);
    forged.addByte(4);
    forged.addByte(2);
    forged.packMessage();
    joiner->mpP2PSendGameData(&forged, false);
    ASSERT_TRUE(pumpUntil(
        both,
        [&] { return log.text().find("Dropped the peer's player state") != std::string::npos; },
        true));
    EXPECT_EQ(hostWorld.moves.size(), moves);
}

// A device paused as it reached a step between points, its peer's ready
// count for that step already heard, passes the step after the resume: the
// peer sends each count once, and a device that waited for it again froze
// the match for good, its peer waiting for a serve that never came.
TEST_F(WifiFacades, AResumedMatchKeepsTheReadyCountsHeard)
{
    startMatch();
    // The joiner reaches the step first and says so.
    joiner->SendReady();
    ASSERT_TRUE(pumpUntil(
        both, [&] { return host->IsPeerReady(); }, true));
    // The host is paused before its own step, then resumes.
    host->SendPaused(true);
    ASSERT_TRUE(pumpUntil(
        both, [&] { return joiner->IsPeerPaused(); }, true));
    host->SendPaused(false);
    ASSERT_TRUE(pumpUntil(
        both, [&] { return !joiner->IsPeerPaused(); }, true));
    EXPECT_TRUE(host->IsPeerReady()) << "the count heard before the pause stands";
    // Both pass this step and the next together.
    for (int step = 0; step < 2; ++step)
    {
        host->SendReady();
        joiner->SendReady();
        ASSERT_TRUE(pumpUntil(
            both, [&] { return host->IsPeerReady() && joiner->IsPeerReady(); }, true))
            << step;
        host->IncReadyCount();
        joiner->IncReadyCount();
    }
}

TEST(FacadeTransports, AnOperationOfTheOtherTransportStops)
{
    FakeLinkState link;
    MPwrapper wifi(MPwrapper::MULTI_TYPE_WIFI, FakeGameLink::make(link));
    MPwrapper online(MPwrapper::MULTI_TYPE_ONLINE, FakeGameLink::make(link));
    const char* stop = "0 && \"Can not call this function!\"";
    EXPECT_DEATH(wifi.IsProfileStored(), stop);
    EXPECT_DEATH(wifi.SetScore(5), stop);
    EXPECT_DEATH(wifi.sendLogin("a", "b"), stop);
    EXPECT_DEATH(wifi.getLeaderboardSize(), stop);
    EXPECT_DEATH(wifi.mpSendEstablishConnection(), stop);
    EXPECT_DEATH(wifi.mpP2PGetGameRoomList(), stop);
    EXPECT_DEATH(wifi.mpSendUPnPPortMapping(), stop);
    EXPECT_DEATH(online.getSessionList(), stop);
    EXPECT_DEATH(online.getPlayerList(), stop);
    // Without a client even the shared operations have nothing to reach.
    EXPECT_DEATH(online.getLastError(), stop);
    EXPECT_DEATH(wifi.mpSendJoinSession(0, "x", nullptr), stop);
}

TEST(FacadeTransports, CreateInstanceReplacesTheClient)
{
    const onlinetest::ClientFolders folders(9);
    MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_ONLINE);
    MPwrapper* first = MPwrapper::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MultiType, MPwrapper::MULTI_TYPE_ONLINE);
    EXPECT_NEAR(first->getLatency(), 0.4f, 1e-6f);
    first->initializePlayerWith(1, nullptr);
    MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_WIFI);
    MPwrapper* second = MPwrapper::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->MultiType, MPwrapper::MULTI_TYPE_WIFI);
    EXPECT_EQ(second->m_remoteInput, nullptr);
    EXPECT_NEAR(second->getLatency(), 0.1f, 1e-6f);
    EXPECT_EQ(second->GetScore(), 0);
    MPwrapper::CreateInstance(7);
    EXPECT_EQ(MPwrapper::GetInstance()->MultiType, 7) << "any value but 0 is WiFi";
    EXPECT_STREQ(MPwrapper::GetInstance()->GetPassword(), "");
    MPwrapper::DestroyInstance();
    EXPECT_EQ(MPwrapper::GetInstance(), nullptr);
}

TEST(FacadeTransports, TheOnlineClientAnswersThroughTheLastError)
{
    struct Case
    {
        const char* reply;
        int outcome;
    };
    for (const Case& c : {Case{"f|0|r|s|", 0}, Case{"f|0|r|e|4|", 4}, Case{"f|0|r|x|", 40}})
    {
        SCOPED_TRACE(c.reply);
        // The reply comes in two parts 50 ms apart.
        const std::string reply = onlinetest::httpReply(c.reply);
        onlinetest::ScriptedPeer peer({reply.substr(0, 20), reply.substr(20)}, 50);
        const onlinetest::ClientFolders folders(peer.port());
        MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_ONLINE);
        MPwrapper& facade = *MPwrapper::GetInstance();
        facade.sendHighscore(10, 1, 1);
        std::vector<int> outcomes;
        for (int frame = 0; frame < 2000; ++frame)
        {
            facade.handleHighscore();
            outcomes.push_back(facade.getLastError());
            if (outcomes.back() != -1 && outcomes.back() != -100)
                break;
            nettest::napMs(2);
        }
        ASSERT_GE(outcomes.size(), 2u) << "some frames are still running";
        EXPECT_TRUE(outcomes.front() == -1 || outcomes.front() == -100);
        EXPECT_EQ(outcomes.back(), c.outcome);
        facade.cleanup();
    }
    MPwrapper::DestroyInstance();
}

TEST(FacadeTransports, AnOnlineFacadeOutsideARoom)
{
    const onlinetest::ClientFolders folders(9);
    MPwrapper::CreateInstance(MPwrapper::MULTI_TYPE_ONLINE);
    MPwrapper& facade = *MPwrapper::GetInstance();
    const int before = facade.getLastError();
    // Session operations without a room or a room list.
    EXPECT_STREQ(facade.getSessionData(-1), "");
    EXPECT_STREQ(facade.getSessionData(0), "");
    EXPECT_STREQ(facade.getSessionData(12), "");
    EXPECT_STREQ(facade.getJoinerInfo(), "");
    EXPECT_EQ(facade.getSessionNumber(), 0);
    EXPECT_EQ(facade.getPlayerNumber(), 0);
    EXPECT_FALSE(facade.mpIsMaster());
    EXPECT_FALSE(facade.mpIsInSession());
    EXPECT_FALSE(facade.mpIsConnected());
    EXPECT_FALSE(facade.mpSendKickOutPlayer(0));
    EXPECT_FALSE(facade.mpSendKickOutPlayer(1));
    EXPECT_FALSE(facade.mpSendStartGame());
    EXPECT_EQ(facade.getLastError(), before) << "a refused start leaves the last error";
    facade.mpP2PSetConnectState(3);
    EXPECT_EQ(facade.mpP2PGetConnectState(), 3);
    facade.mpUpdateGameServerData();
    MPwrapper::DestroyInstance();
}
