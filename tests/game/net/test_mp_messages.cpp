// The facade's in-match messages over a link and a match world of the test:
// what goes out byte for byte, what the peer's messages do, the latency
// estimate and the handshakes.
#include "FakeGameLink.h"
#include "FakeMatchWorld.h"
#include "NetFixtures.h"

#include "TestSupport.h"
#include "net/MPwrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using testsupport::FakeGameLink;
using testsupport::FakeLinkState;
using testsupport::FakeMatchWorld;
using testsupport::FakeWorldState;

namespace
{

using Bytes = std::vector<unsigned char>;

// Writes the most significant byte first, as the facade's whole-number messages do: 7 becomes 0 0
// 0 7 and -5 becomes FF FF FF FB.
void putInt(Bytes& bytes, int value)
{
    // The unsigned copy makes the right shifts well defined for negative values too.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

// Floats go out with the least significant byte first, the reverse of putInt: 1.0f is 0x3F800000
// and becomes 00 00 80 3F. Sharing one helper between the two would break one of the formats.
void putFloat(Bytes& bytes, float value)
{
    std::uint32_t bits = 0;
    // Copying the bytes gets at the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

// A player state as the peer sends it; the action floats only with flag 8.
Bytes stateBody(float x, float y, float vx, float vy, int id, int flags,
                std::vector<float> action = {})
{
    // One tag byte, four floats, then one byte each for id and flags give 19 bytes; the seven
    // action floats of a stroke add 28 and make 47. The flags and the floats are not checked
    // against each other here, so a caller that sets flag 8 must pass all seven.
    Bytes bytes{MPwrapper::MSG_PLAYER_STATE};
    for (float value : {x, y, vx, vy})
        putFloat(bytes, value);
    // A negative id wraps into its byte, so -2 travels as 254 and the facade reads it back as -2.
    bytes.push_back(static_cast<unsigned char>(id));
    bytes.push_back(static_cast<unsigned char>(flags));
    // The order is action position, action velocity, then spin.
    for (float value : action)
        putFloat(bytes, value);
    return bytes;
}

// Five bytes, the layout shared by ping, echo, ready and match time.
Bytes intBody(unsigned char tag, int value)
{
    Bytes bytes{tag};
    putInt(bytes, value);
    return bytes;
}

// Runs one facade without a network. A test queues peer messages in link, calls frame() to have
// them handled, then looks at link.sent for what went out and at world for what the messages did.
// The fakes work on these two structs, so changing a field between frames changes what the facade
// sees next.
class InMatch : public ::testing::Test
{
protected:
    // The start time leaves room on both sides: a time up to 10001 ms back stays positive, and one
    // 2000000000 ms ahead is 2001000000, which still fits an int.
    InMatch() : clock(1000000) { make(MPwrapper::MULTI_TYPE_WIFI); }

    // Starts over with a new facade and emptied states, so a test can call it again for another
    // transport and no sample, message or move carries over. The states are reset in place,
    // because the fakes and the tests go on using the same objects.
    void make(int multiType)
    {
        link = FakeLinkState{};
        world = FakeWorldState{};
        facade = std::make_unique<MPwrapper>(multiType, FakeGameLink::make(link),
                                             FakeMatchWorld::make(world));
        // The local player (slot 0 on the host) stays away unless a test
        // places it, so that only the messages under test go out.
        world.present[0] = false;
    }

    // The ping timer runs on dt and not on the driven clock, so the default step of 0 lets a test
    // run many frames without a ping among its messages.
    void frame(float dt = 0.0f) { facade->udpateGame(dt); }

    // A ping echo whose round trip took `ms`.
    void echo(int ms)
    {
        // An echo brings back the time at which its ping was sent, so the round trip is now minus
        // that value: at 1000000, a trip of 600 ms means an echo of 999400. A negative ms gives a
        // time in the future.
        link.queue(intBody(MPwrapper::MSG_PING_ECHO, clock.now() - ms));
        frame();
    }

    nettest::StdoutCapture log;
    nettest::DrivenClock clock;
    FakeLinkState link;
    FakeWorldState world;
    // Declared last and so destroyed first, while the link and world states its fakes use still
    // exist.
    std::unique_ptr<MPwrapper> facade;
};

} // namespace

// Sends one message after another, writes each body next to the text it should decode to, and has
// a Python script compare them. An encoding mistake shared by the facade and the helpers above
// would still show here.
TEST_F(InMatch, TheBodiesDecodeToTheValuesSent)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    // What the facade hands its transport, with the values it was given,
    // for a decoder that knows nothing of our packet code.
    world.present[0] = true;
    MPMatchWorld::PlayerState& local = world.players[0];
    // These values are all exact in binary, so the decoded numbers can be compared as text without
    // rounding.
    local.position = {1.5f, -11.25f, 0.0f};
    local.velocity = {-2.75f, 3.5f, 0.0f};
    local.action.code = -3;
    local.action.flags = ActionInfo::KEYED | ActionInfo::SERVE;
    local.action.velocity = {0.5f, 24.0f, 3.25f};
    local.action.position = {0.25f, -12.0f, 2.5f};
    local.action.spin = -0.75f;
    frame();
    local.action.code = 7;
    // Without KEYED the second state leaves out the action floats, although the local action still
    // holds them; its expected line ends after the flags.
    local.action.flags = ActionInfo::LOOP;
    local.position = {2.0f, -10.0f, 0.0f};
    frame();
    // With the player gone, the frame below sends the echo alone and no third state.
    world.present[0] = false;
    facade->sendGamePing();
    // The negative value checks that the sign survives being read and written back.
    link.queue(intBody(MPwrapper::MSG_PING, -123456789));
    frame();
    facade->SendBallDead(2);
    facade->IncReadyCount();
    facade->IncReadyCount();
    facade->IncReadyCount();
    facade->SendReady();
    facade->SendIntroReady();
    // The pause has to come first, since a resume without one sends nothing.
    facade->SendPaused(true);
    facade->SendPaused(false);

    // In the order of sending, because bodies are matched by index. A state line reads position,
    // velocity, code and flags, then for a stroke the action's position, velocity and spin. The 40
    // is KEYED (8) plus SERVE (32).
    const std::vector<std::string> expected = {
        "state 1.5 -11.25 -2.75 3.5 -3 40 0.25 -12 2.5 0.5 24 3.25 -0.75",
        "state 2 -10 -2.75 3.5 7 2",
        "ping " + std::to_string(clock.now()),
        "echo -123456789",
        "balldead 2",
        "ready 3",
        "intro",
        "pause 1",
        "pause 0",
    };
    // Stops the test here on a mismatch, since the loop below uses the index of link.sent to read
    // expected.
    ASSERT_EQ(link.sent.size(), expected.size());
    const testsupport::TempDir dir;
    const std::string path = dir.file("bodies.txt");
    {
        std::ofstream out(path);
        for (std::size_t i = 0; i < link.sent.size(); ++i)
        {
            // Each line holds the expected text, the reliable flag between bars, then the bytes in
            // decimal: the ready message gives "ready 3 |1|" followed by its tag and 0 0 0 3.
            out << expected[i] << " |" << (link.sent[i].reliable ? 1 : 0) << "|";
            for (unsigned char b : link.sent[i].body)
                out << ' ' << static_cast<int>(b);
            out << '\n';
        }
    }
    const std::string script = testsupport::sourceDir() / "tests/game/net/mp_messages.py";
    // Error output joins the normal output, so a Python traceback shows up in the failure message.
    const std::string command = "python3 " + script + " " + path + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[256];
    // Reads until the script closes its output, so it cannot block on a full pipe before pclose
    // waits for it.
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        output += chunk;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    // The exit status alone would also accept a script that compared nothing, so the count is
    // checked too.
    EXPECT_NE(output.find("9 bodies match"), std::string::npos) << output;
}

// Four frames of one second send nothing and the fifth sends one ping. The clock stands still
// throughout, so only the frame steps can have moved the timer.
TEST_F(InMatch, ThePingGoesOutOnceTheTimerPassesThreeSecondsAndIsEchoedUnchanged)
{
    for (int i = 0; i < 4; ++i)
        frame(1.0f);
    EXPECT_TRUE(link.sentWithTag(MPwrapper::MSG_PING).empty()) << "3.0 is not past 3.0";
    frame(1.0f);
    const auto pings = link.sentWithTag(MPwrapper::MSG_PING);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].body, intBody(MPwrapper::MSG_PING, clock.now()));

    // Far from the driven clock's time, so an answer carrying the facade's own time instead of the
    // peer's would be noticed.
    link.queue(intBody(MPwrapper::MSG_PING, 0x7FFFFFF0));
    frame();
    const auto echoes = link.sentWithTag(MPwrapper::MSG_PING_ECHO);
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].body, intBody(MPwrapper::MSG_PING_ECHO, 0x7FFFFFF0));
    EXPECT_TRUE(echoes[0].reliable);
}

// Each echo gives half its round trip as a sample. The five samples start at the transport's
// lowest latency, 0.1 s for WiFi and 0.4 s online, and their mean is held between that and 1.0 s.
// Two WiFi echoes of 2000 ms give (1.0 + 1.0 + 3 * 0.1) / 5 = 0.46, while five of 200 ms online
// have a mean of 0.1 and are raised to 0.4.
TEST_F(InMatch, LatencyIsTheMeanOfFiveEchoesClampedByTransport)
{
    struct Case
    {
        int multiType;
        std::vector<int> roundTrips;
        float latency;
    };
    const Case cases[] = {
        {MPwrapper::MULTI_TYPE_WIFI, {}, 0.1f},
        {MPwrapper::MULTI_TYPE_ONLINE, {}, 0.4f},
        {MPwrapper::MULTI_TYPE_WIFI, {200, 200, 200, 200, 200}, 0.1f},
        {MPwrapper::MULTI_TYPE_ONLINE, {200, 200, 200, 200, 200}, 0.4f},
        {MPwrapper::MULTI_TYPE_WIFI, {600, 600, 600, 600, 600}, 0.3f},
        {MPwrapper::MULTI_TYPE_WIFI, {3000, 3000, 3000, 3000, 3000}, 1.0f},
        {MPwrapper::MULTI_TYPE_ONLINE, {2000, 4000, 3000, 3000, 3000}, 1.0f},
        // The oldest sample leaves: only the last five count.
        {MPwrapper::MULTI_TYPE_WIFI, {9000, 600, 600, 600, 600, 600}, 0.3f},
        // Two samples of 1.0 among three of 0.1: the mean is 0.46.
        {MPwrapper::MULTI_TYPE_WIFI, {2000, 2000}, 0.46f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.multiType << ", " << c.roundTrips.size() << " echoes");
        // Each case needs a fresh facade, or the samples of the case before would count in its
        // mean.
        make(c.multiType);
        for (int ms : c.roundTrips)
            echo(ms);
        EXPECT_NEAR(facade->getLatency(), c.latency, 1e-6f);
    }
}

// Round trips below 0 or above 10000 ms are dropped before they reach the mean; one counted sample
// would move it away from 0.3.
TEST_F(InMatch, AnEchoWithAForgedOrStaleTimeGivesNoSample)
{
    for (int i = 0; i < 5; ++i)
        echo(600);
    ASSERT_NEAR(facade->getLatency(), 0.3f, 1e-6f);
    echo(-500);  // from the future
    echo(10001); // older than any real round trip
    echo(-2000000000);
    EXPECT_NEAR(facade->getLatency(), 0.3f, 1e-6f);
    // The longest trip accepted. The mean is (5.0 + 4 * 0.3) / 5 = 1.24 and is cut to 1.0; cutting
    // the sample instead of the mean would give 0.44.
    echo(10000);
    EXPECT_EQ(facade->getLatency(), 1.0f) << "a 5 s sample among four of 0.3 s";
    const auto lines = nettest::splitLines(log.text());
    // Three echoes were dropped, but the line is logged once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string("Dropped the peer's ping echo time: out of range")),
              1);
}

TEST_F(InMatch, APeerStateIsExtrapolatedByTheLatency)
{
    for (int i = 0; i < 5; ++i)
        echo(400); // 0.2 s
    link.queue(stateBody(1.0f, -10.0f, 2.0f, 1.0f, 5, ActionInfo::LOOP));
    frame();
    ASSERT_EQ(world.moves.size(), 1u);
    const FakeWorldState::Move& move = world.moves[0];
    EXPECT_EQ(move.slot, 1) << "the host moves the joiner's player";
    EXPECT_NEAR(move.target.X, 1.4f, 1e-5f);
    EXPECT_NEAR(move.target.Y, -9.8f, 1e-5f);
    EXPECT_EQ(move.target.Z, 0.0f);
    EXPECT_NEAR(move.velocity.X, 2.4f, 1e-5f);
    EXPECT_NEAR(move.velocity.Y, 1.2f, 1e-5f);
    EXPECT_EQ(move.action.code, 5);
    EXPECT_EQ(move.action.flags, ActionInfo::LOOP);
    // A plain state carries no action floats, so the spin stays 0.
    EXPECT_EQ(move.action.spin, 0.0f);

    // Giving up the master role swaps the slots: the peer is now slot 0. The fixture marked that
    // player absent, so it has to be placed first or the state would be dropped.
    link.master = false;
    world.present[0] = true;
    // Seven different floats, so that any two fields read in the wrong order would show.
    link.queue(stateBody(0.0f, 10.0f, 0.0f, 0.0f, -2, ActionInfo::KEYED,
                         {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}));
    frame();
    ASSERT_EQ(world.moves.size(), 2u);
    const FakeWorldState::Move& stroke = world.moves[1];
    EXPECT_EQ(stroke.slot, 0) << "the joiner moves the host's player";
    EXPECT_EQ(stroke.action.code, -2);
    EXPECT_EQ(stroke.action.position, irr::core::vector3df(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(stroke.action.velocity, irr::core::vector3df(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(stroke.action.spin, 7.0f);

    // Without the network player the state is read and dropped.
    world.present[0] = false;
    link.queue(stateBody(0.0f, 10.0f, 0.0f, 0.0f, 5, ActionInfo::LOOP));
    frame();
    EXPECT_EQ(world.moves.size(), 2u);
}

// Once a full action has been applied, a plain state handled later in the same frame is dropped,
// or it would replace the stroke with code 4. The order counts: a plain state ahead of the stroke
// still applies, and the next frame starts afresh.
TEST_F(InMatch, APlainStateNeverOverridesAFullActionOfTheSameFrame)
{
    const std::vector<float> stroke = {0.0f, -11.0f, 1.0f, 0.0f, 20.0f, 2.0f, 0.5f};
    link.queue(stateBody(0.0f, 11.0f, 0.0f, 0.0f, 9, ActionInfo::KEYED, stroke));
    link.queue(stateBody(0.5f, 11.0f, 0.0f, 0.0f, 4, ActionInfo::LOOP));
    frame();
    ASSERT_EQ(world.moves.size(), 1u);
    EXPECT_EQ(world.moves[0].action.code, 9);

    // In the next frame, and before a full action, plain states apply.
    link.queue(stateBody(0.5f, 11.0f, 0.0f, 0.0f, 4, ActionInfo::LOOP));
    link.queue(stateBody(0.0f, 11.0f, 0.0f, 0.0f, 9, ActionInfo::KEYED, stroke));
    frame();
    ASSERT_EQ(world.moves.size(), 3u);
    EXPECT_EQ(world.moves[1].action.code, 4);
    EXPECT_EQ(world.moves[2].action.code, 9);
}

// Bad bodies must change nothing in the match. The rejected values sit beyond the accepted edges
// tried at the end: 20 for x, 30 for y, 100 for velocity, codes -8 to 63 and dead types up to 3.
TEST_F(InMatch, PeerValuesOutsideTheMatchAreDroppedWithOneLinePerKind)
{
    // NaN makes every ordered comparison false, so a check that only asks whether a value is too
    // small or too large would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> stroke = {0.0f, -11.0f, 1.0f, 0.0f, 20.0f, 2.0f, 0.5f};
    const Bytes rejected[] = {
        stateBody(nan, 0.0f, 0.0f, 0.0f, 4, 2),
        stateBody(0.0f, inf, 0.0f, 0.0f, 4, 2),
        stateBody(25.0f, 0.0f, 0.0f, 0.0f, 4, 2),
        stateBody(0.0f, -31.0f, 0.0f, 0.0f, 4, 2),
        stateBody(0.0f, 0.0f, 1e9f, 0.0f, 4, 2),
        stateBody(0.0f, 0.0f, 0.0f, -nan, 4, 2),
        stateBody(0.0f, 0.0f, 0.0f, 0.0f, 64, 2),
        stateBody(0.0f, 0.0f, 0.0f, 0.0f, -9, 2),
        stateBody(0.0f, 0.0f, 0.0f, 0.0f, 9, 8, {0.0f, -11.0f, 1.0f, 0.0f, 20.0f, 2.0f, inf}),
        stateBody(0.0f, 0.0f, 0.0f, 0.0f, 9, 8, {0.0f, 90.0f, 1.0f, 0.0f, 20.0f, 2.0f, 0.5f}),
        stateBody(0.0f, 0.0f, 0.0f, 0.0f, 9, 8, {0.0f, -11.0f, 1.0f, nan, 20.0f, 2.0f, 0.5f}),
        {MPwrapper::MSG_BALL_DEAD, 4},
        {MPwrapper::MSG_BALL_DEAD, 255},
        {MPwrapper::MSG_PAUSE, 2},
    };
    for (const Bytes& body : rejected)
        link.queue(body);
    frame();
    frame();
    EXPECT_TRUE(world.moves.empty());
    EXPECT_TRUE(world.deadTypes.empty());
    EXPECT_FALSE(facade->IsPeerPaused());
    EXPECT_EQ(world.restarts, 0);
    const auto lines = nettest::splitLines(log.text());
    // Fourteen bodies leave three lines, in the order in which each kind first failed; the eleven
    // states share one.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Dropped the peer's player state: out of range",
                         "Dropped the peer's ball dead type: out of range",
                         "Dropped the peer's pause flag: out of range",
                     }));

    // The edges themselves pass, and a full stroke still follows.
    link.queue(stateBody(-20.0f, 30.0f, 100.0f, -100.0f, 63, 2));
    // Has to follow the plain state, which would be dropped if it came after a stroke in the same
    // frame.
    link.queue(stateBody(0.0f, 0.0f, 0.0f, 0.0f, -8, 8, stroke));
    link.queue({MPwrapper::MSG_BALL_DEAD, 3});
    frame();
    EXPECT_EQ(world.moves.size(), 2u);
    EXPECT_EQ(world.deadTypes, (std::vector<int>{3}));
}

TEST_F(InMatch, BallDeadReadyIntroAndUnknownTags)
{
    link.queue({MPwrapper::MSG_BALL_DEAD, 2});
    link.queue(intBody(MPwrapper::MSG_READY, 7));
    link.queue({MPwrapper::MSG_INTRO_READY});
    // An unknown tag and a body without even a tag are both passed over.
    link.queue({0x41, 1, 2, 3});
    link.queue({});
    frame();
    EXPECT_EQ(world.deadTypes, (std::vector<int>{2}));
    EXPECT_EQ(facade->m_peerReadyCount, 7);
    EXPECT_TRUE(facade->IsIntroReady());
    EXPECT_NE(log.text().find("@@@RECV MSG_BALL_DEAD, type:2"), std::string::npos);

    // No ball: dropped unread. A short ready reads its missing bytes as 0.
    world.ball = false;
    link.queue({MPwrapper::MSG_BALL_DEAD, 1});
    link.queue({MPwrapper::MSG_READY, 0});
    frame();
    EXPECT_EQ(world.deadTypes.size(), 1u);
    // The count heard is simply overwritten, here from 7 down to 0.
    EXPECT_EQ(facade->m_peerReadyCount, 0);

    facade->ResetReady();
    EXPECT_FALSE(facade->IsIntroReady());
    // Back to -1 and not 0, because 0 is the own count of a fresh match and the peer would seem
    // ready before it said so.
    EXPECT_EQ(facade->m_peerReadyCount, -1);
}

// The host's match time at the match's end goes out reliably in whole
// milliseconds; the peer's is kept for the summary, one past a day or a
// short body dropped with one line, and a new match forgets it.
TEST_F(InMatch, TheHostsMatchTimeGoesOutAndThePeersIsKept)
{
    facade->SendMatchTime(311960);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].body, intBody(MPwrapper::MSG_MATCH_TIME, 311960));
    EXPECT_TRUE(link.sent[0].reliable);

    // -1 stands for no time heard yet.
    EXPECT_EQ(facade->GetPeerMatchTime(), -1);
    // Three bodies to drop: a negative time, one millisecond past the 86400000 of a day, and one
    // with only two of its four bytes. Unlike a short ready message, a short time is not filled up
    // with zeros.
    link.queue(intBody(MPwrapper::MSG_MATCH_TIME, -5));
    link.queue(intBody(MPwrapper::MSG_MATCH_TIME, 24 * 3600 * 1000 + 1));
    link.queue({MPwrapper::MSG_MATCH_TIME, 1, 2});
    frame();
    EXPECT_EQ(facade->GetPeerMatchTime(), -1);
    EXPECT_EQ(nettest::splitLines(log.text()),
              (std::vector<std::string>{"Dropped the peer's match time: out of range"}));
    link.queue(intBody(MPwrapper::MSG_MATCH_TIME, 312004));
    frame();
    EXPECT_EQ(facade->GetPeerMatchTime(), 312004);
    facade->initGameData(true);
    EXPECT_EQ(facade->GetPeerMatchTime(), -1);
}

// SendReady compares the own count with the last one sent, so calling it every frame sends each
// count once. The peer is ready when its count matches: here the own count is 1, and the peer's 1
// makes IsPeerReady true.
TEST_F(InMatch, TheReadyCountIsSentOnlyWhenItRose)
{
    facade->SendReady();
    ASSERT_EQ(link.sent.size(), 1u) << "0 is above the -1 of a fresh match";
    EXPECT_EQ(link.sent[0].body, intBody(MPwrapper::MSG_READY, 0));
    facade->SendReady();
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_FALSE(facade->IsPeerReady());
    facade->IncReadyCount();
    facade->SendReady();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].body, intBody(MPwrapper::MSG_READY, 1));
    EXPECT_TRUE(link.sent[1].reliable);
    link.queue(intBody(MPwrapper::MSG_READY, 1));
    frame();
    EXPECT_TRUE(facade->IsPeerReady());
}

// A resume empties the waiting queue, but still applies the ready count and the ball's end found
// there. The early intro message shows the difference: it stays queued through the resume that
// does nothing, and is discarded by the real one.
TEST_F(InMatch, PausesResumeThePointOnBothSidesAndKeepTheReadyCounts)
{
    // Resuming without a pause does nothing at all.
    link.queue({MPwrapper::MSG_INTRO_READY});
    facade->SendPaused(false);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(world.restarts, 0);
    EXPECT_EQ(link.incoming.size(), 1u);

    facade->IncReadyCount();
    facade->IncReadyCount();
    facade->SendPaused(true);
    // The peer's ready count and the ball's end wait with the rest: each is
    // sent once, and a device that lost one would wait for it for good.
    link.queue(intBody(MPwrapper::MSG_READY, 2));
    link.queue({MPwrapper::MSG_BALL_DEAD, 1});
    facade->SendPaused(false);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].body, (Bytes{MPwrapper::MSG_PAUSE, 1}));
    EXPECT_EQ(link.sent[1].body, (Bytes{MPwrapper::MSG_PAUSE, 0}));
    EXPECT_TRUE(link.incoming.empty()) << "what waited is thrown away";
    EXPECT_FALSE(facade->IsIntroReady());
    EXPECT_EQ(world.restarts, 1);
    EXPECT_EQ(facade->m_peerReadyCount, 2);
    EXPECT_TRUE(facade->IsPeerReady());
    EXPECT_EQ(world.deadTypes, (std::vector<int>{1}));

    // The peer's pause; its resume resumes the point even unannounced, and
    // the peer's count heard stands.
    link.queue({MPwrapper::MSG_PAUSE, 1});
    frame();
    EXPECT_TRUE(facade->IsPeerPaused());
    // Raises the own count to 3 while the peer's stays at 2, so a resume that copied or cleared
    // either count would show in the check below.
    facade->IncReadyCount();
    link.queue({MPwrapper::MSG_PAUSE, 0});
    frame();
    EXPECT_FALSE(facade->IsPeerPaused());
    EXPECT_EQ(world.restarts, 2);
    EXPECT_EQ(facade->m_peerReadyCount, 2);
    link.queue({MPwrapper::MSG_PAUSE, 0});
    frame();
    EXPECT_EQ(world.restarts, 3);
    const std::string text = log.text();
    for (const char* line :
         {"++++send paused!", "++++send not paused!", "====recv paused!", "====recv not paused!"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// An unchanged player is sent only when the shared idle counter reaches a multiple of 20, which
// saves traffic but still refreshes the peer.
TEST_F(InMatch, AnIdlePlayerIsSentOnEveryTwentiethIdleFrame)
{
    world.present[0] = true;
    MPMatchWorld::PlayerState& local = world.players[0];
    local.position = {1.0f, -12.0f, 0.0f};
    frame();
    ASSERT_EQ(link.sent.size(), 1u) << "the first state differs from none";
    EXPECT_FALSE(link.sent[0].reliable);
    EXPECT_EQ(link.sent[0].body.size(), 19u);

    // The counter is static and keeps its value from earlier tests, so the expected sends depend
    // on where it stands. Over 70 frames a start of 0 gives four (i = 0, 20, 40, 60) and a start
    // of 5 gives three (15, 35, 55).
    const int start = MPwrapper::idleFrameCount();
    int expected = 1;
    for (int i = 0; i < 70; ++i)
    {
        if ((start + i) % 20 == 0)
            ++expected;
        // Movement below a micrometre is no movement.
        local.position.X = 1.0f + (i % 2 == 0 ? 5e-7f : 0.0f);
        frame();
    }
    EXPECT_EQ(link.sent.size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(MPwrapper::idleFrameCount(), start + 70);

    // Other flags or a move go out every frame and are not idle.
    local.action.flags = ActionInfo::LOOP | ActionInfo::ORIENT;
    // The second frame repeats the first exactly and is still sent, so these flags alone keep a
    // frame from being idle.
    std::size_t before = link.sent.size();
    frame();
    frame();
    EXPECT_EQ(link.sent.size() - before, 2u);
    local.action.flags = ActionInfo::LOOP;
    before = link.sent.size();
    local.position.X = 1.1f;
    frame();
    local.position.X = 1.2f;
    frame();
    EXPECT_EQ(link.sent.size() - before, 2u);
    EXPECT_EQ(MPwrapper::idleFrameCount(), start + 70);

    // A stroke goes out whole and reliably.
    local.action.flags = ActionInfo::KEYED;
    frame();
    // The 19 bytes of a plain state plus seven action floats of four bytes each.
    EXPECT_EQ(link.sent.back().body.size(), 47u);
    EXPECT_TRUE(link.sent.back().reliable);
}

// beforeGame takes 50 of the 1000 points as a stake. initGameData(true) keeps it, so afterGame
// returns it and the score is 1000 again; initGameData(false) forgets it and the score stays at
// 950.
TEST(InMatchFacade, TheMatchResetKeepsOrDropsTheStake)
{
    FakeLinkState link;
    FakeWorldState world;
    // The online type is needed because SetScore stops the program on a WiFi facade.
    MPwrapper facade(MPwrapper::MULTI_TYPE_ONLINE, FakeGameLink::make(link),
                     FakeMatchWorld::make(world));
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        facade.SetScore(1000);
        facade.beforeGame(1000);
        ASSERT_EQ(facade.GetScore(), 950);
        facade.initGameData(keep);
        EXPECT_EQ(facade.m_readyCount, 0);
        EXPECT_EQ(facade.m_peerReadyCount, -1);
        facade.afterGame(true, false);
        EXPECT_EQ(facade.GetScore(), keep ? 1000 : 950) << "the stake comes back only when kept";
    }
}

// With no match world given, the facade stays the owner of the remote input and must delete it
// when a second one replaces it, when the match data is reset and when the facade itself goes.
TEST(InMatchFacade, AnInputTheMatchWorldNeverTookIsDeletedByTheFacade)
{
    FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, FakeGameLink::make(link));
    facade.initializePlayerWith(1, nullptr);
    ASSERT_NE(facade.m_remoteInput, nullptr);
    EXPECT_EQ(facade.m_remoteInput->getSlot(), 1);
    facade.initializePlayerWith(0, nullptr);
    EXPECT_EQ(facade.m_remoteInput->getSlot(), 0);
    // The leak checker sees whether the two inputs are gone.
    facade.initGameData(true);
    EXPECT_EQ(facade.m_remoteInput, nullptr);
    // Left in place on purpose, so that the facade's destructor has an input to delete.
    facade.initializePlayerWith(1, nullptr);
}
