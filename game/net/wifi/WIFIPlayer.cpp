/*
 * Runs a two-player session from calls repeated each frame. A host announces itself by datagram
 * and accepts links, which wait in m_pendingLinks until one sends a valid join and becomes
 * m_linkSocket. A joiner lists announcements, connects to the session it finds by name, and calls
 * handleJoinSession until m_lastError leaves -1. From then on updateGameData handles control
 * messages and queues game data for getNextInGameMessage. m_MPConnectLevel decides which messages
 * are accepted, and m_sessionSocket serves announcing as well as listing.
 */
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
// A listed session outlives two lost announcements in a row: with 1017 ms between sends, the third
// comes after 3051 ms.
constexpr std::uint32_t kSessionExpiryMs = 3099;
// Counted from the end of joinSession, so the time spent connecting is not part of it.
constexpr std::uint32_t kJoinTimeoutMs = 5000;
constexpr std::uint32_t kKeepAliveIntervalMs = 1000;
// At one keep-alive a second, about twenty in a row have to be missing before the peer is given
// up.
constexpr std::uint32_t kPeerTimeoutMs = 20000;
// How long each of a hosting game's links may go without a join before it is
// dropped.
constexpr std::uint32_t kLinkJoinDeadlineMs = 2000;
// Links waiting to join, from one peer address and in all: past these the
// oldest is dropped, so that links left idle cannot keep a real joiner out.
constexpr std::size_t kMaxPendingLinksPerAddress = 4;
// Four addresses with 4 links each fill all 16 places.
constexpr std::size_t kMaxPendingLinks = 16;
constexpr int kListenBacklog = 5;
// A peer that floods a socket cannot hold the frame loop: the rest waits for
// the next frame.
constexpr int kMaxReadsPerUpdate = 64;
// The largest game-data body a message carries (n + 2 bytes in all).
constexpr int kMaxGameDataBody = wifi::MAX_MESSAGE_LENGTH - 2;

// Copies a text into a field, cut to fit and always ended.
template <std::size_t N> void copyField(char (&field)[N], const char* text)
{
    // A null text empties the field. No more than N - 1 bytes of the text are looked at, so a
    // 33-byte name keeps 32 characters.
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
    // A slot out of range gives an empty text, not null.
    return slot >= 0 && slot < MAX_SESSIONS ? m_sessionData[slot] : "";
}

int WIFIPlayer::getSessionSeen(int slot) const
{
    return slot >= 0 && slot < MAX_SESSIONS ? m_sessionSeen[slot] : 0;
}

// disconnect uses this to choose between freeing the joiner's place and ending the session;
// processMsg uses it to refuse messages that only a joiner may take.
bool WIFIPlayer::isHost() const
{
    return m_MPConnectLevel == LEVEL_HOSTING || m_MPConnectLevel == LEVEL_PLAYING_HOST;
}

// Hosting.

void WIFIPlayer::createSession(const char* /*sessionName*/, const char* sessionData)
{
    m_MPConnectLevel = LEVEL_HOSTING;
    m_peerTimedOut = false;
    copyField(m_lPlayerList[0], m_username);
    m_playerCount = 1;
    // While hosting, slot 0 of the session list holds the host's own data, and sendAnnouncement
    // reads it from there.
    copyField(m_sessionData[0], sessionData);
    // -1 stands for none sent yet, so the first update announces at once instead of a second
    // later.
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
    // Port 0 lets the system choose a free one. Listeners go by the sender's address, so the
    // sending port does not matter.
    local.Port(0);
    if (m_sessionSocket->Bind(local.sockaddrPtr()) != 0)
        GS_ERR("Server::Server() can not bind address on %s. error:%d", local.GetString(),
               m_sessionSocket->ErrNo());
    EndPoint aim;
    aim.Address(m_settings.announceAddress);
    aim.Port(m_settings.announcePort);
    // sendto_msg sends to the peer, so this aims the announcements that follow. A host does not
    // read from this socket, so no sender replaces the peer.
    m_sessionSocket->set_peer(aim);
}

void WIFIPlayer::stopBroadcast()
{
    m_sessionSocket.reset();
}

void WIFIPlayer::startListen()
{
    // The assignment closes a former listener before the bind below, which frees its port.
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
    if (!m_listenSocket)
        return;
    const int now = VL_API_GET_TIME();
    for (int accepted = 0; accepted < kMaxReadsPerUpdate; ++accepted)
    {
        std::unique_ptr<CommonSocket> link = m_listenSocket->accept();
        if (!link)
            return;
        // A link that cannot join is still taken off the queue: it closes as `link` goes out of
        // scope, so the caller learns of it at once instead of waiting.
        if (m_linkSocket || !awaitsJoin())
        {
            GS_ERR("WIFIPlayer::updateGameData() connection rejected!");
            continue;
        }
        admitLink(std::move(link), now);
    }
}

// The place opens again when disconnect or kickOutPlayer sets the player count back to 1.
bool WIFIPlayer::awaitsJoin() const
{
    return m_MPConnectLevel == LEVEL_HOSTING && m_playerCount < 2;
}

// One link at a time was read, each given its whole join deadline, so a few
// idle links queued ahead kept a real joiner waiting past its own deadline.
// Every link that may join is read each frame instead.
void WIFIPlayer::admitLink(std::unique_ptr<CommonSocket> link, int now)
{
    const std::uint32_t address = link->get_endpoint().GetAddress();
    std::size_t fromAddress = 0;
    for (const PendingLink& pending : m_pendingLinks)
        fromAddress += pending.socket->get_endpoint().GetAddress() == address ? 1 : 0;
    // A link is dropped only once every waiting one has been read: a joiner
    // whose join has arrived becomes the link, never the one dropped (links
    // reopened from the joiner's own address kept it out for good).
    if (fromAddress >= kMaxPendingLinksPerAddress || m_pendingLinks.size() >= kMaxPendingLinks)
    {
        updatePendingLinks(now);
        // One of the waiting links has just joined, so the new one is closed on return.
        if (m_linkSocket)
        {
            GS_ERR("WIFIPlayer::updateGameData() connection rejected!");
            return;
        }
        // The update may have removed lost or late links, so the first count no longer holds.
        fromAddress = 0;
        for (const PendingLink& pending : m_pendingLinks)
            fromAddress += pending.socket->get_endpoint().GetAddress() == address ? 1 : 0;
    }
    // An address that already has 4 links waiting loses its own oldest, even if another address
    // has an older one. The oldest of all goes when 16 wait and this address has fewer than 4.
    if (fromAddress >= kMaxPendingLinksPerAddress)
        dropOldestPending(address);
    else if (m_pendingLinks.size() >= kMaxPendingLinks)
        dropOldestPending(0);
    // The greeting a joined link gets first; the keep-alive timer runs from it.
    Message keepAlive(true);
    // Written as an int, the id is followed by three zero bytes; the receiver reads the first byte
    // and drops the rest with the message.
    keepAlive.setInt(MSG_KEEP_ALIVE);
    link->send_msg(keepAlive);
    link->setActivity(now);
    // New links go to the end, which keeps the list in order of age; dropOldestPending relies on
    // that. The time stored starts the join deadline.
    m_pendingLinks.push_back(PendingLink{std::move(link), now});
}

// The oldest link waiting to join from that address (0: from any).
void WIFIPlayer::dropOldestPending(std::uint32_t address)
{
    for (auto pending = m_pendingLinks.begin(); pending != m_pendingLinks.end(); ++pending)
    {
        EndPoint& peer = pending->socket->get_endpoint();
        if (address != 0 && peer.GetAddress() != address)
            continue;
        GS_ERR("updateGameData() peer %s dropped: too many links wait to join", peer.GetString());
        // Erasing destroys the socket and so closes the link. It also makes the iterator invalid,
        // so the search has to end here.
        m_pendingLinks.erase(pending);
        return;
    }
}

// Reads the waiting links from the oldest to the newest. The first with a valid join becomes the
// link and the others are closed, so at most one joiner is seated.
void WIFIPlayer::updatePendingLinks(int now)
{
    std::size_t index = 0;
    while (index < m_pendingLinks.size())
    {
        PendingLink& pending = m_pendingLinks[index];
        bool lost = false;
        if (readPendingLink(*pending.socket, now, lost))
        {
            // The socket is moved out before its entry is erased; the other way round, the link
            // that has just joined would be closed. `pending` refers into the list and must not be
            // used after the erase.
            m_linkSocket = std::move(pending.socket);
            // The greeting went out when the link was accepted, so the next keep-alive is due 1000
            // ms after that moment.
            m_lastKeepAlive = pending.accepted;
            m_pendingLinks.erase(m_pendingLinks.begin() + static_cast<std::ptrdiff_t>(index));
            closePendingLinks("WIFIPlayer::updateGameData() connection rejected!");
            // takeJoin has already stored the joiner's name, which the accept carries back.
            sendAccept();
            return;
        }
        // The link was read just before, so a join that has arrived counts even past the deadline.
        // A link accepted at 5000 is dropped from 7001 on.
        if (!lost && VL_API_ELAPSED(pending.accepted, now) > kLinkJoinDeadlineMs)
        {
            GS_ERR("updateGameData() peer %s sent no join in time, will be disconnected!",
                   pending.socket->get_endpoint().GetString());
            lost = true;
        }
        // After an erase the next link stands at the same index, so the index moves on just when
        // the link stays.
        if (lost)
            m_pendingLinks.erase(m_pendingLinks.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    }
}

// True once a join is taken. False with `lost` unchanged means that the link may go on waiting;
// false with `lost` set means that the caller has to drop it.
bool WIFIPlayer::readPendingLink(CommonSocket& link, int now, bool& lost)
{
    for (int read = 0; read < kMaxReadsPerUpdate; ++read)
    {
        std::unique_ptr<Message> message;
        const int result = link.recv_msg(message);
        if (result < 0)
        {
            lost = true;
            return false;
        }
        if (result == 0)
            return false;
        link.setActivity(now);
        const unsigned char id = message->getByte();
        if (id == MSG_KEEP_ALIVE)
            continue;
        // A join cut short fails here and falls through to the drop below, like a message of
        // another kind.
        if (id == MSG_JOIN && takeJoin(*message))
            return true;
        // Before its join a link has nothing else to say.
        GS_ERR("updateGameData() peer %s sent message %d before a valid join, will be "
               "disconnected!",
               link.get_endpoint().GetString(), id);
        lost = true;
        return false;
    }
    return false;
}

void WIFIPlayer::closePendingLinks(const char* why)
{
    for (std::size_t i = 0; i < m_pendingLinks.size(); ++i)
        GS_ERR("%s", why);
    m_pendingLinks.clear();
}

// A join whose name or data runs past the message is refused: taken, it
// would seat a player with a name the joiner never sent.
bool WIFIPlayer::takeJoin(Message& msg)
{
    // Both texts are read into locals first, so a refused join leaves the player list and the join
    // data as they were.
    Name name = {};
    SessionData info = {};
    if (!msg.getStringCut(name, sizeof(Name)) || !msg.getStringCut(info, sizeof(SessionData)))
        return false;
    copyField(m_lPlayerList[1], name);
    copyField(m_joinInfo, info);
    // From here on awaitsJoin refuses further links and the announcements carry the open byte 0.
    m_playerCount = 2;
    return true;
}

void WIFIPlayer::stopListen()
{
    m_listenSocket.reset();
}

void WIFIPlayer::sendAnnouncement()
{
    Message message(true);
    // Announcing goes on after a joiner is seated, with the open byte 0, until sendStartGame stops
    // it.
    wifi::writeAnnouncement(message, m_playerCount == 1, m_username, m_sessionData[0]);
    m_sessionSocket->sendto_msg(message);
}

// Listing.

void WIFIPlayer::startListSession()
{
    // A repeated call keeps the open socket and the sessions already listed.
    if (m_sessionSocket)
        return;
    clearSessionList();
    m_sessionSocket = std::make_unique<CommonSocket>(false);
    EndPoint local;
    // Address 0 binds to every local interface. The port has to be the one that hosts aim their
    // announcements at.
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
    // Address 0 marks a free slot, so clearing the addresses frees them all; names and data stay
    // behind in them.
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
    // A host sends on this socket and returns before the reading below, so its list takes in no
    // sessions.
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
    // One reading for both: an announcement stamped later than the expiry's
    // reading would count as heard long ago and be dropped as it is listed.
    receiveAnnouncements(now);
    expireSessions(now);
}

void WIFIPlayer::receiveAnnouncements(int now)
{
    // recvfrom_msg gives 0 for a dropped datagram as well as for an empty queue. The readable
    // check tells them apart: it ends the loop when nothing waits, so a dropped datagram can
    // simply be passed over.
    for (int read = 0; read < kMaxReadsPerUpdate && m_sessionSocket->readable() > 0; ++read)
    {
        std::unique_ptr<Message> datagram;
        const int result = m_sessionSocket->recvfrom_msg(datagram);
        if (result < 0)
            break;
        if (result == 0)
            continue;
        wifi::Announcement announcement;
        // The address comes from the datagram's sender, not from its content, and has to be taken
        // before the next read replaces the peer.
        if (wifi::readAnnouncement(*datagram, announcement))
            listSession(announcement, m_sessionSocket->get_endpoint().GetAddress(), now);
    }
}

void WIFIPlayer::listSession(const wifi::Announcement& announcement, std::uint32_t address, int now)
{
    // A session stored under address 0 would look like a free slot.
    if (address == 0)
        return;
    // All slots are searched for the address before a free one is taken, so a host that repeats
    // its announcement keeps its one slot.
    for (int slot = 0; slot < MAX_SESSIONS; ++slot)
    {
        if (m_sessionAddresses[slot] == address)
        {
            m_sessionSeen[slot] = now;
            return;
        }
    }
    // With every slot taken the session is passed over; since hosts repeat their announcements, it
    // can still be listed once a slot is free.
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
        // After a removal the same slot is looked at again, because the next session has moved
        // into it.
        if (m_sessionAddresses[slot] != 0 &&
            VL_API_ELAPSED(m_sessionSeen[slot], now) > kSessionExpiryMs)
            removeSession(slot);
        else
            ++slot;
    }
}

// Moves the later sessions down by one, so the listed ones stay together from slot 0: removing
// slot 1 of A, B, C leaves A, C. A slot number kept from before may then mean another session.
void WIFIPlayer::removeSession(int slot)
{
    for (int i = slot; i + 1 < MAX_SESSIONS; ++i)
    {
        std::memcpy(m_sessionNames[i], m_sessionNames[i + 1], sizeof(Name));
        m_sessionAddresses[i] = m_sessionAddresses[i + 1];
        m_sessionSeen[i] = m_sessionSeen[i + 1];
        std::memcpy(m_sessionData[i], m_sessionData[i + 1], sizeof(SessionData));
    }
    // The last slot was copied down but not overwritten, so it is cleared, or a full list would
    // hold that session twice.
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
        // Of two hosts with the same name, the one in the lower slot is found.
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
    // acceptListen stamps new links with a clock reading of its own; reading the clock after it
    // keeps `now` from being earlier than those stamps.
    const int now = VL_API_GET_TIME();
    updatePendingLinks(now);
    if (!m_linkSocket)
        return;
    // While a joiner waits at LEVEL_IDLE for the accept, it sends no keep-alives and is not timed
    // out here; handleJoinSession watches that time. A last time of -1 sends at once.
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
        // Tells a silent peer from a closed link; createSession and joinSession clear it.
        m_peerTimedOut = true;
    }
    // A link that has timed out is still read, so messages that have already arrived are handled
    // before it is closed.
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
    // The link is closed after the loop, since disconnect destroys the socket that the loop reads
    // from.
    if (lost)
        disconnect();
}

// A host keeps its level and is alone again, so while hosting it can take another joiner; a joiner
// falls back to idle. Game data already queued stays and can still be fetched.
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

// Needs an open link, which updateGameData has checked; sendJoin relies on handleJoinSession in
// the same way.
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
    // Name first and join data second, as takeJoin reads them.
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
    // The host's name goes first and the joiner's second. The joiner stores them in the same two
    // places, so both sides agree on the order of the players.
    message.setString(m_lPlayerList[0]);
    message.setString(m_lPlayerList[1]);
    m_linkSocket->send_msg(message);
}

// The first byte is either a control id or, for game data, the body length. A case that breaks off
// ends at the log line for ignored messages; a case that returns does not.
void WIFIPlayer::processMsg(Message* msg)
{
    IRR_ASSERT(msg);
    const unsigned char id = msg->getByte();
    switch (id)
    {
    case MSG_KEEP_ALIVE:
        // Nothing is left to do: updateGameData noted the activity when the message came in.
        return;
    case MSG_JOIN:
        // Only a host takes a join; a joiner's peer has no say over its role.
        if (m_MPConnectLevel != LEVEL_HOSTING)
            break;
        if (!takeJoin(*msg))
        {
            GS_ERR("WIFIPlayer::processMsg() a join that runs past its message is refused");
            return;
        }
        // On a host a link has already joined before its messages get here, so this is a further
        // join: it replaces the name and is answered again.
        sendAccept();
        return;
    case MSG_ACCEPT:
        if (isHost())
            break;
        msg->getStringCut(m_lPlayerList[0], sizeof(Name));
        msg->getStringCut(m_lPlayerList[1], sizeof(Name));
        m_playerCount = 2;
        // The next handleJoinSession call sees step 2 and completes the join.
        m_joinStep = 2;
        return;
    case MSG_START:
        if (isHost())
            break;
        stopListSession();
        // sendStartGame empties the host's queue too, so both sides enter the game without data
        // from before the start.
        clearGameData();
        m_MPConnectLevel = LEVEL_PLAYING_JOINER;
        return;
    default:
    {
        // Byte 1 of game data is the body length: the rest of the message.
        const int bodyLength = msg->size() - 2;
        // A message of 12 bytes holds its length, the body length and 10 bytes of body, so byte 1
        // has to say 10.
        if (id != bodyLength)
        {
            GS_ERR("WIFIPlayer::processMsg() game data of %d bytes says %d", bodyLength, id);
            return;
        }
        auto packet = std::make_unique<DefaultDataPacket>();
        // The packet gets the message from byte 1 on, so the body length comes first, in the
        // layout that sendGameData builds.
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
    m_peerTimedOut = false;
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
    // This can hold up the caller for as long as 5 seconds, the longest that Connect waits.
    if (m_linkSocket->do_connect(host) != 0)
    {
        GS_ERR("connect failed to %s!", host.GetString());
        m_lastError = ERROR_JOIN_FAILED;
        closeLink();
    }
    else
    {
        // The descriptor is connected already; the peer is stored for the log lines that name it.
        m_linkSocket->set_peer(host);
        m_linkSocket->setActivity(VL_API_GET_TIME());
        GS_ERR("connect sucessful to %s!", host.GetString());
        // -1 means that the join is still under way, and handleJoinSession takes its steps just
        // while it stays so.
        m_lastError = -1;
        // Makes the first keep-alive go out as soon as the level rises above idle.
        m_lastKeepAlive = -1;
    }
    m_joinStep = 0;
    m_joinStart = VL_API_GET_TIME();
    // Without join data, what an earlier call stored is sent again.
    if (joinData != nullptr)
        copyField(m_joinInfo, joinData);
    // The list is given up last, since the host's address came from it. When the name is not
    // found, the return above leaves listing running.
    stopListSession();
}

// Takes one step a call: step 0 sends the join, step 1 reads until the accept sets step 2, and
// step 2 finishes. A successful join therefore needs at least three calls.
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
            // If the host closes the link, this call drops it and the next one reports
            // ERROR_JOIN_DROPPED, as the step is still 1.
            updateGameData();
        }
        else if (m_joinStep == 2)
        {
            // A start message read together with the accept may already have raised the level, and
            // must not be undone.
            if (m_MPConnectLevel == LEVEL_IDLE)
                m_MPConnectLevel = LEVEL_JOINED;
            // 0 reports success. The caller has to stop here, as a further call would skip the
            // steps and set an error.
            m_lastError = 0;
        }
        return;
    }
    // The link is still open but the time is up.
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
    // Announcing ends, but the listener stays open, so acceptListen goes on turning callers away
    // at once.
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
    // With the count at 1 the session is announced as open again and another joiner can be seated.
    m_playerCount = 1;
    closeLink();
}

void WIFIPlayer::leaveSession()
{
    m_MPConnectLevel = LEVEL_IDLE;
    closeLink();
    m_pendingLinks.clear();
    clearPlayerList();
    // This closes the socket that listing uses too, so a list being gathered gets no more
    // announcements.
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
    // A body of 10 bytes goes in as 11, with its length in front, and makes a message of 12; the
    // largest body, 253, makes 255.
    char body[wifi::MAX_MESSAGE_LENGTH];
    body[0] = static_cast<char>(length);
    std::memcpy(body + 1, packet->getMessageBody(), static_cast<std::size_t>(length));
    Message message(true);
    message.setMessageBody(body, length + 1);
    m_linkSocket->send_msg(message);
}

// Gives the packets in the order they arrived, one a call, and null when none waits. The caller
// owns the packet it gets.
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
