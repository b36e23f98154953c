#include "WIFIPlayer.h"

#include "net/wifi/CommonSocket.h"
#include "net/wifi/GsLog.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include "irrTypes.h"

#include <cstring>

using wifi::CommonSocket;
using wifi::EndPoint;
using wifi::GS_ERR;
using wifi::Message;

namespace
{

constexpr std::uint32_t kAnnounceIntervalMs = 1000;
constexpr std::uint32_t kSessionExpiryMs = 3099;
constexpr std::uint32_t kJoinTimeoutMs = 5000;
constexpr std::uint32_t kKeepAliveIntervalMs = 1000;
constexpr std::uint32_t kPeerTimeoutMs = 20000;
// How long a hosting game's link may go without a join before it is dropped.
constexpr std::uint32_t kLinkJoinDeadlineMs = 2000;
constexpr int kListenBacklog = 5;
// A peer that floods a socket cannot hold the frame loop: the rest waits for
// the next frame.
constexpr int kMaxReadsPerUpdate = 64;
// The largest game-data body a message carries (n + 2 bytes in all).
constexpr int kMaxGameDataBody = wifi::MAX_MESSAGE_LENGTH - 2;

// Copies a text into a field, cut to fit and always ended.
template <std::size_t N> void copyField(char (&field)[N], const char* text)
{
    const std::size_t length = text != nullptr ? strnlen(text, N - 1) : 0;
    std::memcpy(field, text != nullptr ? text : "", length);
    field[length] = '\0';
}

} // namespace

WIFIPlayer::WIFIPlayer() : WIFIPlayer(wifi::Settings{}) {}

WIFIPlayer::WIFIPlayer(const wifi::Settings& settings) : m_settings(settings) {}

WIFIPlayer::~WIFIPlayer()
{
    m_sessionSocket.reset();
    m_linkSocket.reset();
    m_listenSocket.reset();
    clearGameData();
}

void WIFIPlayer::SetUsername(const char* name)
{
    copyField(m_username, name);
}

const char* WIFIPlayer::getSessionData(int slot) const
{
    return slot >= 0 && slot < MAX_SESSIONS ? m_sessionData[slot] : "";
}

int WIFIPlayer::getSessionSeen(int slot) const
{
    return slot >= 0 && slot < MAX_SESSIONS ? m_sessionSeen[slot] : 0;
}

bool WIFIPlayer::isHost() const
{
    return m_MPConnectLevel == LEVEL_HOSTING || m_MPConnectLevel == LEVEL_PLAYING_HOST;
}

// Hosting.

void WIFIPlayer::createSession(const char* /*sessionName*/, const char* sessionData)
{
    m_MPConnectLevel = LEVEL_HOSTING;
    copyField(m_lPlayerList[0], m_username);
    m_playerCount = 1;
    copyField(m_sessionData[0], sessionData);
    m_lastAnnouncement = -1;
    startBroadcast();
    startListen();
}

void WIFIPlayer::startBroadcast()
{
    if (m_sessionSocket)
        return;
    m_sessionSocket = std::make_unique<CommonSocket>(false);
    EndPoint local;
    local.Address(m_settings.localAddress);
    local.Port(0);
    if (m_sessionSocket->Bind(local.sockaddrPtr()) != 0)
        GS_ERR("Server::Server() can not bind address on %s. error:%d", local.GetString(),
               m_sessionSocket->ErrNo());
    EndPoint aim;
    aim.Address(m_settings.announceAddress);
    aim.Port(m_settings.announcePort);
    m_sessionSocket->set_peer(aim);
}

void WIFIPlayer::stopBroadcast()
{
    m_sessionSocket.reset();
}

void WIFIPlayer::startListen()
{
    m_listenSocket = std::make_unique<CommonSocket>(true);
    EndPoint local;
    local.Address(m_settings.localAddress);
    local.Port(m_settings.linkPort);
    if (m_listenSocket->do_listen(local, kListenBacklog) == 0)
        GS_ERR("Server::Server() listen on %s successful!", local.GetString());
    else
        GS_ERR("Server::Server() can not listen on %s", local.GetString());
}

void WIFIPlayer::acceptListen()
{
    // Behind a link that has not joined yet, joiners wait in the listen
    // queue: that link may be dropped in a moment, and the slot is theirs.
    if (!m_listenSocket || (m_linkSocket && awaitsJoin()))
        return;
    std::unique_ptr<CommonSocket> accepted = m_listenSocket->accept();
    if (!accepted)
        return;
    if (m_linkSocket)
    {
        GS_ERR("WIFIPlayer::updateGameData() connection rejected!");
        return;
    }
    GS_ERR("WIFIPlayer::updateGameData() connection accepted!");
    m_linkSocket = std::move(accepted);
    m_lastKeepAlive = -1;
    m_linkAccepted = VL_API_GET_TIME();
}

bool WIFIPlayer::awaitsJoin() const
{
    return m_MPConnectLevel == LEVEL_HOSTING && m_playerCount < 2;
}

// A link that only ever sent keep-alives held the single slot for as long as
// it liked, and every real joiner was refused meanwhile.
bool WIFIPlayer::joinIsOverdue(int now) const
{
    return awaitsJoin() && VL_API_ELAPSED(m_linkAccepted, now) > kLinkJoinDeadlineMs;
}

void WIFIPlayer::stopListen()
{
    m_listenSocket.reset();
}

void WIFIPlayer::sendAnnouncement()
{
    Message message(true);
    wifi::writeAnnouncement(message, m_playerCount == 1, m_username, m_sessionData[0]);
    m_sessionSocket->sendto_msg(message);
}

// Listing.

void WIFIPlayer::startListSession()
{
    if (m_sessionSocket)
        return;
    clearSessionList();
    m_sessionSocket = std::make_unique<CommonSocket>(false);
    EndPoint local;
    local.Address(0);
    local.Port(m_settings.announcePort);
    if (m_sessionSocket->Bind(local.sockaddrPtr()) != 0)
        GS_ERR("Client::listen_broadcast() bind failed to %s ,error %d", local.GetString(),
               m_sessionSocket->ErrNo());
}

void WIFIPlayer::stopListSession()
{
    clearSessionList();
    m_sessionSocket.reset();
}

void WIFIPlayer::clearSessionList()
{
    std::memset(m_sessionAddresses, 0, sizeof m_sessionAddresses);
    m_sessionCount = 0;
}

void WIFIPlayer::updateListSession()
{
    if (!m_sessionSocket)
        return;
    if (m_MPConnectLevel != LEVEL_IDLE && m_MPConnectLevel != LEVEL_HOSTING)
    {
        GS_ERR("WIFIPlayer::updateListSession() wrong state m_MPConnectLevel %d", m_MPConnectLevel);
        return;
    }
    const int now = VL_API_GET_TIME();
    if (m_MPConnectLevel == LEVEL_HOSTING)
    {
        if (m_lastAnnouncement == -1 ||
            VL_API_ELAPSED(m_lastAnnouncement, now) > kAnnounceIntervalMs)
        {
            sendAnnouncement();
            m_lastAnnouncement = now;
        }
        return;
    }
    receiveAnnouncements();
    expireSessions(now);
}

void WIFIPlayer::receiveAnnouncements()
{
    for (int read = 0; read < kMaxReadsPerUpdate && m_sessionSocket->readable() > 0; ++read)
    {
        std::unique_ptr<Message> datagram;
        const int result = m_sessionSocket->recvfrom_msg(datagram);
        if (result < 0)
            break;
        if (result == 0)
            continue;
        wifi::Announcement announcement;
        if (wifi::readAnnouncement(*datagram, announcement))
            listSession(announcement, m_sessionSocket->get_endpoint().GetAddress(),
                        VL_API_GET_TIME());
    }
}

void WIFIPlayer::listSession(const wifi::Announcement& announcement, std::uint32_t address, int now)
{
    if (address == 0)
        return;
    for (int slot = 0; slot < MAX_SESSIONS; ++slot)
    {
        if (m_sessionAddresses[slot] == address)
        {
            m_sessionSeen[slot] = now;
            return;
        }
    }
    for (int slot = 0; slot < MAX_SESSIONS; ++slot)
    {
        if (m_sessionAddresses[slot] != 0)
            continue;
        m_sessionAddresses[slot] = address;
        copyField(m_sessionNames[slot], announcement.name);
        m_sessionSeen[slot] = now;
        copyField(m_sessionData[slot], announcement.data);
        ++m_sessionCount;
        return;
    }
}

void WIFIPlayer::expireSessions(int now)
{
    int slot = 0;
    while (slot < MAX_SESSIONS)
    {
        if (m_sessionAddresses[slot] != 0 &&
            VL_API_ELAPSED(m_sessionSeen[slot], now) > kSessionExpiryMs)
            removeSession(slot);
        else
            ++slot;
    }
}

void WIFIPlayer::removeSession(int slot)
{
    for (int i = slot; i + 1 < MAX_SESSIONS; ++i)
    {
        std::memcpy(m_sessionNames[i], m_sessionNames[i + 1], sizeof(Name));
        m_sessionAddresses[i] = m_sessionAddresses[i + 1];
        m_sessionSeen[i] = m_sessionSeen[i + 1];
        std::memcpy(m_sessionData[i], m_sessionData[i + 1], sizeof(SessionData));
    }
    const int last = MAX_SESSIONS - 1;
    m_sessionNames[last][0] = '\0';
    m_sessionAddresses[last] = 0;
    m_sessionSeen[last] = 0;
    m_sessionData[last][0] = '\0';
    --m_sessionCount;
}

int WIFIPlayer::findSession(const char* name) const
{
    if (name == nullptr)
        return -1;
    // Only listed slots: a name left behind in a freed slot has no address,
    // and connecting to address 0 would reach this very machine.
    for (int slot = 0; slot < MAX_SESSIONS; ++slot)
    {
        if (m_sessionAddresses[slot] != 0 && VL_API_STRCMP(m_sessionNames[slot], name) == 0)
            return slot;
    }
    return -1;
}

// The link.

void WIFIPlayer::handleUpdates()
{
    updateListSession();
    updateGameData();
}

void WIFIPlayer::updateGameData()
{
    acceptListen();
    if (!m_linkSocket)
        return;
    const int now = VL_API_GET_TIME();
    if (m_MPConnectLevel > LEVEL_IDLE &&
        (m_lastKeepAlive == -1 || VL_API_ELAPSED(m_lastKeepAlive, now) > kKeepAliveIntervalMs))
    {
        sendKeepAlive();
        m_lastKeepAlive = now;
    }
    bool lost = false;
    if (m_MPConnectLevel > LEVEL_IDLE &&
        VL_API_ELAPSED(m_linkSocket->getActivity(), now) > kPeerTimeoutMs)
    {
        GS_ERR("updateGameData() peer %s timed out,will be disconnected!",
               m_linkSocket->get_endpoint().GetString());
        lost = true;
    }
    for (int read = 0; read < kMaxReadsPerUpdate && m_linkSocket; ++read)
    {
        std::unique_ptr<Message> message;
        const int result = m_linkSocket->recv_msg(message);
        if (result < 0)
        {
            lost = true;
            break;
        }
        if (result == 0)
            break;
        m_linkSocket->setActivity(now);
        processMsg(message.get());
    }
    if (!lost && m_linkSocket && joinIsOverdue(now))
    {
        GS_ERR("updateGameData() peer %s sent no join in time, will be disconnected!",
               m_linkSocket->get_endpoint().GetString());
        lost = true;
    }
    if (lost)
        disconnect();
}

void WIFIPlayer::disconnect()
{
    if (isHost())
    {
        m_playerCount = 1;
    }
    else
    {
        m_MPConnectLevel = LEVEL_IDLE;
        m_playerCount = 0;
    }
    closeLink();
}

void WIFIPlayer::closeLink()
{
    m_linkSocket.reset();
}

void WIFIPlayer::sendKeepAlive()
{
    Message message(true);
    message.setInt(MSG_KEEP_ALIVE);
    m_linkSocket->send_msg(message);
}

void WIFIPlayer::sendJoin()
{
    Message message(true);
    message.setByte(MSG_JOIN);
    message.setString(m_username);
    message.setString(m_joinInfo);
    m_linkSocket->send_msg(message);
}

void WIFIPlayer::sendAccept()
{
    if (!m_linkSocket)
        return;
    Message message(true);
    message.setByte(MSG_ACCEPT);
    message.setString(m_lPlayerList[0]);
    message.setString(m_lPlayerList[1]);
    m_linkSocket->send_msg(message);
}

void WIFIPlayer::processMsg(Message* msg)
{
    IRR_ASSERT(msg);
    const unsigned char id = msg->getByte();
    switch (id)
    {
    case MSG_KEEP_ALIVE:
        return;
    case MSG_JOIN:
        // Only a host takes a join; a joiner's peer has no say over its role.
        if (m_MPConnectLevel != LEVEL_HOSTING)
            break;
        msg->getStringCut(m_lPlayerList[1], sizeof(Name));
        msg->getStringCut(m_joinInfo, sizeof(SessionData));
        m_playerCount = 2;
        sendAccept();
        return;
    case MSG_ACCEPT:
        if (isHost())
            break;
        msg->getStringCut(m_lPlayerList[0], sizeof(Name));
        msg->getStringCut(m_lPlayerList[1], sizeof(Name));
        m_playerCount = 2;
        m_joinStep = 2;
        return;
    case MSG_START:
        if (isHost())
            break;
        stopListSession();
        clearGameData();
        m_MPConnectLevel = LEVEL_PLAYING_JOINER;
        return;
    default:
    {
        // Byte 1 of game data is the body length: the rest of the message.
        const int bodyLength = msg->size() - 2;
        if (id != bodyLength)
        {
            GS_ERR("WIFIPlayer::processMsg() game data of %d bytes says %d", bodyLength, id);
            return;
        }
        auto packet = std::make_unique<DefaultDataPacket>();
        packet->setMessageBody(msg->data() + 1, msg->size() - 1);
        m_gameData.push_back(std::move(packet));
        return;
    }
    }
    GS_ERR("WIFIPlayer::processMsg() ignored message %d at level %d", id, m_MPConnectLevel);
}

// Joining.

void WIFIPlayer::joinSession(const char* sessionName, const char* joinData)
{
    closeLink();
    m_linkSocket = std::make_unique<CommonSocket>(true);
    const int slot = findSession(sessionName);
    if (slot < 0)
    {
        closeLink();
        m_lastError = ERROR_JOIN_FAILED;
        return;
    }
    EndPoint host;
    host.Address(m_sessionAddresses[slot]);
    host.Port(m_settings.linkPort);
    if (m_linkSocket->do_connect(host) != 0)
    {
        GS_ERR("connect failed to %s!", host.GetString());
        m_lastError = ERROR_JOIN_FAILED;
        closeLink();
    }
    else
    {
        m_linkSocket->set_peer(host);
        m_linkSocket->setActivity(VL_API_GET_TIME());
        GS_ERR("connect sucessful to %s!", host.GetString());
        m_lastError = -1;
        m_lastKeepAlive = -1;
    }
    m_joinStep = 0;
    m_joinStart = VL_API_GET_TIME();
    if (joinData != nullptr)
        copyField(m_joinInfo, joinData);
    stopListSession();
}

void WIFIPlayer::handleJoinSession()
{
    if (m_lastError == -1 && m_linkSocket && VL_API_ELAPSED(m_joinStart) <= kJoinTimeoutMs)
    {
        if (m_joinStep == 0)
        {
            if (m_linkSocket->writeable() > 0)
            {
                sendJoin();
                m_joinStep = 1;
            }
        }
        else if (m_joinStep == 1)
        {
            updateGameData();
        }
        else if (m_joinStep == 2)
        {
            if (m_MPConnectLevel == LEVEL_IDLE)
                m_MPConnectLevel = LEVEL_JOINED;
            m_lastError = 0;
        }
        return;
    }
    if (m_lastError == -1 && m_linkSocket)
    {
        closeLink();
        m_lastError = ERROR_JOIN_FAILED;
        return;
    }
    // A host that already has a joiner refuses another by closing the link
    // after the join request.
    m_lastError = m_joinStep == 1 ? ERROR_JOIN_DROPPED : ERROR_JOIN_FAILED;
}

// The session.

void WIFIPlayer::sendStartGame()
{
    if (!m_linkSocket)
        return;
    Message message(true);
    message.setByte(MSG_START);
    m_linkSocket->send_msg(message);
    m_MPConnectLevel = LEVEL_PLAYING_HOST;
    stopBroadcast();
    clearGameData();
}

void WIFIPlayer::kickOutPlayer(const char* playerName)
{
    if (m_MPConnectLevel != LEVEL_HOSTING)
        return;
    if (!(VL_API_STRCMP(playerName, m_lPlayerList[1]) == 0))
        irr::assertionFailed(__func__, __FILE__, __LINE__,
                             "VL_API_STRCMP(playerName,m_lPlayerList[1] ) == 0");
    m_playerCount = 1;
    closeLink();
}

void WIFIPlayer::leaveSession()
{
    m_MPConnectLevel = LEVEL_IDLE;
    closeLink();
    clearPlayerList();
    stopBroadcast();
    stopListen();
    clearGameData();
}

void WIFIPlayer::clearPlayerList()
{
    m_playerCount = 0;
    m_lPlayerList[0][0] = '\0';
    m_lPlayerList[1][0] = '\0';
}

// Game data.

void WIFIPlayer::sendGameData(DataPacket* packet)
{
    packet->packMessage();
    if (!m_linkSocket)
        return;
    const int length = packet->getMessageLen();
    // Byte 1 tells game data from the control messages: a body length of 100
    // to 103 would read as one, and a longer body does not fit a message.
    if ((length >= MSG_KEEP_ALIVE && length <= MSG_START) || length > kMaxGameDataBody)
    {
        GS_ERR("WIFIPlayer::sendGameData() a body of %d bytes cannot be sent", length);
        return;
    }
    char body[wifi::MAX_MESSAGE_LENGTH];
    body[0] = static_cast<char>(length);
    std::memcpy(body + 1, packet->getMessageBody(), static_cast<std::size_t>(length));
    Message message(true);
    message.setMessageBody(body, length + 1);
    m_linkSocket->send_msg(message);
}

std::unique_ptr<DataPacket> WIFIPlayer::getNextInGameMessage()
{
    if (m_gameData.empty())
        return nullptr;
    std::unique_ptr<DataPacket> packet = std::move(m_gameData.front());
    m_gameData.pop_front();
    return packet;
}

void WIFIPlayer::clearGameData()
{
    m_gameData.clear();
}
