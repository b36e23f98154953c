// The in-match messages: pings and the latency estimate, the players'
// states, the ball's dead type, and the ready, intro and pause handshakes.
#include "MPwrapper.h"

#include "MPGameLink.h"
#include "MPMatchWorld.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <cmath>

namespace
{

// Idle frames of the local player, over the whole run.
int send_constant = 0;

constexpr float kPingInterval = 3.0f;
constexpr float kMaxLatency = 1.0f;
constexpr float kOnlineMinLatency = 0.4f;
constexpr float kWifiMinLatency = 0.1f;
constexpr int kIdleSendEvery = 20;
constexpr float kSamePosition = 1e-6f;

// A round trip outside this is a forged or stale time, not a measurement.
constexpr std::uint32_t kMaxRoundTripMs = 10000;

// The peer's numbers must lie where a match can put them: a box well around
// the court (its halves reach 11.9 m from the net, 5.5 m to the side) and the
// speeds the simulation clamps to.
constexpr float kMaxCourtX = 20.0f;
constexpr float kMaxCourtY = 30.0f;
constexpr float kMaxCourtZ = 20.0f;
constexpr float kMaxSpeed = 100.0f;
// A match clock past a day is not one a match can show.
constexpr int kMaxMatchTimeMs = 24 * 3600 * 1000;

enum RejectKind
{
    REJECT_PLAYER_STATE = 0,
    REJECT_BALL_DEAD = 1,
    REJECT_PAUSE = 2,
    REJECT_ECHO = 3,
    REJECT_MATCH_TIME = 4,
};

bool within(float value, float limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool onCourt(const irr::core::vector3df& p)
{
    return within(p.X, kMaxCourtX) && within(p.Y, kMaxCourtY) && within(p.Z, kMaxCourtZ);
}

bool isSpeed(const irr::core::vector3df& v)
{
    return within(v.X, kMaxSpeed) && within(v.Y, kMaxSpeed) && within(v.Z, kMaxSpeed);
}

} // namespace

int MPwrapper::idleFrameCount()
{
    return send_constant;
}

void MPwrapper::initGameData(bool keepStake)
{
    m_pingTimer = 0.0f;
    m_lastSentReady = -1;
    m_peerReadyCount = -1;
    m_readyCount = 0;
    m_introReady = false;
    m_peerPaused = 0;
    m_paused = false;
    m_peerMatchTime = -1;
    // The match world owns an input it was given; one that never reached
    // it (a load that failed) would otherwise be lost.
    dropRemoteInput();
    m_rejectedKinds = 0;
    if (!keepStake)
    {
        m_opponentScore = 0;
        m_scoreStake = 0;
        m_calScoreOnce = false;
    }
}

void MPwrapper::sendMessage(DataPacket& packet, bool reliable)
{
    packet.packMessage();
    mpP2PSendGameData(&packet, reliable);
}

void MPwrapper::mpP2PHandleGameData(float dt)
{
    mpHandleUpdates();
    udpateGame(dt);
}

void MPwrapper::udpateGame(float dt)
{
    if (m_remoteInput != nullptr)
        m_remoteInput->_m_interpret(dt);
    if (m_pingTimer > kPingInterval)
    {
        m_pingTimer = 0.0f;
        sendGamePing();
    }
    m_pingTimer += dt;

    bool fullActionSeen = false;
    char* sender = nullptr;
    DataPacket* packet = nullptr;
    while (mpP2PCheckGameData(sender, packet))
    {
        if (packet != nullptr)
            readMessage(*packet, fullActionSeen);
        delete packet;
        delete[] sender;
        sender = nullptr;
        packet = nullptr;
    }
    sendPlayerState();
}

void MPwrapper::readMessage(DataPacket& packet, bool& fullActionSeen)
{
    unsigned char tag = 0;
    if (!packet.getByte(tag))
        return;
    switch (tag)
    {
    case MSG_PING:
    {
        int time = 0;
        packet.getInt(time);
        DefaultDataPacket echo;
        echo.addByte(MSG_PING_ECHO);
        echo.addInt(time);
        sendMessage(echo, true);
        break;
    }
    case MSG_PING_ECHO:
        readPingEcho(packet);
        break;
    case MSG_PLAYER_STATE:
        readPlayerState(packet, fullActionSeen);
        break;
    case MSG_BALL_DEAD:
    {
        if (!m_world->hasBall())
            break;
        unsigned char type = 0;
        packet.getByte(type);
        // The ball's dead states are 0 to 3; another value would be taken as a point.
        if (type > 3)
        {
            reject(REJECT_BALL_DEAD, "ball dead type");
            break;
        }
        VL_DEBUG_OUT("@@@RECV MSG_BALL_DEAD, type:%d\n", type);
        m_world->setBallDeadType(type);
        break;
    }
    case MSG_READY:
        packet.getInt(m_peerReadyCount);
        break;
    case MSG_MATCH_TIME:
    {
        int milliseconds = -1;
        if (!packet.getInt(milliseconds) || milliseconds < 0 || milliseconds > kMaxMatchTimeMs)
        {
            reject(REJECT_MATCH_TIME, "match time");
            break;
        }
        m_peerMatchTime = milliseconds;
        break;
    }
    case MSG_INTRO_READY:
        m_introReady = true;
        break;
    case MSG_PAUSE:
    {
        unsigned char paused = 0;
        packet.getByte(paused);
        if (paused > 1)
        {
            reject(REJECT_PAUSE, "pause flag");
            break;
        }
        m_peerPaused = paused;
        if (paused == 0)
        {
            // The ready count heard stands: the peer will not send it again,
            // and a device that waited for it again would wait for good.
            m_world->resumePoint();
            VL_DEBUG_OUT("====recv not paused!");
        }
        else
            VL_DEBUG_OUT("====recv paused!");
        break;
    }
    default:
        break;
    }
}

void MPwrapper::readPingEcho(DataPacket& packet)
{
    int sent = 0;
    packet.getInt(sent);
    const std::uint32_t roundTrip = VL_API_ELAPSED(sent, VL_API_GET_TIME());
    if (roundTrip > kMaxRoundTripMs)
    {
        reject(REJECT_ECHO, "ping echo time");
        return;
    }
    for (int i = 0; i + 1 < kLatencySamples; ++i)
        m_latencySamples[i] = m_latencySamples[i + 1];
    m_latencySamples[kLatencySamples - 1] = static_cast<float>(roundTrip / 2000.0);
}

void MPwrapper::readPlayerState(DataPacket& packet, bool& fullActionSeen)
{
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    packet.getFloat(x);
    packet.getFloat(y);
    packet.getFloat(vx);
    packet.getFloat(vy);
    ActionInfo action;
    action.flags = 0;
    unsigned char id = 0;
    packet.getByte(id);
    packet.getByte(action.flags);
    action.code = static_cast<irr::s8>(id);
    const bool full = (action.flags & ActionInfo::KEYED) != 0;
    if (full)
    {
        packet.getFloat(action.position.X);
        packet.getFloat(action.position.Y);
        packet.getFloat(action.position.Z);
        packet.getFloat(action.velocity.X);
        packet.getFloat(action.velocity.Y);
        packet.getFloat(action.velocity.Z);
        packet.getFloat(action.spin);
    }
    else if (fullActionSeen)
        return;
    const irr::core::vector3df position(x, y, 0.0f);
    const irr::core::vector3df velocity(vx, vy, 0.0f);
    // The peer's numbers steer our copy of its player and, through a
    // stroke, the ball: a value past the court or an unknown clip would
    // send either into nowhere.
    if (!onCourt(position) || !isSpeed(velocity) || !m_world->knowsAction(action.code) ||
        (full && (!onCourt(action.position) || !isSpeed(action.velocity) ||
                  !within(action.spin, kMaxSpeed))))
    {
        reject(REJECT_PLAYER_STATE, "player state");
        return;
    }
    if (full)
        fullActionSeen = true;
    const int slot = mpIsMaster() ? 1 : 0;
    if (!m_world->hasPlayer(slot))
        return;
    const float latency = getLatency();
    const irr::core::vector3df target = position + velocity * latency;
    m_world->movePlayer(slot, target, velocity * (getLatency() + 1.0f), action);
}

void MPwrapper::sendPlayerState()
{
    MPMatchWorld::PlayerState state;
    if (!m_world->playerState(mpIsMaster() ? 0 : 1, state))
        return;
    const irr::core::vector3df& p = state.position;
    const bool unchanged = state.action.code == m_lastSentAction &&
                           state.action.flags == ActionInfo::LOOP &&
                           std::fabs(p.X - m_lastSentPosition[0]) <= kSamePosition &&
                           std::fabs(p.Y - m_lastSentPosition[1]) <= kSamePosition &&
                           std::fabs(p.Z - m_lastSentPosition[2]) <= kSamePosition;
    if (unchanged && send_constant++ % kIdleSendEvery != 0)
        return;
    m_lastSentAction = state.action.code;
    m_lastSentPosition[0] = p.X;
    m_lastSentPosition[1] = p.Y;
    m_lastSentPosition[2] = p.Z;
    const bool full = (state.action.flags & ActionInfo::KEYED) != 0;
    DefaultDataPacket message;
    message.addByte(MSG_PLAYER_STATE);
    message.addFloat(p.X);
    message.addFloat(p.Y);
    message.addFloat(state.velocity.X);
    message.addFloat(state.velocity.Y);
    message.addByte(static_cast<unsigned char>(state.action.code));
    message.addByte(state.action.flags);
    if (full)
    {
        const ActionInfo& a = state.action;
        for (float value : {a.position.X, a.position.Y, a.position.Z, a.velocity.X, a.velocity.Y,
                            a.velocity.Z, a.spin})
            message.addFloat(value);
    }
    sendMessage(message, full);
}

void MPwrapper::reject(int kind, const char* what)
{
    const unsigned bit = 1u << kind;
    if ((m_rejectedKinds & bit) != 0)
        return;
    m_rejectedKinds |= bit;
    VL_DEBUG_OUT("Dropped the peer's %s: out of range\n", what);
}

void MPwrapper::sendGamePing()
{
    DefaultDataPacket ping;
    ping.addByte(MSG_PING);
    ping.addInt(VL_API_GET_TIME());
    sendMessage(ping, true);
}

float MPwrapper::getLatency() const
{
    float sum = 0.0f;
    for (float sample : m_latencySamples)
        sum += sample;
    const float mean = sum / kLatencySamples;
    if (mean > kMaxLatency)
        return kMaxLatency;
    const float least = isOnline() ? kOnlineMinLatency : kWifiMinLatency;
    return mean < least ? least : mean;
}

void MPwrapper::SendBallDead(unsigned char deadType)
{
    DefaultDataPacket message;
    message.addByte(MSG_BALL_DEAD);
    message.addByte(deadType);
    sendMessage(message, true);
    VL_DEBUG_OUT("###SEND MSG_BALL_DEAD, type:%d\n", deadType);
}

void MPwrapper::SendMatchTime(int milliseconds)
{
    DefaultDataPacket message;
    message.addByte(MSG_MATCH_TIME);
    message.addInt(milliseconds);
    sendMessage(message, true);
}

void MPwrapper::SendIntroReady()
{
    DefaultDataPacket message;
    message.addByte(MSG_INTRO_READY);
    sendMessage(message, true);
}

void MPwrapper::SendReady()
{
    if (m_readyCount <= m_lastSentReady)
        return;
    m_lastSentReady = m_readyCount;
    DefaultDataPacket message;
    message.addByte(MSG_READY);
    message.addInt(m_readyCount);
    sendMessage(message, true);
}

void MPwrapper::ResetReady()
{
    m_introReady = false;
    m_lastSentReady = -1;
    m_readyCount = 0;
    m_peerReadyCount = -1;
}

void MPwrapper::SendPaused(bool paused)
{
    if (paused)
    {
        m_paused = true;
        VL_DEBUG_OUT("++++send paused!");
    }
    else
    {
        if (!m_paused)
            return;
        m_paused = false;
        VL_DEBUG_OUT("++++send not paused!");
        // What waited is stale and thrown away, but for the peer's ready
        // count and the ball's end: each is sent once, and the two devices
        // must pass every step between points together and score the same.
        char* sender = nullptr;
        DataPacket* packet = nullptr;
        bool fullActionSeen = false;
        while (mpP2PCheckGameData(sender, packet))
        {
            if (packet != nullptr && packet->getMessageLen() > 0 &&
                (packet->getMessageBody()[0] == MSG_READY ||
                 packet->getMessageBody()[0] == MSG_BALL_DEAD))
                readMessage(*packet, fullActionSeen);
            delete packet;
            delete[] sender;
            sender = nullptr;
            packet = nullptr;
        }
        m_world->resumePoint();
    }
    DefaultDataPacket message;
    message.addByte(MSG_PAUSE);
    message.addByte(paused ? 1 : 0);
    sendMessage(message, true);
}
