/*
 * Sends, receives and queues the framed packets of one session member, and keeps the list that
 * owns the members. Outgoing packets are copied into one queue, which the SendAll methods drain by
 * data type over TCP or UDP. Incoming bytes are collected in a buffer per protocol, cut into
 * frames by their two-byte length and appended to a second queue, from which they are unlinked one
 * at a time. Sends and receives stamp the times that KeepAlive and CheckAlive compare, and a
 * broken TCP link clears m_alive. The internal addresses must be set before the sockets are made,
 * because binding reads them.
 */
#include "OnlinePlayer.h"

#include "XIPAddress.h"
#include "XSocket.h"
#include "net/wire/DataBuilder.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <cstring>

namespace
{

// The longest body a peer can frame into its 1024-byte buffer.
constexpr int kLongestFrameBody = FRAME_BUFFER_SIZE - 2;

// Leaves the caller's pointer null, so the queue can be filled again at once. The next link is
// read before the delete because it lives in the packet.
void freeQueue(DataPacket*& queue)
{
    while (queue != nullptr)
    {
        DataPacket* next = queue->getNextPacket();
        delete queue;
        queue = next;
    }
}

// Null or empty text keeps the address there is and answers false. Otherwise the old object is
// deleted, so no pointer to it may be kept elsewhere.
bool setAddress(XIPAddress*& address, const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    delete address;
    address = new XIPAddress(text);
    return true;
}

char* ipOf(const XIPAddress* address)
{
    return address != nullptr ? address->getIP() : nullptr;
}

int portOf(const XIPAddress* address)
{
    return address != nullptr ? address->getPort() : 0;
}

// A null matches nothing, not even another null: two members whose external IP is unknown do not
// count as sharing a network.
bool sameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Unlinks every packet for which `take` answers true, keeping the others in
// order; `take` owns what it took.
template <typename Take> void drainQueue(DataPacket*& queue, Take take)
{
    DataPacket* kept = nullptr;
    DataPacket* keptLast = nullptr;
    DataPacket* packet = queue;
    // The chain is detached before the walk, so a packet appended while `take` runs starts a fresh
    // queue instead of changing the one being walked.
    queue = nullptr;
    while (packet != nullptr)
    {
        DataPacket* next = packet->getNextPacket();
        // The link is cut and the next packet remembered before `take` runs, since `take` may
        // delete the packet.
        packet->setNextPacket(nullptr);
        if (!take(packet))
        {
            if (keptLast == nullptr)
                kept = packet;
            else
                keptLast->setNextPacket(packet);
            keptLast = packet;
        }
        packet = next;
    }
    // Whatever was queued while taking (none today) goes behind the kept.
    if (keptLast != nullptr)
    {
        keptLast->setNextPacket(queue);
        queue = kept;
    }
}

} // namespace

// The member owns its sockets, addresses, data and both queues; packets still waiting in them are
// discarded, not sent.
COnlinePlayer::~COnlinePlayer()
{
    VL_API_FREE(m_name);
    VL_API_FREE(m_nationality);
    for (XIPAddress* address : {m_externalTcp, m_internalTcp, m_externalUdp, m_internalUdp,
                                m_externalPing, m_internalPing})
        delete address;
    delete m_tcpSocket;
    delete m_udpSocket;
    delete m_data;
    freeQueue(m_outgoing);
    freeQueue(m_incoming);
}

// The old name is freed before the new one is read, so the argument must not be this member's own
// stored name.
void COnlinePlayer::SetName(const char* name)
{
    VL_API_FREE(m_name);
    m_name = name != nullptr ? VL_API_STRNEW(name) : nullptr;
}

void COnlinePlayer::SetNationality(const char* country)
{
    VL_API_FREE(m_nationality);
    m_nationality = country != nullptr ? VL_API_STRNEW(country) : nullptr;
}

// Like the five setters after it, takes a text of the form "ip:port", as
// COnlinePlayerList::AddPlayer builds it.
bool COnlinePlayer::SetExternalTcpAddress(const char* text)
{
    return setAddress(m_externalTcp, text);
}
bool COnlinePlayer::SetInternalTcpAddress(const char* text)
{
    return setAddress(m_internalTcp, text);
}
bool COnlinePlayer::SetExternalUdpAddress(const char* text)
{
    return setAddress(m_externalUdp, text);
}
bool COnlinePlayer::SetInternalUdpAddress(const char* text)
{
    return setAddress(m_internalUdp, text);
}
bool COnlinePlayer::SetExternalPingAddress(const char* text)
{
    return setAddress(m_externalPing, text);
}
bool COnlinePlayer::SetInternalPingAddress(const char* text)
{
    return setAddress(m_internalPing, text);
}

// Read from the TCP address, so a member with only a UDP or ping address has no external IP here.
// Connect and the UDP methods compare this value to decide whether two members share a network.
const char* COnlinePlayer::GetExternalIP() const
{
    return ipOf(m_externalTcp);
}
int COnlinePlayer::GetExternalTcpPort() const
{
    return portOf(m_externalTcp);
}
int COnlinePlayer::GetExternalUdpPort() const
{
    return portOf(m_externalUdp);
}
const char* COnlinePlayer::GetInternalIP() const
{
    return ipOf(m_internalTcp);
}
int COnlinePlayer::GetInternalTcpPort() const
{
    return portOf(m_internalTcp);
}
int COnlinePlayer::GetInternalUdpPort() const
{
    return portOf(m_internalUdp);
}
const char* COnlinePlayer::GetExternalPingIP() const
{
    return ipOf(m_externalPing);
}
int COnlinePlayer::GetExternalPingPort() const
{
    return portOf(m_externalPing);
}
const char* COnlinePlayer::GetInternalPingIP() const
{
    return ipOf(m_internalPing);
}
int COnlinePlayer::GetInternalPingPort() const
{
    return portOf(m_internalPing);
}

// IP and port must match within the same address. With external port 4000 and internal port 4001,
// a sender at the internal IP with port 4000 is not this member.
bool COnlinePlayer::MatchesUdpSender(const char* ip, int port) const
{
    if (ip == nullptr)
        return false;
    return (sameText(ipOf(m_externalUdp), ip) && portOf(m_externalUdp) == port) ||
           (sameText(ipOf(m_internalUdp), ip) && portOf(m_internalUdp) == port);
}

// Makes the socket once; a later call leaves an existing one as it is, whatever `bind` says.
bool COnlinePlayer::InitTcpSocket(bool bind)
{
    if (m_tcpSocket == nullptr)
    {
        m_tcpSocket = XSocketFactory::GetXSocket(nullptr, 0, nullptr);
        m_tcpSocket->CreateTcpSocket();
        // Only a listening socket needs a known port. One that merely connects stays unbound and
        // gets its local port from the system.
        if (bind)
            m_tcpSocket->Bind(ipOf(m_internalTcp),
                              static_cast<unsigned short>(GetInternalTcpPort()));
    }
    return true;
}

// Bound in every case, unlike TCP, because peers send their datagrams to this port without a
// connection.
bool COnlinePlayer::InitUdpSocket()
{
    if (m_udpSocket == nullptr)
    {
        m_udpSocket = XSocketFactory::GetXSocket(nullptr, 0, nullptr);
        m_udpSocket->CreateUdpSocket();
        m_udpSocket->Bind(ipOf(m_internalUdp), static_cast<unsigned short>(GetInternalUdpPort()));
    }
    return true;
}

bool COnlinePlayer::InitSocket(bool bindTcp)
{
    InitTcpSocket(bindTcp);
    InitUdpSocket();
    return true;
}

// Takes ownership and deletes the socket held before, so the one already held must not be passed
// in again.
void COnlinePlayer::SetTcpSocket(XSocket* socket)
{
    delete m_tcpSocket;
    m_tcpSocket = socket;
}

void COnlinePlayer::StartListen(int backlog)
{
    if (m_tcpSocket != nullptr)
        m_tcpSocket->Listen(backlog);
}

// Polls rather than waits: a listening socket becomes readable when a connection is pending, and
// without one the answer is null.
XSocket* COnlinePlayer::Accept()
{
    if (m_tcpSocket == nullptr || m_tcpSocket->Select(XSocket::SELECT_READ) <= 0 ||
        !m_tcpSocket->IsReadyForRW())
        return nullptr;
    VL_DEBUG_OUT("COnlinePlayer::Accept() \n");
    return m_tcpSocket->Accept();
}

bool COnlinePlayer::Connect(COnlinePlayer* host)
{
    if (host == nullptr || m_tcpSocket == nullptr)
        return false;
    // Both behind one router: the host is reached inside that network.
    if (sameText(GetExternalIP(), host->GetExternalIP()))
        return m_tcpSocket->ConnectTo(const_cast<char*>(host->GetInternalIP()),
                                      host->GetInternalTcpPort());
    // Also the way taken when either external IP is unknown, as sameText does not match a null.
    return m_tcpSocket->ConnectTo(const_cast<char*>(host->GetExternalIP()),
                                  host->GetExternalTcpPort());
}

// Queues a copy, so the caller keeps its packet and may queue the same one on several members,
// each copy having its own link.
bool COnlinePlayer::AddOutputData(DataPacket* packet)
{
    if (packet == nullptr)
        return false;
    append(m_outgoing, new DefaultDataPacket(packet));
    return true;
}

// Clears the packet's link first, since a leftover one would drag foreign packets into this queue.
// The packet must not be in a queue already.
void COnlinePlayer::append(DataPacket*& queue, DataPacket* packet)
{
    packet->setNextPacket(nullptr);
    if (queue == nullptr)
    {
        queue = packet;
        return;
    }
    DataPacket* last = queue;
    while (last->getNextPacket() != nullptr)
        last = last->getNextPacket();
    last->setNextPacket(packet);
}

// Returns what the socket's Send gave, or 0 when there is no socket or the packet cannot be
// framed. A negative result marks the member dead, while 0 changes nothing. The packet stays the
// caller's.
int COnlinePlayer::SendTCPDataPacket(DataPacket* packet)
{
    char frame[FRAME_BUFFER_SIZE];
    int count = 0;
    if (m_tcpSocket == nullptr || packet == nullptr || !packet->Packet2String(frame, count))
        return 0;
    const int sent = m_tcpSocket->Send(frame, count);
    if (sent > 0)
        m_lastSend = VL_API_GET_TIME();
    else if (sent < 0)
        m_alive = false;
    return sent;
}

// A failed datagram does not touch m_alive, since that flag follows the TCP link. A successful one
// does stamp m_lastSend, so UDP traffic also puts off the next keep-alive.
int COnlinePlayer::SendUDPDataPacket(COnlinePlayer* peer, DataPacket* packet)
{
    char frame[FRAME_BUFFER_SIZE];
    int count = 0;
    if (peer == nullptr || m_udpSocket == nullptr || packet == nullptr ||
        !packet->Packet2String(frame, count))
        return 0;
    const char* mine = GetExternalIP();
    const char* theirs = peer->GetExternalIP();
    // An unknown external IP on either side selects the internal address here, the reverse of the
    // choice in Connect.
    const bool outside = mine != nullptr && theirs != nullptr && std::strcmp(mine, theirs) != 0;
    const char* ip = outside ? ipOf(peer->m_externalUdp) : ipOf(peer->m_internalUdp);
    const int port = outside ? peer->GetExternalUdpPort() : peer->GetInternalUdpPort();
    const int sent = m_udpSocket->SendTo(frame, count, ip, port);
    if (sent > 0)
        m_lastSend = VL_API_GET_TIME();
    return sent;
}

// False means nothing was tried: no packet queued, no socket, or a socket not writable now. The
// queue then stays whole for a later call.
bool COnlinePlayer::SendAllTCPData()
{
    if (m_outgoing == nullptr || m_tcpSocket == nullptr)
        return false;
    if (m_tcpSocket->Select(XSocket::SELECT_WRITE) <= 0)
    {
        VL_DEBUG_OUT("************************* SendAllTCPData Failed: Select = 0 "
                     "*************************\n");
        return false;
    }
    // Only the TCP types are taken. A queue of TCP, UDP, TCP sends and frees the first and third
    // and keeps the UDP packet for SendAllUDPData.
    drainQueue(m_outgoing,
               [this](DataPacket* packet)
               {
                   const int type = packet->getDataType();
                   if (type != DATA_TYPE_TCP && type != DATA_TYPE_TCP_GAME)
                       return false;
                   // Each packet gets one try and is freed whatever the result; a negative one has
                   // already marked the member dead.
                   SendTCPDataPacket(packet);
                   delete packet;
                   return true;
               });
    return true;
}

bool COnlinePlayer::SendAllUDPData(COnlinePlayer* peer)
{
    if (m_outgoing == nullptr || m_udpSocket == nullptr)
        return false;
    if (m_udpSocket->Select(XSocket::SELECT_WRITE) <= 0)
    {
        VL_DEBUG_OUT("************************* SendAllUDPData Failed: Select = 0 "
                     "*************************\n");
        return false;
    }
    drainQueue(m_outgoing,
               [this, peer](DataPacket* packet)
               {
                   if (packet->getDataType() != DATA_TYPE_UDP)
                       return false;
                   SendUDPDataPacket(peer, packet);
                   delete packet;
                   return true;
               });
    return true;
}

// Empties the queue without asking whether the sockets are writable, and frees packets of unknown
// type too. The peer matters only for UDP packets: with a null peer they are dropped unsent.
bool COnlinePlayer::SendAllData(COnlinePlayer* peer)
{
    if (m_outgoing == nullptr)
        return false;
    drainQueue(m_outgoing,
               [this, peer](DataPacket* packet)
               {
                   const int type = packet->getDataType();
                   if (type == DATA_TYPE_TCP || type == DATA_TYPE_TCP_GAME)
                       SendTCPDataPacket(packet);
                   else if (type == DATA_TYPE_UDP)
                       SendUDPDataPacket(peer, packet);
                   else
                       VL_DEBUG_OUT("************************* Unknown Data Type "
                                    "*************************\n");
                   delete packet;
                   return true;
               });
    return true;
}

// Cuts the complete frames off the front of the buffer and moves the unfinished rest there. With
// 30 bytes buffered and 20 used, the last 10 move to the start and `buffered` becomes 10. A
// refused frame empties the buffer, because no later frame boundary can be found, but frames cut
// before it stay queued.
bool COnlinePlayer::cutFrames(char* buffer, int& buffered, OnlineProtocol protocol, const char* ip,
                              int port)
{
    const int used = AddIncomingData(buffer, buffered, protocol, ip, port);
    if (used == FRAME_REFUSED)
    {
        buffered = 0;
        VL_API_MEMSET(buffer, 0, kBufferSize);
        return false;
    }
    const int rest = buffered - used;
    // The two ranges overlap whenever the rest is longer than the used part, so memcpy would not
    // do.
    std::memmove(buffer, buffer + used, static_cast<std::size_t>(rest));
    VL_API_MEMSET(buffer + rest, 0, kBufferSize - rest);
    buffered = rest;
    return true;
}

bool COnlinePlayer::ReceiveTCPData()
{
    if (m_tcpSocket == nullptr || m_tcpSocket->Select(XSocket::SELECT_READ) <= 0 ||
        !m_tcpSocket->IsReadyForRW())
        return false;
    // New bytes go behind the unfinished frame. The length limit in AddIncomingDataPacket matters
    // here: a frame that could not complete would fill the buffer, and a read with no room left
    // could look like a closed link.
    const int count = m_tcpSocket->Recv(m_tcpBuffer + m_tcpBuffered, kBufferSize - m_tcpBuffered);
    if (count < 0)
        return false;
    // A stream read of 0 means the peer closed its side. A negative count, handled above, leaves
    // the member alive to be polled again.
    if (count == 0)
    {
        m_alive = false;
        return false;
    }
    // Any bytes count as a sign of life for CheckAlive, even part of a frame.
    m_lastReceive = VL_API_GET_TIME();
    m_tcpBuffered += count;
    // A frame longer than the buffer would never complete: the link is bad.
    if (!cutFrames(m_tcpBuffer, m_tcpBuffered, ONLINE_TCP, nullptr, 0))
    {
        VL_DEBUG_OUT("COnlinePlayer::ReceiveTCPData() frame too long, link dropped\n");
        m_alive = false;
        return false;
    }
    return true;
}

// Accepts a datagram from any sender and stores the sender's IP and port in each packet, the pair
// that MatchesUdpSender compares.
bool COnlinePlayer::ReceiveUDPData()
{
    if (m_udpSocket == nullptr || m_udpSocket->Select(XSocket::SELECT_READ) <= 0 ||
        !m_udpSocket->IsReadyForRW())
        return false;
    char* ip = nullptr;
    int port = 0;
    // A datagram stands alone: what an earlier one left unfinished is dropped.
    m_udpBuffered = 0;
    const int count = m_udpSocket->RecvFromUnkownIP(m_udpBuffer, kBufferSize, &ip, &port);
    if (count <= 0)
    {
        VL_API_FREE(ip);
        return false;
    }
    m_lastReceive = VL_API_GET_TIME();
    m_udpBuffered = count;
    // The result is ignored on purpose of the datagram rule: a refused frame costs only the rest
    // of this datagram, and m_alive stays as it was.
    cutFrames(m_udpBuffer, m_udpBuffered, ONLINE_UDP, ip, port);
    m_udpBuffered = 0;
    VL_API_FREE(ip);
    return true;
}

bool COnlinePlayer::ReceiveUDPData(COnlinePlayer* peer)
{
    if (peer == nullptr || m_udpSocket == nullptr ||
        m_udpSocket->Select(XSocket::SELECT_READ) <= 0 || !m_udpSocket->IsReadyForRW())
        return false;
    const bool inside = sameText(GetExternalIP(), peer->GetExternalIP());
    const char* ip = inside ? ipOf(peer->m_internalUdp) : ipOf(peer->m_externalUdp);
    const int port = inside ? peer->GetInternalUdpPort() : peer->GetExternalUdpPort();
    m_udpBuffered = 0;
    const int count = m_udpSocket->RecvFrom(m_udpBuffer, kBufferSize, ip, port);
    if (count <= 0)
        return false;
    m_lastReceive = VL_API_GET_TIME();
    m_udpBuffered = count;
    cutFrames(m_udpBuffer, m_udpBuffered, ONLINE_UDP, ip, port);
    m_udpBuffered = 0;
    return true;
}

bool COnlinePlayer::ReceiveData()
{
    ReceiveTCPData();
    ReceiveUDPData();
    return true;
}

// Queues one frame and returns the bytes it used. A negative result queues nothing, and the bytes
// stay with the caller.
int COnlinePlayer::AddIncomingDataPacket(const char* bytes, int count, OnlineProtocol protocol,
                                         const char* ip, int port)
{
    if (bytes != nullptr && count >= 2)
    {
        // The length is big-endian: bytes 0x01 0x2C give 300, while 0x04 0x00 gives 1024, above
        // the limit of 1022, and is refused. Without the unsigned casts a byte of 0x80 or more
        // would turn negative and slip under the limit.
        const int length =
            (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
        if (length > kLongestFrameBody)
            return FRAME_REFUSED;
    }
    auto* packet = new DefaultDataPacket();
    const int used = packet->String2Packet(bytes, count);
    if (used < 0)
    {
        delete packet;
        return used;
    }
    packet->setDataType(protocol);
    if (protocol == ONLINE_UDP)
    {
        packet->setIP(ip);
        packet->setPort(port);
    }
    append(m_incoming, packet);
    return used;
}

// Queues frame after frame until the bytes run out or the last one is incomplete. Of 50 bytes
// holding two frames of 20 and a piece of 10, it returns 40.
int COnlinePlayer::AddIncomingData(const char* bytes, int count, OnlineProtocol protocol,
                                   const char* ip, int port)
{
    int used = 0;
    while (used < count)
    {
        const int taken = AddIncomingDataPacket(bytes + used, count - used, protocol, ip, port);
        // Tested before the general negative case, so that a refusal is not mistaken for a frame
        // still waiting for bytes.
        if (taken == FRAME_REFUSED)
            return FRAME_REFUSED;
        if (taken < 0)
            break;
        used += taken;
    }
    return used;
}

// Drops the whole incoming queue, not a single packet.
void COnlinePlayer::RemoveIncomingPacket()
{
    freeQueue(m_incoming);
}

// Deletes nothing: the packet passes to the caller with its link cleared. One that is not in the
// queue is left untouched.
void COnlinePlayer::UnlinkIncoming(DataPacket* packet)
{
    if (packet == nullptr || m_incoming == nullptr)
        return;
    if (m_incoming == packet)
    {
        m_incoming = packet->getNextPacket();
        packet->setNextPacket(nullptr);
        return;
    }
    for (DataPacket* at = m_incoming; at->getNextPacket() != nullptr; at = at->getNextPacket())
        if (at->getNextPacket() == packet)
        {
            at->setNextPacket(packet->getNextPacket());
            packet->setNextPacket(nullptr);
            return;
        }
}

// Takes the head of the queue without checking that it is game data, so the caller must know that
// it is. False means either an empty queue or a malformed message; the malformed one is used up,
// so the next call sees the packet behind it.
bool COnlinePlayer::CheckGameData(char*& sender, DataPacket*& packet)
{
    sender = nullptr;
    packet = nullptr;
    if (m_incoming == nullptr)
        return false;
    DataPacket* first = m_incoming;
    UnlinkIncoming(first);
    DefaultDataPacket copy(first);
    delete first;
    unsigned char kind = 0;
    unsigned char length = 0;
    char* name = nullptr;
    DataPacket* inMatch = nullptr;
    // The message holds two bytes, the sender's name and the nested packet, in that order. The
    // second read overwrites the first, and reading stops at the first part that is missing.
    if (!copy.getByte(kind) || !copy.getByte(kind) || !copy.getString(name, length) ||
        !copy.getPacket(inMatch))
    {
        // A game message cut short carries nothing to hand on.
        VL_DEBUG_OUT("COnlinePlayer::CheckGameData() malformed game data dropped\n");
        // Either pointer may still be null, depending on where reading stopped; delete accepts
        // that.
        delete[] name;
        delete inMatch;
        return false;
    }
    // The taker frees the name with delete[]: a copy from the C heap would
    // be released by the wrong allocator.
    sender = name;
    packet = inMatch;
    return true;
}

// True means the member is alive, linked and joined, not that a message went out: one is sent only
// after kKeepAliveMs without a send.
bool COnlinePlayer::KeepAlive()
{
    if (!m_alive || !m_linked || !m_joined)
        return false;
    if (VL_API_ELAPSED(m_lastSend) > kKeepAliveMs)
    {
        DefaultDataPacket keepAlive;
        DataBuilder::BuildKeepAliveMessage(&keepAlive);
        keepAlive.packMessage();
        AddOutputData(&keepAlive);
        // The keep-alive was queued last, so packets already waiting go out before it.
        SendAllData(nullptr);
    }
    return true;
}

// Judges silence alone. A member that is dead, unlinked or not yet joined also gets true, so this
// must not be read as a test of m_alive.
bool COnlinePlayer::CheckAlive() const
{
    return !(m_alive && m_linked && m_joined && VL_API_ELAPSED(m_lastReceive) > kSilenceMs);
}

// --- COnlinePlayerList ---------------------------------------------------------

COnlinePlayerList::~COnlinePlayerList()
{
    for (int i = 0; i < m_count; ++i)
        delete m_items[i];
}

// The list owns the new member and copies the data. Null arguments leave their part unset, and a
// full list gives null.
COnlinePlayer* COnlinePlayerList::AddPlayer(const char* name, const char* country, DataPacket* data,
                                            const char* externalIP, const char* internalIP,
                                            int tcpPort, int udpPort, int pingPort)
{
    if (m_count >= kMostMembers)
        return nullptr;
    auto* player = new COnlinePlayer();
    // The position at the time of adding. RemovePlayer does not renumber, so after an earlier
    // member goes, the position that Get expects is smaller than this.
    player->m_index = m_count;
    if (name != nullptr)
        player->SetName(name);
    if (country != nullptr)
        player->SetNationality(country);
    if (data != nullptr)
        player->m_data = new DefaultDataPacket(data);
    // Wide enough for a peer's IP text: 31 characters, a colon, at most 11 for the number and the
    // terminator make 44.
    char text[64];
    if (externalIP != nullptr)
    {
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", externalIP, tcpPort);
        player->SetExternalTcpAddress(text);
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", externalIP, udpPort);
        player->SetExternalUdpAddress(text);
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", externalIP, pingPort);
        player->SetExternalPingAddress(text);
    }
    if (internalIP != nullptr)
    {
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", internalIP, tcpPort);
        player->SetInternalTcpAddress(text);
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", internalIP, udpPort);
        player->SetInternalUdpAddress(text);
        VL_API_SPRINTF(text, sizeof(text), "%s:%d", internalIP, pingPort);
        player->SetInternalPingAddress(text);
    }
    m_items[m_count++] = player;
    return player;
}

COnlinePlayer* COnlinePlayerList::Get(int index) const
{
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

// Counts only members alive and joined. If the second of three has not joined, GetPlayer(1) gives
// the third while Get(1) gives the second. A negative n gives null.
COnlinePlayer* COnlinePlayerList::GetPlayer(int n) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i]->m_alive && m_items[i]->m_joined && n-- == 0)
            return m_items[i];
    return nullptr;
}

// Uses the same test as GetPlayer, so every n below this count finds a member there.
int COnlinePlayerList::GetPlayerCount() const
{
    int count = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_items[i]->m_alive && m_items[i]->m_joined)
            ++count;
    return count;
}

// Searches all members, including dead ones and those not yet joined. Of two with the same name
// the first is found.
int COnlinePlayerList::GetPlayerIndex(const char* name) const
{
    for (int i = 0; name != nullptr && i < m_count; ++i)
        if (sameText(m_items[i]->GetName(), name))
            return i;
    return -1;
}

// Deletes the member and closes the gap: removing 1 of four moves 2 to 1 and 3 to 2 and clears
// slot 3. Pointers to the removed member become invalid, and a loop that removes while counting
// upwards would skip the one that moved down.
bool COnlinePlayerList::RemovePlayer(int index)
{
    if (index < 0 || index >= m_count)
        return false;
    delete m_items[index];
    for (int i = index; i + 1 < m_count; ++i)
        m_items[i] = m_items[i + 1];
    m_items[--m_count] = nullptr;
    return true;
}

// An absent name gives index -1, which the other overload answers with false.
bool COnlinePlayerList::RemovePlayer(const char* name)
{
    return RemovePlayer(GetPlayerIndex(name));
}

// The member added most recently, or null for an empty list.
COnlinePlayer* COnlinePlayerList::GetLastPlayer() const
{
    return m_count > 0 ? m_items[m_count - 1] : nullptr;
}
