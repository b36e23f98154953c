/*
 * Runs a game room between devices, one of them acting as host, and parses the room list that
 * leads to it. UpdateData() is the polled centre: it receives, handles, sends, keeps links alive
 * and then removes members whose m_alive has gone false, an order that lets a last answer or
 * notice go out before its link is dropped. The host holds one link per member, answers requests
 * and passes game data on; a member sends just to the host and follows its notices and answers.
 * m_host and m_myself point into the player list, so they must be cleared when it goes.
 */
#include "OnlineGameRoom.h"

#include "XIPAddress.h"
#include "XSocket.h"
#include "net/wire/DataBuilder.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/OnlineErrors.h"
#include "net/wire/VLApi.h"

#include <arpa/inet.h>
#include <cstring>
#include <memory>

namespace
{

using Text = std::unique_ptr<char[]>;

// Null equals nothing, not even another null, so an unknown address or name is never taken for a
// match.
bool sameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A string of the message, cut to `limit` characters; null when it is absent.
Text readText(DataPacket& message, int limit)
{
    char* text = nullptr;
    unsigned char length = 0;
    if (!message.getString(text, length))
    {
        delete[] text;
        return nullptr;
    }
    // A text of 40 characters under a limit of 20 ends at index 20; a shorter one is left alone,
    // since writing there could fall outside it.
    if (static_cast<int>(length) > limit)
        text[limit] = '\0';
    return Text(text);
}

// A missing or empty text becomes one 0 byte in the place of a length. The length is a single
// byte, so text must not exceed 255 characters.
void addText(DataPacket& message, const char* text)
{
    if (text != nullptr && text[0] != '\0')
        message.addString(text, static_cast<unsigned char>(std::strlen(text)));
    else
        message.addByte(0);
}

// The nested packet, an empty one standing in for missing data.
void addData(DataPacket& message, DataPacket* data)
{
    DefaultDataPacket empty;
    message.addPacket(data != nullptr ? data : &empty);
}

} // namespace

namespace roomtext
{

// inet_pton() returns 1 only for a full dotted IPv4 address, so host names and shortened forms
// fail. The length check makes sure the text fits a field.
bool IsDottedIPv4(const char* text)
{
    in_addr parsed{};
    return text != nullptr && std::strlen(text) <= COnlineGameRoom::kFieldLimit &&
           ::inet_pton(AF_INET, text, &parsed) == 1;
}

// Only digits pass, so a sign, a space or a trailing letter gives 0, which Split() takes as no
// port. "80" grows as 8, then 80, while "0" or a value over 65535 falls to 0 at the end. The
// length check bounds the loop before it starts.
int PortOf(const char* text)
{
    if (text == nullptr || text[0] == '\0' || std::strlen(text) > COnlineGameRoom::kPortLimit)
        return 0;
    int port = 0;
    for (const char* at = text; *at != '\0'; ++at)
    {
        if (*at < '0' || *at > '9')
            return 0;
        port = port * 10 + (*at - '0');
    }
    return port >= 1 && port <= 65535 ? port : 0;
}

// Cuts a text into seven fields at '|': two addresses, three ports, country and password. When
// terminated is true the seventh also needs its '|', and whatever follows becomes fields.rest;
// otherwise the seventh runs to the end and rest is empty. fields.rest points into text, so text
// must outlive it.
bool Split(const char* text, bool terminated, Fields& fields)
{
    if (text == nullptr)
        return false;
    char pieces[7][COnlineGameRoom::kFieldLimit + 1] = {};
    const char* at = text;
    for (int i = 0; i < 7; ++i)
    {
        const char* end = std::strchr(at, '|');
        const bool last = i == 6 && !terminated;
        if (last)
            end = at + std::strlen(at);
        else if (end == nullptr)
            return false;
        const std::size_t length = static_cast<std::size_t>(end - at);
        if (length > COnlineGameRoom::kFieldLimit)
            return false;
        std::memcpy(pieces[i], at, length);
        at = last ? end : end + 1;
    }
    if (!IsDottedIPv4(pieces[0]) || !IsDottedIPv4(pieces[1]))
        return false;
    fields.tcpPort = PortOf(pieces[2]);
    fields.udpPort = PortOf(pieces[3]);
    fields.pingPort = PortOf(pieces[4]);
    if (fields.tcpPort == 0 || fields.udpPort == 0 || fields.pingPort == 0)
        return false;
    // Each copy takes a whole zero-filled row, terminator included, so the arrays in Fields must
    // be as long as a row.
    std::memcpy(fields.internalIP, pieces[0], sizeof(fields.internalIP));
    std::memcpy(fields.externalIP, pieces[1], sizeof(fields.externalIP));
    std::memcpy(fields.country, pieces[5], sizeof(fields.country));
    std::memcpy(fields.password, pieces[6], sizeof(fields.password));
    fields.rest = at;
    return true;
}

} // namespace roomtext

COnlineGameRoom::COnlineGameRoom() : m_players(new COnlinePlayerList()) {}

// m_host and m_myself are not deleted here: they are players of the list.
COnlineGameRoom::~COnlineGameRoom()
{
    delete m_players;
    VL_API_FREE(m_name);
    delete m_data;
    VL_API_FREE(m_password);
}

// While m_myself is not set there are no real members to count, so the number from the room list
// is given.
int COnlineGameRoom::GetPlayerCount() const
{
    if (m_myself == nullptr || m_players == nullptr)
        return m_listedPlayerCount;
    return m_players->GetPlayerCount();
}

COnlinePlayer* COnlineGameRoom::GetPlayer(int n) const
{
    return m_players != nullptr ? m_players->GetPlayer(n) : nullptr;
}

// The null check on m_host matters: with neither role set, both pointers are null and would
// compare equal.
bool COnlineGameRoom::AmITheHost() const
{
    return m_players != nullptr && m_host != nullptr && m_host == m_myself;
}

bool COnlineGameRoom::CanJoin() const
{
    return m_players != nullptr && m_players->GetPlayerCount() < m_maxMembers;
}

bool COnlineGameRoom::CanStart() const
{
    return AmITheHost() && m_players->GetPlayerCount() >= m_minMembers;
}

int COnlineGameRoom::IsPlayerExisted(const char* name) const
{
    if (m_players == nullptr || name == nullptr)
        return -1;
    return m_players->GetPlayerIndex(name);
}

// 0 means that a ping or its answer is still missing, -1 that one is marked as failed. A ping sent
// at 5000 and answered at 5080 gives 80.
int COnlineGameRoom::GetPingTime() const
{
    if (m_pingSent == 0 || m_pingReceived == 0)
        return 0;
    // The clock runs through negative values: only -1 marks a failed send.
    if (m_pingSent == -1 || m_pingReceived == -1)
        return -1;
    return static_cast<int>(VL_API_ELAPSED(m_pingSent, m_pingReceived));
}

void COnlineGameRoom::SetPassword(const char* password)
{
    if (password == nullptr || password[0] == '\0')
        return;
    VL_API_FREE(m_password);
    m_password = VL_API_STRNEW(password);
}

void COnlineGameRoom::SetName(const char* name)
{
    VL_API_FREE(m_name);
    m_name = name != nullptr ? VL_API_STRNEW(name) : nullptr;
}

// Takes ownership of data and deletes the packet held before, so data must not be that same
// packet.
void COnlineGameRoom::SetData(DataPacket* data)
{
    delete m_data;
    m_data = data;
}

bool COnlineGameRoom::AddPlayer(const char* name, const char* country, DataPacket* data,
                                const char* externalIP, const char* internalIP, int tcpPort,
                                int udpPort, int pingPort)
{
    if (m_players == nullptr || m_players->GetCount() >= m_maxMembers)
        return false;
    return m_players->AddPlayer(name, country, data, externalIP, internalIP, tcpPort, udpPort,
                                pingPort) != nullptr;
}

void COnlineGameRoom::SetHost(int index)
{
    COnlinePlayer* player = m_players != nullptr ? m_players->Get(index) : nullptr;
    if (player == nullptr)
        return;
    m_host = player;
    m_host->m_joined = true;
}

// SetHost() has to come first, since InitSocket() is told whether this player is the host.
void COnlineGameRoom::SetMyself(int index)
{
    COnlinePlayer* player = m_players != nullptr ? m_players->Get(index) : nullptr;
    if (player == nullptr)
        return;
    m_myself = player;
    m_myself->InitSocket(m_myself == m_host);
    m_myself->m_alive = true;
    m_myself->m_linked = true;
}

// Marks the host joined directly, as it has no join request of its own to wait for, and then has
// it listen for members.
void COnlineGameRoom::StartRoom()
{
    if (m_players == nullptr || m_host == nullptr)
        return;
    m_roomState = ROOM_IN;
    m_peerLost = false;
    m_host->m_alive = true;
    m_host->m_linked = true;
    m_host->m_joined = true;
    m_host->StartListen(m_maxMembers);
}

// Called again until it returns true or m_connectState reads 3. State 0 picks this device, 1 polls
// the connect, 2 means the request is out and its answer pending, 3 means failure. The first three
// arguments are not used: name, country and data come from m_myself.
bool COnlineGameRoom::JoinRoom(const char*, const char*, DataPacket*, const char* externalIP,
                               const char* internalIP, int tcpPort, int udpPort, int pingPort)
{
    if (m_players == nullptr)
        return false;
    if (m_connectState == 0)
    {
        m_peerLost = false;
        // This device must be the last player added, and the host must be set already.
        SetMyself(m_players->GetCount() - 1);
        m_connectState = 1;
        return false;
    }
    if (m_connectState != 1 || m_myself == nullptr || m_host == nullptr)
        return false;
    XSocket* socket = m_myself->GetTcpSocket();
    if (m_myself->Connect(m_host))
    {
        m_host->m_linked = true;
        char joinText[256];
        // Seven fields with six '|' and no closing one, the form that answerJoin() splits with
        // terminated false.
        VL_API_SPRINTF(joinText, sizeof(joinText), "%s%c%s%c%d%c%d%c%d%c%s%c%s", internalIP, '|',
                       externalIP, '|', tcpPort, '|', udpPort, '|', pingPort, '|',
                       m_myself->GetNationality(), '|', m_password);
        DefaultDataPacket request;
        DataBuilder::BuildGameMessage(&request, 'j');
        addText(request, m_myself->GetName());
        addText(request, joinText);
        addData(request, m_myself->m_data);
        request.packMessage();
        queueOn(m_myself, request);
        // Sent now rather than with the next update, because the result decides between states 2
        // and 3.
        const bool sent = m_myself->SendAllTCPData();
        socket->setConnectState(XSocket::CONNECT_IDLE);
        if (sent && m_myself->m_alive)
        {
            m_resultCode = -1;
            m_connectState = 2;
            return true;
        }
        VL_DEBUG_OUT("Write failed!!!!!\n");
        m_connectState = 3;
        return false;
    }
    if (socket != nullptr && socket->getConnectState() == XSocket::CONNECT_CONNECTING)
        return false;
    m_host->m_linked = false;
    m_connectState = 3;
    if (socket != nullptr)
        socket->setConnectState(XSocket::CONNECT_IDLE);
    return false;
}

void COnlineGameRoom::queueOn(COnlinePlayer* player, DataPacket& message)
{
    if (player != nullptr)
        player->AddOutputData(&message);
}

// A host leaves through HostLeave() instead, so it gets false here. For a member the room state
// changes only when memberAnswer() reads the host's reply.
bool COnlineGameRoom::LeaveRoom()
{
    if (AmITheHost() || m_myself == nullptr || m_host == nullptr)
        return false;
    DefaultDataPacket request;
    DataBuilder::BuildGameMessage(&request, 'q');
    request.packMessage();
    // The leave is pending until the host's answer comes.
    m_resultCode = -1;
    SendToHost(&request);
    return true;
}

// A member asks the host and keeps its state until the answer arrives; the host ends the game at
// once and tells the joined members.
bool COnlineGameRoom::FinishGame()
{
    if (m_players == nullptr || m_myself == nullptr)
        return false;
    if (!AmITheHost())
    {
        DefaultDataPacket request;
        DataBuilder::BuildGameMessage(&request, 'f');
        request.packMessage();
        SendToHost(&request);
        return true;
    }
    m_roomState = ROOM_FINISHED;
    DefaultDataPacket notice;
    DataBuilder::BuildPushMessage(&notice, 'f');
    notice.packMessage();
    pushToOthers(nullptr, notice);
    SendData();
    return true;
}

// The message goes into this device's own queue, which is what a member sends from. The return is
// 1 when the send call reports success and 0 otherwise.
int COnlineGameRoom::SendToHost(DataPacket* packet)
{
    if (m_players == nullptr || m_myself == nullptr || m_host == nullptr || packet == nullptr)
        return 0;
    m_myself->AddOutputData(packet);
    if (packet->IsSendByTcp())
        return m_myself->SendAllTCPData() ? 1 : 0;
    return m_myself->SendAllUDPData(m_host) ? 1 : 0;
}

// Members that have not joined are passed over: they have a link but are not yet in the room. This
// only queues, so a SendData() has to follow.
void COnlineGameRoom::pushToOthers(COnlinePlayer* except, DataPacket& message)
{
    for (int i = 0; i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (player != m_host && player != except && player->m_joined)
            queueOn(player, message);
    }
}

bool COnlineGameRoom::StartGame()
{
    if (!AmITheHost())
        return false;
    m_roomState = ROOM_GAME;
    DefaultDataPacket notice;
    DataBuilder::BuildPushMessage(&notice, 's');
    notice.packMessage();
    pushToOthers(nullptr, notice);
    SendData();
    return true;
}

// The notice goes to the kicked player too, since its name in it is how that device learns to
// leave. SendData() runs before HandleConnection() so that the notice goes out first, and
// m_leaving keeps the removal from setting m_peerLost.
bool COnlineGameRoom::KickoutPlayer(const char* name)
{
    const int index = IsPlayerExisted(name);
    if (index < 0)
        return false;
    DefaultDataPacket notice;
    DataBuilder::BuildPushMessage(&notice, 'k');
    // 0 says that a named player was kicked; HostLeave() sends 1 and no name.
    notice.addByte(0);
    addText(notice, name);
    notice.packMessage();
    for (int i = 0; i < m_players->GetCount(); ++i)
        if (m_players->Get(i) != m_host)
            queueOn(m_players->Get(i), notice);
    m_players->Get(index)->m_alive = false;
    m_players->Get(index)->m_leaving = true;
    SendData();
    HandleConnection();
    return true;
}

// Each live member gets the notice and is marked as leaving, so its removal in HandleConnection()
// does not count as a lost peer. If a game was running, the host then stands alone in it and
// HandleConnection() drops the list as well.
void COnlineGameRoom::HostLeave()
{
    if (m_players == nullptr)
        return;
    DefaultDataPacket notice;
    DataBuilder::BuildPushMessage(&notice, 'k');
    notice.addByte(1);
    notice.packMessage();
    for (int i = 0; i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (player != m_host && player->m_alive)
        {
            queueOn(player, notice);
            player->SendAllTCPData();
            player->m_alive = false;
            player->m_leaving = true;
        }
    }
    SendData();
    HandleConnection();
}

// On the host, reliable data is queued once per member, while unreliable data goes once into the
// host's own queue, from which SendData() sends it to each member. A member's message goes to the
// host alone, whose relay() passes it on.
bool COnlineGameRoom::SendGameData(DataPacket* packet, bool reliable)
{
    if (m_players == nullptr || m_myself == nullptr || packet == nullptr)
        return false;
    DefaultDataPacket message;
    DataBuilder::BuildGameDataMessage(&message, m_myself->GetName(), packet, reliable);
    message.packMessage();
    if (AmITheHost())
    {
        if (reliable)
        {
            for (int i = 0; i < m_players->GetCount(); ++i)
                if (m_players->Get(i) != m_host)
                    queueOn(m_players->Get(i), message);
        }
        else
            queueOn(m_myself, message);
        SendData();
    }
    else
        SendToHost(&message);
    return true;
}

// The host looks through the members' queues before its own; a member finds everything in its own.
// A false from CheckGameData() in the last loop has to have taken something off the queue, or the
// loop would not end.
bool COnlineGameRoom::CheckGameData(char*& sender, DataPacket*& packet)
{
    sender = nullptr;
    packet = nullptr;
    if (m_players == nullptr || m_myself == nullptr)
        return false;
    if (AmITheHost())
        for (int i = 0; i < m_players->GetCount(); ++i)
        {
            COnlinePlayer* player = m_players->Get(i);
            if (player != m_myself && player->GetIncoming() != nullptr &&
                player->CheckGameData(sender, packet))
                return true;
        }
    while (m_myself->GetIncoming() != nullptr)
        if (m_myself->CheckGameData(sender, packet))
            return true;
    return false;
}

void COnlineGameRoom::UpdateData()
{
    if (AmITheHost())
        AcceptNewConnection();
    ReceiveData();
    HandleData();
    SendData();
    KeepAlive();
    HandleConnection();
}

void COnlineGameRoom::ReceiveData()
{
    if (m_players == nullptr || m_myself == nullptr)
        return;
    if (!AmITheHost())
    {
        m_myself->ReceiveData();
        return;
    }
    // One datagram per member and update, each with its true sender: the
    // handling drops those from addresses that are no member's.
    for (int i = 0; i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (player == m_myself)
            continue;
        player->ReceiveTCPData();
        m_myself->ReceiveUDPData();
    }
}

void COnlineGameRoom::HandleData()
{
    if (m_players == nullptr || m_myself == nullptr)
        return;
    const bool host = AmITheHost();
    // TCP control messages, by queue.
    for (int i = 0; m_players != nullptr && i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (host ? player == m_myself : player != m_myself)
            continue;
        // -1 marks a message from the host: dispatch() acts on notices and answers only then, and
        // on requests only with a member's index.
        const int index = host ? i : -1;
        DataPacket* packet = player->GetIncoming();
        while (packet != nullptr && m_players != nullptr)
        {
            DataPacket* next = packet->getNextPacket();
            if (packet->getDataType() == DATA_TYPE_TCP && dispatch(index, packet))
            {
                player->UnlinkIncoming(packet);
                delete packet;
            }
            packet = next;
        }
    }
    // Datagrams in this device's own queue, matched to their member.
    if (m_myself == nullptr)
        return;
    DataPacket* packet = m_myself->GetIncoming();
    while (packet != nullptr && m_myself != nullptr)
    {
        DataPacket* next = packet->getNextPacket();
        if (packet->getDataType() == DATA_TYPE_UDP)
        {
            // Datagrams share one queue, so the sender's address and port are what ties each to
            // its member.
            int match = -1;
            for (int i = 0; i < m_players->GetCount() && match < 0; ++i)
                if (m_players->Get(i) != m_myself &&
                    m_players->Get(i)->MatchesUdpSender(packet->getIP(), packet->getPort()))
                    match = i;
            if (match < 0)
            {
                m_myself->UnlinkIncoming(packet);
                delete packet;
            }
            else if (host)
            {
                // Handled once: the datagram moves to its sender's queue,
                // where it waits as game data.
                m_myself->UnlinkIncoming(packet);
                // In the sender's queue a datagram is not handled again: the loop above takes only
                // TCP packets there, and this one reads only m_myself's queue. It is therefore
                // relayed once.
                if (dispatch(match, packet))
                    delete packet;
                else
                    m_players->Get(match)->AppendIncoming(packet);
            }
            else if (dispatch(-1, packet))
            {
                m_myself->UnlinkIncoming(packet);
                delete packet;
            }
        }
        packet = next;
    }
}

// True means the packet is finished and the caller must delete it; false means it is game data
// that stays queued until it is taken. Malformed messages also give true, so they do not pile up.
bool COnlineGameRoom::dispatch(int index, DataPacket* packet)
{
    DefaultDataPacket message(packet);
    unsigned char first = 0;
    unsigned char second = 0;
    if (!message.getByte(first))
    {
        VL_DEBUG_OUT("HandleData() - get type error!\n");
        return true;
    }
    if (first != 'g')
    {
        VL_DEBUG_OUT("HandleData() - type error!\n");
        return true;
    }
    if (!message.getByte(second))
    {
        VL_DEBUG_OUT("HandleData() - get subtype error!\n");
        return true;
    }
    switch (second)
    {
    case GAME_MESSAGE_KEEP_ALIVE:
        return true;
    case GAME_MESSAGE_IN_GAME:
    case GAME_MESSAGE_IN_GAME_RELIABLE:
        if (AmITheHost() && index >= 0)
            relay(index, packet, second);
        // Marked as handled: it waits in its queue until it is taken.
        if (packet->getDataType() == DATA_TYPE_TCP)
            packet->setDataType(DATA_TYPE_TCP_GAME);
        return false;
    case GAME_MESSAGE_PUSH:
        if (index < 0)
            memberNotice(message);
        return true;
    case GAME_MESSAGE_REQUEST:
        if (index >= 0 && AmITheHost())
            hostRequest(index, message);
        return true;
    case GAME_MESSAGE_RESPONSE:
        if (index < 0)
            memberAnswer(message);
        return true;
    default:
        VL_DEBUG_OUT("XPeerList::HandleData() - subtype error!\n");
        return true;
    }
}

// The sender already has the data, the host keeps the original in a queue, and unjoined links are
// not in the room, so all three are left out. Reliable data is queued for the next SendData(); the
// rest is sent at once as datagrams.
void COnlineGameRoom::relay(int index, DataPacket* packet, unsigned char kind)
{
    COnlinePlayer* sender = m_players->Get(index);
    for (int i = 0; i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (player == sender || player == m_host || !player->m_joined)
            continue;
        VL_DEBUG_OUT("==== Host Transfer Data ====\n");
        DefaultDataPacket copy(packet);
        copy.setDataType(kind == GAME_MESSAGE_IN_GAME_RELIABLE ? DATA_TYPE_TCP_GAME
                                                               : DATA_TYPE_UDP);
        if (kind == GAME_MESSAGE_IN_GAME_RELIABLE)
            player->AddOutputData(&copy);
        else
            m_myself->SendUDPDataPacket(player, &copy);
    }
}

void COnlineGameRoom::hostRequest(int index, DataPacket& message)
{
    COnlinePlayer* member = m_players->Get(index);
    unsigned char code = 0;
    if (member == nullptr || !message.getByte(code))
    {
        VL_DEBUG_OUT("Msg error\n");
        return;
    }
    if (code == 'j')
    {
        answerJoin(index, message);
        return;
    }
    // Leave and finish come only from a joined member: one that never
    // joined has no name to announce.
    if (!member->m_joined || (code != 'q' && code != 'f'))
        return;
    DefaultDataPacket notice;
    if (code == 'q')
    {
        DataBuilder::BuildPushMessage(&notice, 'l');
        addText(notice, member->GetName());
    }
    else
        DataBuilder::BuildPushMessage(&notice, 'f');
    notice.packMessage();
    pushToOthers(member, notice);
    // The answer repeats the request code, which is how memberAnswer() tells a leave from a
    // finish.
    DefaultDataPacket answer;
    DataBuilder::BuildRequestSuccess(&answer, static_cast<char>(code));
    answer.packMessage();
    queueOn(member, answer);
    if (code == 'q')
    {
        // Removal waits for HandleConnection() at the end of the update, after SendData() has had
        // its turn with the answer; m_leaving keeps it from counting as a lost peer.
        member->m_alive = false;
        member->m_leaving = true;
    }
    else
        m_roomState = ROOM_FINISHED;
}

// The checks run in the order full room, unreadable or duplicate request, wrong password, and the
// first to fail sends its reason. Name, country and addresses are filled in only after all have
// passed, so a refused link never counts as joined.
void COnlineGameRoom::answerJoin(int index, DataPacket& message)
{
    COnlinePlayer* member = m_players->Get(index);
    // A second join request on an accepted link changes nothing.
    if (member->m_joined)
        return;
    // The reason letters are read in readJoinAnswer(): 'j' becomes kRoomFull, 'p'
    // kWrongRoomPassword, and others such as 'm' kJoinRefused. The link stays until
    // HandleConnection() runs, so the answer can still be sent.
    auto refuse = [&](char reason)
    {
        DefaultDataPacket answer;
        DataBuilder::BuildRequestError(&answer, 'j');
        answer.addByte(static_cast<unsigned char>(reason));
        answer.packMessage();
        queueOn(member, answer);
        member->m_alive = false;
        member->m_leaving = true;
    };
    if (!CanJoin())
    {
        refuse('j');
        return;
    }
    Text name = readText(message, kNameLimit);
    Text joinText = readText(message, 255);
    roomtext::Fields fields;
    if (name == nullptr || joinText == nullptr || !roomtext::Split(joinText.get(), false, fields) ||
        m_players->GetPlayerIndex(name.get()) >= 0)
    {
        // A request the host cannot read, or a name already in the room.
        VL_DEBUG_OUT("Msg error\n");
        refuse('m');
        return;
    }
    if (m_password != nullptr && std::strcmp(fields.password, m_password) != 0)
    {
        refuse('p');
        return;
    }
    DataPacket* data = nullptr;
    if (!message.getPacket(data))
        data = new DefaultDataPacket();
    member->SetName(name.get());
    member->SetNationality(fields.country);
    member->m_joined = true;
    member->m_linked = true;
    member->m_alive = true;
    char address[64];
    // These are the addresses the member reported in its request, not ones read from its link.
    VL_API_SPRINTF(address, sizeof(address), "%s:%d", fields.internalIP, fields.tcpPort);
    member->SetInternalTcpAddress(address);
    VL_API_SPRINTF(address, sizeof(address), "%s:%d", fields.externalIP, fields.tcpPort);
    member->SetExternalTcpAddress(address);
    VL_API_SPRINTF(address, sizeof(address), "%s:%d", fields.internalIP, fields.udpPort);
    member->SetInternalUdpAddress(address);
    VL_API_SPRINTF(address, sizeof(address), "%s:%d", fields.externalIP, fields.udpPort);
    member->SetExternalUdpAddress(address);
    delete member->m_data;
    member->m_data = data;

    DefaultDataPacket notice;
    DataBuilder::BuildPushMessage(&notice, 'j');
    addText(notice, member->GetName());
    addText(notice, member->GetNationality());
    addData(notice, member->m_data);
    notice.packMessage();
    // The newcomer is left out because its own answer, built next, carries the whole list of
    // players.
    pushToOthers(member, notice);

    DefaultDataPacket answer;
    DataBuilder::BuildRequestSuccess(&answer, 'j');
    const int count = GetPlayerCount();
    answer.addByte(static_cast<unsigned char>(count));
    for (int n = 0; n < count; ++n)
    {
        COnlinePlayer* player = m_players->GetPlayer(n);
        addText(answer, player->GetName());
        addText(answer, player->GetNationality());
        addData(answer, player->m_data);
    }
    answer.packMessage();
    queueOn(member, answer);
}

void COnlineGameRoom::memberNotice(DataPacket& message)
{
    unsigned char code = 0;
    if (!message.getByte(code))
    {
        VL_DEBUG_OUT("Msg error\n");
        return;
    }
    switch (code)
    {
    case 's':
        m_roomState = ROOM_GAME;
        break;
    case 'f':
        m_roomState = ROOM_FINISHED;
        break;
    case 'j':
    {
        Text name = readText(message, kNameLimit);
        Text country = readText(message, kFieldLimit);
        DataPacket* data = nullptr;
        if (name == nullptr || !message.getPacket(data))
        {
            VL_DEBUG_OUT("Msg error\n");
            return;
        }
        // A name already known is skipped, so a repeated notice, or one that overlaps the list in
        // the join answer, adds no second entry.
        if (m_players->GetPlayerIndex(name.get()) < 0 &&
            m_players->AddPlayer(name.get(), country.get(), data, nullptr, nullptr, 0, 0, 0))
        {
            COnlinePlayer* added = m_players->GetLastPlayer();
            added->m_alive = true;
            // Other members have no direct link to this device; what they send comes through the
            // host.
            added->m_linked = false;
            added->m_joined = true;
        }
        // The packet stays this function's to delete, whether or not the player was added.
        delete data;
        break;
    }
    case 'l':
    {
        Text name = readText(message, kNameLimit);
        COnlinePlayer* named =
            name != nullptr ? m_players->Get(m_players->GetPlayerIndex(name.get())) : nullptr;
        // This device and its host leave through their own messages.
        if (named != nullptr && named != m_myself && named != m_host)
            m_players->RemovePlayer(name.get());
        break;
    }
    case 'k':
    {
        unsigned char hostGone = 0;
        if (!message.getByte(hostGone))
        {
            VL_DEBUG_OUT("Msg error\n");
            return;
        }
        // The state goes to ROOM_OUT together with m_alive, so HandleConnection() drops the list
        // without reporting a lost peer.
        if (hostGone != 0)
        {
            m_myself->m_alive = false;
            m_roomState = ROOM_OUT;
            break;
        }
        Text name = readText(message, kNameLimit);
        if (name == nullptr)
        {
            VL_DEBUG_OUT("Msg error\n");
            return;
        }
        if (sameText(name.get(), m_myself->GetName()))
        {
            m_myself->m_alive = false;
            m_roomState = ROOM_OUT;
        }
        else
        {
            const int index = m_players->GetPlayerIndex(name.get());
            // The host is not removed by name, as m_host would then point to a player no longer in
            // the list.
            if (index >= 0 && m_players->Get(index) != m_host)
                m_players->RemovePlayer(index);
            m_roomState = ROOM_IN;
        }
        break;
    }
    default:
        break;
    }
}

// Turns the pending m_resultCode of a join or a leave into 0 or an error. An answer to a finish
// touches only the room state.
void COnlineGameRoom::memberAnswer(DataPacket& message)
{
    unsigned char code = 0;
    if (!message.getByte(code))
    {
        VL_DEBUG_OUT("Msg error\n");
        m_resultCode = online_error::kBadReply;
        return;
    }
    if (code == 'j')
    {
        readJoinAnswer(message);
        return;
    }
    unsigned char result = 0;
    if (code == 'f')
    {
        if (message.getByte(result) && result == 's')
            m_roomState = ROOM_FINISHED;
        return;
    }
    if (code != 'q')
        return;
    if (!message.getByte(result))
    {
        VL_DEBUG_OUT("Msg error\n");
        m_resultCode = online_error::kBadReply;
        return;
    }
    if (result == 's')
    {
        m_roomState = ROOM_OUT;
        m_resultCode = 0;
        if (m_myself != nullptr)
            m_myself->m_alive = false;
    }
    else
        m_resultCode = online_error::kLeaveRefused;
}

// Merges the host's list of players into this device's. Known names keep their entries, since
// m_host and m_myself point at them, and take the new country and data; this device's own entry is
// left unchanged, and new names are added.
void COnlineGameRoom::readJoinAnswer(DataPacket& message)
{
    unsigned char result = 0;
    if (!message.getByte(result))
    {
        VL_DEBUG_OUT("Msg error\n");
        m_resultCode = online_error::kBadReply;
        return;
    }
    if (result == 'e')
    {
        unsigned char reason = 0;
        if (!message.getByte(reason))
        {
            VL_DEBUG_OUT("Msg error\n");
            m_resultCode = online_error::kBadReply;
            return;
        }
        m_resultCode = reason == 'j'   ? online_error::kRoomFull
                       : reason == 'p' ? online_error::kWrongRoomPassword
                                       : online_error::kJoinRefused;
        return;
    }
    if (result != 's' || m_myself == nullptr || m_host == nullptr)
        return;
    unsigned char count = 0;
    if (!message.getByte(count) || count == 0)
    {
        VL_DEBUG_OUT("Msg error\n");
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        Text name = readText(message, kNameLimit);
        Text country = readText(message, kFieldLimit);
        DataPacket* data = nullptr;
        if (name == nullptr || !message.getPacket(data))
        {
            VL_DEBUG_OUT("Msg error\n");
            break;
        }
        const int known = m_players->GetPlayerIndex(name.get());
        if (known < 0)
        {
            if (m_players->AddPlayer(name.get(), country.get(), data, nullptr, nullptr, 0, 0, 0))
            {
                COnlinePlayer* added = m_players->GetLastPlayer();
                added->m_alive = true;
                added->m_linked = false;
                added->m_joined = true;
            }
        }
        else if (m_players->Get(known) != m_myself)
        {
            COnlinePlayer* player = m_players->Get(known);
            player->SetNationality(country.get());
            delete player->m_data;
            player->m_data = data;
            // The player owns the packet now; the null keeps the delete below from freeing it.
            data = nullptr;
        }
        delete data;
    }
    m_host->m_alive = true;
    m_host->m_joined = true;
    m_host->m_linked = false;
    m_myself->m_joined = true;
    // JoinRoom() returning true meant only that the request was sent; the accepted answer is what
    // puts this device in the room.
    m_roomState = ROOM_IN;
    m_resultCode = 0;
}

void COnlineGameRoom::SendData()
{
    if (m_players == nullptr || m_myself == nullptr || m_host == nullptr)
        return;
    if (!AmITheHost())
    {
        m_myself->SendAllData(m_host);
        return;
    }
    // Datagrams for a player wait one turn, until it is known whether another follows. With
    // members A, B and C, A is served during B's turn, B during C's, and C after the loop by
    // SendAllUDPData().
    COnlinePlayer* last = nullptr;
    for (int i = 0; i < m_players->GetCount(); ++i)
    {
        COnlinePlayer* player = m_players->Get(i);
        if (player == m_myself)
            continue;
        player->SendAllTCPData();
        // Every member hears each datagram: only the last send empties the
        // queue.
        if (last != nullptr)
            for (DataPacket* p = m_myself->GetOutgoing(); p != nullptr; p = p->getNextPacket())
                if (p->getDataType() == DATA_TYPE_UDP)
                    m_myself->SendUDPDataPacket(last, p);
        last = player;
    }
    if (last != nullptr)
        m_myself->SendAllUDPData(last);
}

void COnlineGameRoom::KeepAlive()
{
    if (m_players == nullptr || m_myself == nullptr)
        return;
    if (!AmITheHost())
    {
        m_myself->KeepAlive();
        return;
    }
    // The host keeps up each member's link, whereas a member has just its own to the host.
    for (int i = 0; i < m_players->GetCount(); ++i)
        if (m_players->Get(i) != m_myself)
            m_players->Get(i)->KeepAlive();
}

// m_host and m_myself point to players of this list, so they are cleared with it. Nothing here
// makes a new list, and methods such as SendData() return at once when it is null, so the room is
// finished after this call.
void COnlineGameRoom::dropMembers()
{
    delete m_players;
    m_players = nullptr;
    m_myself = nullptr;
    m_host = nullptr;
    m_roomState = ROOM_OUT;
}

void COnlineGameRoom::HandleConnection()
{
    if (m_players == nullptr)
        return;
    if (AmITheHost())
    {
        for (int i = 0; i < m_players->GetCount(); ++i)
        {
            COnlinePlayer* player = m_players->Get(i);
            if (player != m_myself && player->m_alive && !player->CheckAlive())
                player->m_alive = false;
        }
        // Backwards, so that a removal does not move an index still to be visited.
        for (int i = m_players->GetCount() - 1; i >= 0; --i)
        {
            const COnlinePlayer* player = m_players->Get(i);
            if (player == m_myself || player->m_alive)
                continue;
            // Silent, or its link closed without its leave: its device was
            // lost, and the host's menu says so.
            if (player->m_joined && !player->m_leaving)
                m_peerLost = true;
            m_players->RemovePlayer(i);
        }
    }
    else if (m_myself != nullptr)
    {
        if (m_myself->m_alive && !m_myself->CheckAlive())
            m_myself->m_alive = false;
        if (!m_myself->m_alive)
        {
            // The host's word (its leave, a kick, an answered leave) takes
            // this device out of the room first; a link that closes or
            // falls silent leaves it in.
            if (m_roomState != ROOM_OUT)
                m_peerLost = true;
            dropMembers();
            return;
        }
    }
    // A game needs a second player: with one or none left, host and member alike drop the room.
    if (m_roomState == ROOM_GAME && m_players->GetCount() <= 1)
        dropMembers();
}

// Takes at most one new link per update. The player has no name and counts as unjoined until its
// join request is accepted. It is added through the list, not the room's AddPlayer(), whose limit
// check would turn the link away before answerJoin() could send a reason.
void COnlineGameRoom::AcceptNewConnection()
{
    if (m_myself == nullptr)
        return;
    XSocket* socket = m_myself->Accept();
    if (socket == nullptr)
        return;
    VL_DEBUG_OUT("COnlineGameRoom::AcceptNewConnection()\n");
    COnlinePlayer* player =
        m_players->AddPlayer(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
    if (player == nullptr)
    {
        VL_DEBUG_OUT("NULL == player\n");
        // No player took the socket over, so it is still this function's to delete.
        delete socket;
        return;
    }
    player->SetTcpSocket(socket);
    player->m_linked = true;
    player->m_joined = false;
    player->m_lastReceive = VL_API_GET_TIME();
}

// Returns 0 when no ping could be tried, -1 when the send failed, and otherwise the send time,
// which the text also carries.
int COnlineGameRoom::SendPing(XSocket* pingSocket, XIPAddress* myExternal)
{
    if (m_players == nullptr || m_host == nullptr || pingSocket == nullptr ||
        pingSocket->Select(XSocket::SELECT_WRITE) <= 0)
        return 0;
    const int now = VL_API_GET_TIME();
    char text[128];
    const int length = VL_API_SPRINTF(text, sizeof(text), "%c|%s|%d", 'p', m_host->GetName(), now);
    // Equal external addresses mean that both devices sit behind the same one, so the ping goes to
    // the host's internal address instead.
    const bool inside =
        myExternal != nullptr && sameText(myExternal->getIP(), m_host->GetExternalPingIP());
    const char* ip = inside ? m_host->GetInternalPingIP() : m_host->GetExternalPingIP();
    const int port = inside ? m_host->GetInternalPingPort() : m_host->GetExternalPingPort();
    const int sent = pingSocket->SendTo(text, length, ip, port);
    m_pingSent = sent > 0 ? now : -1;
    return m_pingSent;
}

// --- COnlineGameRoomList ---------------------------------------------------------

COnlineGameRoomList::COnlineGameRoomList(DataPacket* packet)
{
    // The packet holds a count, a number that is not used, all names with their player counts, and
    // then all host texts in the same order. The two loops have to consume exactly that sequence.
    unsigned char count = 0;
    int unused = 0;
    if (packet == nullptr || !packet->getByte(count) || count == 0 || !packet->getInt(unused))
        return;
    // A list announcing more rooms than the client holds keeps the first ten;
    // the others are read past.
    int entries = 0;
    for (int i = 0; i < count; ++i)
    {
        Text name = readText(*packet, COnlineGameRoom::kNameLimit);
        unsigned char players = 0;
        if (name == nullptr || !packet->getByte(players))
        {
            VL_DEBUG_OUT("COnlineGameRoomList: session list cut short\n");
            break;
        }
        // Rooms beyond kMostRooms are counted too, because their texts follow and have to be read.
        // With 12 rooms announced, entries ends at 12 and m_count at 10.
        ++entries;
        if (m_count >= kMostRooms)
            continue;
        auto* room = new COnlineGameRoom();
        room->m_index = m_count;
        room->SetName(name.get());
        room->SetPlayerCount(players);
        m_rooms[m_count++] = room;
    }
    for (int i = 0; i < entries; ++i)
    {
        Text text = readText(*packet, 255);
        if (text == nullptr)
            break;
        if (i >= m_count)
            continue;
        COnlineGameRoom* room = m_rooms[i];
        roomtext::Fields fields;
        // A room whose text does not parse stays listed with its name and player count but gets no
        // host.
        if (!roomtext::Split(text.get(), true, fields))
        {
            VL_DEBUG_OUT("COnlineGameRoomList: session %d has no usable host data\n", i);
            continue;
        }
        if (fields.rest[0] != '\0')
        {
            auto* data = new DefaultDataPacket();
            data->setMessageBody(reinterpret_cast<const unsigned char*>(fields.rest),
                                 static_cast<int>(std::strlen(fields.rest)));
            room->SetData(data);
        }
        room->AddPlayer(room->GetName(), fields.country, nullptr, fields.externalIP,
                        fields.internalIP, fields.tcpPort, fields.udpPort, fields.pingPort);
        // The host is the only player added to a listed room, so it has index 0. m_myself stays
        // null, which makes GetPlayerCount() give the listed number.
        room->SetHost(0);
    }
}

// The rooms belong to the list, so a pointer obtained from Get() must not be used after it is
// gone.
COnlineGameRoomList::~COnlineGameRoomList()
{
    for (int i = 0; i < m_count; ++i)
        delete m_rooms[i];
}

COnlineGameRoom* COnlineGameRoomList::Get(int index) const
{
    return index >= 0 && index < m_count ? m_rooms[index] : nullptr;
}
