// The online client's sessions: the peer-to-peer room steps, the game data
// between the room's players and the pings of listed sessions.
#include "Connection.h"
#include "OnlineGameRoom.h"
#include "Varlink.h"
#include "VarlinkReply.h"
#include "XSocket.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <cstring>

namespace
{

// Longest ping text, and the round trip that the listed pings do not count.
constexpr int kPingTextLimit = 128;
constexpr unsigned kPingAllowanceMs = 30;

// "p|NAME|TIME" with a decimal (signed) time and nothing else.
bool isPingText(const char* bytes, int count, const char* name)
{
    // The shortest text that can pass has four bytes, such as "p||5" for an empty name; testing
    // the count first keeps the reads of the first two bytes inside the data.
    if (name == nullptr || count < 4 || bytes[0] != 'p' || bytes[1] != '|')
        return false;
    const int nameLength = VL_API_STRLEN(name);
    // For the name "abc" at least 7 bytes are needed, as in "p|abc|5". The length test stands
    // before the comparison, so neither it nor the read of the second bar goes past the received
    // bytes.
    if (count < 2 + nameLength + 2 || std::memcmp(bytes + 2, name, nameLength) != 0 ||
        bytes[2 + nameLength] != '|')
        return false;
    int at = 2 + nameLength + 1;
    if (bytes[at] == '-')
        ++at;
    // A text that ends right after the minus sign has no digits and is refused here.
    if (at >= count)
        return false;
    for (; at < count; ++at)
        if (bytes[at] < '0' || bytes[at] > '9')
            return false;
    return true;
}

} // namespace

// Joins local address, external address, TCP port, UDP port, ping port, country and password flag,
// each closed by a bar, and puts the room data behind them unchanged. On success the caller owns
// *output and must release it with VL_API_FREE; on refusal *output is null.
bool Varlink::mpP2PBuildSessionData(char** output, const char* country, const char* roomData,
                                    int roomDataLength, bool password)
{
    *output = nullptr;
    char localIP[32];
    char externalIP[32];
    char tcpPort[16];
    char udpPort[16];
    char pingPort[16];
    char countryText[128];
    char flag[8];
    VL_API_SPRINTF(localIP, sizeof(localIP), "%s|", m_localAddress->getIP());
    VL_API_SPRINTF(externalIP, sizeof(externalIP), "%s|", m_externalAddress->getIP());
    VL_API_SPRINTF(tcpPort, sizeof(tcpPort), "%d|", m_externalAddress->getPort());
    VL_API_SPRINTF(udpPort, sizeof(udpPort), "%d|", m_externalAddress->getUdpPort());
    VL_API_SPRINTF(pingPort, sizeof(pingPort), "%d|", m_pingAddress->getUdpPort());
    VL_API_SPRINTF(countryText, sizeof(countryText), "%s|", country);
    VL_API_SPRINTF(flag, sizeof(flag), "%s|", password ? "1" : "0");
    const char* pieces[] = {localIP, externalIP, tcpPort, udpPort, pingPort, countryText, flag};
    int total = 0;
    for (const char* piece : pieces)
        total += VL_API_STRLEN(piece);
    // Missing room data or a negative length counts as no data, so the session text then ends
    // after the flag.
    if (roomData == nullptr || roomDataLength < 0)
        roomDataLength = 0;
    // The text travels behind one length byte and ends at its first zero
    // byte: room data that breaks either would reach the others cut.
    if (total + roomDataLength > 255 ||
        (roomDataLength > 0 && std::memchr(roomData, 0, roomDataLength) != nullptr))
    {
        VL_DEBUG_OUT("mpP2PBuildSessionData(): session data of %d bytes refused\n",
                     total + roomDataLength);
        return false;
    }
    // One byte more than the text for its closing zero: at the limit of 255 this allocates 256.
    char* text = static_cast<char*>(VL_API_MALLOC(total + roomDataLength + 1));
    int at = 0;
    for (const char* piece : pieces)
    {
        const int length = VL_API_STRLEN(piece);
        VL_API_MEMCPY(text + at, piece, length);
        at += length;
    }
    if (roomDataLength > 0)
        VL_API_MEMCPY(text + at, roomData, roomDataLength);
    text[at + roomDataLength] = '\0';
    *output = text;
    return true;
}

// Builds the room locally with this player as its only member and host, then asks the server to
// list it. The reply is read later by mpP2PHandleCreateRoom(), which starts the room. It needs
// link state 2 and a session state of at most 2, otherwise the outcome is 50.
void Varlink::mpP2PSendCreateRoom(const char* name, DataPacket* roomData, DataPacket* playerData,
                                  int minPlayers, int maxPlayers, const char* password)
{
    if (m_linkState != 2 || m_sessionState > 2 || m_link == nullptr)
    {
        m_lastErrorCode = 50;
        return;
    }
    // Must run before the new room is stored: it deletes the previous room and list, and with
    // m_roomList null the new room belongs to this object alone.
    mpP2PClearRoomData();
    auto* room = new COnlineGameRoom();
    room->SetName(name);
    // The room gets a new packet built from roomData, so the caller's own packet is not handed
    // over.
    room->SetData(roomData != nullptr ? new DefaultDataPacket(roomData) : nullptr);
    room->m_minMembers = minPlayers;
    room->m_maxMembers = maxPlayers;
    room->SetPassword(password);
    room->AddPlayer(m_userName, m_country, playerData, m_externalAddress->getIP(),
                    m_localAddress->getIP(), m_localAddress->getPort(),
                    m_localAddress->getUdpPort(), m_pingAddress->getPort());
    // Index 0 is this player, the first one added to the fresh room.
    room->SetHost(0);
    room->SetMyself(0);
    m_currentRoom = room;
    // Frees the text of an earlier session before the builder overwrites the pointer. The builder
    // sets it to null at its start, so a refusal leaves no stale pointer behind.
    VL_API_FREE(m_sessionData);
    const DataPacket* data = room->GetData();
    if (!mpP2PBuildSessionData(
            &m_sessionData, m_country,
            data != nullptr ? reinterpret_cast<const char*>(data->getMessageBody()) : nullptr,
            data != nullptr ? data->getMessageLen() : 0,
            password != nullptr && password[0] != '\0'))
    {
        // Refused session data removes the half-made room again, and nothing is sent to the
        // server.
        mpP2PClearRoomData();
        m_lastErrorCode = 40;
        return;
    }
    // -1 means that the request is still open; the matching handler replaces it with the outcome.
    m_lastErrorCode = -1;
    m_link->sendCreateSessionPackage(name, m_sessionData);
}

// Meant to be called repeatedly until m_lastErrorCode leaves -1. It waits for "gr" followed by the
// bytes 'c' and 's'; another reply code is dropped and the wait goes on.
void Varlink::mpP2PHandleCreateRoom()
{
    if (!linkUp())
        return;
    if (m_linkState != 2 || m_sessionState > 2)
    {
        m_lastErrorCode = 50;
        return;
    }
    if (!linkResponse())
        return;
    if (isReply(m_messageBytes, 'g', 'r'))
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        // The two reads must stay in this order, as each takes the next byte of the packet. A
        // wrong kind or a missing byte gives 40, while a complete answer with a result other than
        // 's' gives 54.
        if (!m_currentPacket->getByte(kind) || kind != 'c' || !m_currentPacket->getByte(result))
        {
            VL_DEBUG_OUT("Error, not create response\n");
            m_lastErrorCode = 40;
        }
        else if (result == 's' && m_currentRoom != nullptr)
        {
            // State 4 lets mpSendUpdateSession() report the player count, and being above 2 it
            // also blocks another create or join request.
            m_sessionState = 4;
            m_currentRoom->StartRoom();
            m_lastErrorCode = 0;
        }
        else
            m_lastErrorCode = 54;
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

// Asks for a part of the session list, beginning at first; a count of 0 is sent as 1.
// mpP2PHandleListRoom() reads the answer.
void Varlink::mpP2PSendListRoom(unsigned char count, unsigned char first, DataPacket*)
{
    if (m_linkState != 2 || m_link == nullptr)
    {
        m_lastErrorCode = 50;
        return;
    }
    m_lastErrorCode = -1;
    m_link->sendListSessionsPackage(count != 0 ? count : 1, first);
}

// Takes the answers to list and quick requests, kinds 'l' and 'u'. Unlike the create handler, it
// ends the request with 40 when the reply is not "gr".
void Varlink::mpP2PHandleListRoom()
{
    if (!linkUp())
        return;
    if (m_linkState != 2)
    {
        m_lastErrorCode = 50;
        return;
    }
    if (!linkResponse())
        return;
    if (!isReply(m_messageBytes, 'g', 'r'))
        m_lastErrorCode = 40;
    else
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        if (!m_currentPacket->getByte(kind) || (kind != 'l' && kind != 'u') ||
            !m_currentPacket->getByte(result))
        {
            VL_DEBUG_OUT("Error, not quick or list response\n");
            m_lastErrorCode = 40;
        }
        else if (result == 's')
        {
            // The old rooms go only after the server has reported success, so a failed request
            // leaves the earlier list in place. The new list must finish reading the packet in its
            // constructor, because the packet is deleted below.
            mpP2PClearRoomData();
            m_roomList = new COnlineGameRoomList(m_currentPacket);
            m_lastErrorCode = 0;
        }
        else
            m_lastErrorCode = 54;
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

// Deletes the list and the current room exactly once each. After a join m_currentRoom points into
// m_roomList, while a hosted room stands alone, so the pointers are compared before anything is
// freed.
void Varlink::mpP2PClearRoomData()
{
    if (m_roomList != nullptr)
    {
        bool listed = false;
        for (int i = 0; i < m_roomList->GetCount(); ++i)
            listed = listed || m_roomList->Get(i) == m_currentRoom;
        // A room of its own (the hosted one) is not the list's to delete.
        if (!listed)
            delete m_currentRoom;
        delete m_roomList;
    }
    else
        delete m_currentRoom;
    // Both pointers are cleared, so a second call does nothing and the checks for a current room
    // hold.
    m_roomList = nullptr;
    m_currentRoom = nullptr;
}

// Works in steps kept in m_p2pConnectState, so the caller repeats the call: 0 finds the room and
// adds this player, 1 tries to connect, 2 means connected and 3 failed. In states 2 and 3 a call
// changes nothing.
void Varlink::mpP2PSendJoinRoom(const char* name, DataPacket* joinData, const char* password)
{
    if (m_p2pConnectState == 0)
    {
        m_lastErrorCode = -1;
        COnlineGameRoom* found = nullptr;
        // Stops at the first room of that name, so with duplicates the earlier entry wins. Without
        // a list the loop does not run and the join fails with -2.
        for (int i = 0; m_roomList != nullptr && i < m_roomList->GetCount() && found == nullptr;
             ++i)
            if (name != nullptr && m_roomList->Get(i)->GetName() != nullptr &&
                VL_API_STRCMP(m_roomList->Get(i)->GetName(), name) == 0)
                found = m_roomList->Get(i);
        if (found == nullptr)
        {
            VL_DEBUG_OUT("Get session index failed!!!!!\n");
            m_lastErrorCode = -2;
            m_p2pConnectState = 3;
            return;
        }
        // The list still owns this room; mpP2PClearRoomData() relies on finding the same pointer
        // there.
        m_currentRoom = found;
        found->SetPassword(password);
        // A room without a host goes straight to state 3, and the player is not added to it.
        m_p2pConnectState =
            found->GetHost() != nullptr &&
                    found->AddPlayer(m_userName, m_country, joinData, m_externalAddress->getIP(),
                                     m_localAddress->getIP(), m_localAddress->getPort(),
                                     m_localAddress->getUdpPort(), m_pingAddress->getPort())
                ? 1
                : 3;
        if (m_p2pConnectState == 3)
            m_lastErrorCode = -2;
        return;
    }
    if (m_p2pConnectState != 1 || m_currentRoom == nullptr)
        return;
    if (m_currentRoom->JoinRoom(m_userName, m_country, joinData, m_externalAddress->getIP(),
                                m_localAddress->getIP(), m_localAddress->getPort(),
                                m_localAddress->getUdpPort(), m_pingAddress->getPort()))
    {
        // The connection stands, but the join is still open: -1 stays until mpP2PHandleJoinRoom()
        // fetches the room's result.
        m_p2pConnectState = 2;
        m_lastErrorCode = -1;
        m_currentRoom->m_connectState = 0;
    }
    else if (m_currentRoom->m_connectState != 1)
    {
        VL_DEBUG_OUT("Connect failed!!!!!\n");
        m_lastErrorCode = -2;
        m_p2pConnectState = 3;
        m_currentRoom->m_connectState = 0;
    }
}

// Second half of a join: once the link and session states allow it, the room's own result decides
// the outcome.
void Varlink::mpP2PHandleJoinRoom()
{
    if (m_linkState != 2 || m_sessionState > 2)
    {
        m_lastErrorCode = 50;
        return;
    }
    mpP2PHandleRoomData();
}

// Lets the room do its work and takes over its result; -1 in m_resultCode means that none has come
// yet. Both a join and a member's leave wait through this method.
void Varlink::mpP2PHandleRoomData()
{
    if (m_currentRoom == nullptr)
    {
        m_lastErrorCode = 40;
        return;
    }
    m_currentRoom->UpdateData();
    if (m_currentRoom->m_resultCode != -1)
    {
        m_lastErrorCode = m_currentRoom->m_resultCode;
        VL_DEBUG_OUT("mpP2PHandleRoomData(): m_lastErrorCode = %d\n", m_lastErrorCode);
        // Returns before the link check, so a result that the room has already given is not
        // replaced by -2.
        return;
    }
    if (!mpP2PKeepConnectionToGameServer())
    {
        m_lastErrorCode = -2;
        mpDisconnect();
    }
}

// A host in a waiting room asks the server to end the session, while a member deals with the room
// directly. mpP2PHandleLeaveRoom() finishes either way.
void Varlink::mpP2PSendLeaveRoom()
{
    // After a match the host's matchmaking link is already closed and the
    // room is past its waiting state: the members hear of the leave from the
    // room itself at once, not from their silence limit.
    if (m_currentRoom != nullptr && m_currentRoom->AmITheHost() &&
        (m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN || m_link == nullptr ||
         !m_link->isConnected()))
        m_currentRoom->HostLeave();
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN)
    {
        m_lastErrorCode = 50;
        return;
    }
    m_lastErrorCode = -1;
    if (m_currentRoom->AmITheHost())
    {
        if (m_link != nullptr)
            m_link->sendLeaveSessionPackage();
    }
    else
        m_currentRoom->LeaveRoom();
}

// A member waits for the room's result, the host for the server's "gr" with 'q' and 's'. In both
// cases the room is deleted here, so the caller must not keep pointers to it.
void Varlink::mpP2PHandleLeaveRoom()
{
    if (m_currentRoom == nullptr)
    {
        m_lastErrorCode = 50;
        return;
    }
    if (!m_currentRoom->AmITheHost())
    {
        mpP2PHandleRoomData();
        // Any outcome ends the member's stay, an error as well as a success; only -1 keeps the
        // room for the next call.
        if (m_lastErrorCode != -1)
            mpP2PClearRoomData();
        return;
    }
    if (!linkUp())
        return;
    if (!linkResponse())
        return;
    if (!isReply(m_messageBytes, 'g', 'r'))
        m_lastErrorCode = 40;
    else
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        if (!m_currentPacket->getByte(kind) || kind != 'q' || !m_currentPacket->getByte(result))
        {
            VL_DEBUG_OUT("Error not leave response\n");
            m_lastErrorCode = 40;
        }
        else if (result == 's')
        {
            m_sessionState = 0;
            m_lastErrorCode = 0;
            // The members must be told before mpP2PClearRoomData() deletes the room that can reach
            // them.
            m_currentRoom->HostLeave();
            mpP2PClearRoomData();
            OnHostLost();
        }
        else
            m_lastErrorCode = 54;
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

void Varlink::mpP2PSendKickOutPlayer(const char* name)
{
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN)
    {
        m_lastErrorCode = 50;
        return;
    }
    m_lastErrorCode = -1;
    if (m_currentRoom->AmITheHost())
        m_currentRoom->KickoutPlayer(name);
}

// Kicking has no reply to wait for, so the outcome depends only on whether the room is still in
// its waiting state.
void Varlink::mpP2PHandleKickOutPlayer()
{
    m_lastErrorCode =
        m_currentRoom != nullptr && m_currentRoom->m_roomState == COnlineGameRoom::ROOM_IN ? 0 : 50;
}

bool Varlink::mpP2PCanStartGame()
{
    return m_currentRoom != nullptr && m_currentRoom->CanStart();
}

// Opens the start sequence with the server; the game itself begins only in mpP2PHandleStartGame(),
// after two replies.
void Varlink::mpP2PSendStartGame()
{
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN)
    {
        m_lastErrorCode = 50;
        return;
    }
    if (m_currentRoom->CanStart() && m_link != nullptr)
    {
        m_link->sendStartGamePackage();
        m_lastErrorCode = -1;
    }
}

// Goes through two replies. Kind 's' confirms the start and is answered with a finish package;
// kind 'f' confirms that one and starts the game in the room. After the first reply
// m_lastErrorCode stays as it is, so the caller keeps polling.
void Varlink::mpP2PHandleStartGame()
{
    if (!linkUp())
        return;
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN)
    {
        m_lastErrorCode = 50;
        return;
    }
    // Runs before the reply is checked, so the room is served on each poll that is still waiting
    // for the server.
    m_currentRoom->KeepAlive();
    if (!linkResponse())
        return;
    if (isReply(m_messageBytes, 'g', 'r'))
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        if (!m_currentPacket->getByte(kind) || (kind != 's' && kind != 'f') ||
            !m_currentPacket->getByte(result))
        {
            VL_DEBUG_OUT("Error not start response\n");
            m_lastErrorCode = 40;
        }
        else if (result != 's')
            m_lastErrorCode = 54;
        else if (kind == 's')
            // The session is withdrawn from the list before the game starts.
            m_link->sendFinishGamePackage();
        else
        {
            m_currentRoom->StartGame();
            // The packet is released before the link is taken down, and the early return avoids
            // the common cleanup below. The outcome 0 is written last, so whatever the disconnect
            // does to the error code does not remain.
            delete m_currentPacket;
            m_currentPacket = nullptr;
            mpSendDisconnect();
            m_lastErrorCode = 0;
            return;
        }
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

void Varlink::mpP2PSendFinishGame()
{
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_GAME)
    {
        m_lastErrorCode = 50;
        return;
    }
    m_lastErrorCode = -1;
    m_currentRoom->FinishGame();
}

// Waits for the room to reach ROOM_FINISHED and then deletes it. Only a member updates the room
// here; until the state is reached the outcome is left alone.
void Varlink::mpP2PHandleFinishGame()
{
    if (m_currentRoom == nullptr)
    {
        m_lastErrorCode = 50;
        return;
    }
    if (!m_currentRoom->AmITheHost())
        m_currentRoom->UpdateData();
    if (m_currentRoom->m_roomState == COnlineGameRoom::ROOM_FINISHED)
    {
        mpP2PClearRoomData();
        m_lastErrorCode = 0;
    }
}

// Chooses the update by room state. The outcome starts at -1 on each call, and a room in some
// other state is left without an update.
void Varlink::mpP2PHandleUpdate()
{
    m_lastErrorCode = -1;
    if (m_currentRoom == nullptr)
    {
        m_lastErrorCode = 40;
        return;
    }
    if (m_currentRoom->m_roomState == COnlineGameRoom::ROOM_IN)
        mpP2PHandleUpdateRoom();
    else if (m_currentRoom->m_roomState == COnlineGameRoom::ROOM_GAME)
        mpP2PHandleUpdateGame();
}

// Reads at most one datagram per call and sends it back if it names this room. It uses
// m_currentRoom unchecked, so the caller must have made sure of a room.
void Varlink::answerPings()
{
    if (m_pingSocket == nullptr || m_pingSocket->Select(XSocket::SELECT_READ) <= 0 ||
        !m_pingSocket->IsReadyForRW())
        return;
    // One byte more than the limit, so that an overlong ping shows itself: a datagram of 200 bytes
    // cannot come out as 128 or fewer and pass the count test below.
    char text[kPingTextLimit + 1] = {};
    char* ip = nullptr;
    int port = 0;
    const int count = m_pingSocket->RecvFromUnkownIP(text, kPingTextLimit + 1, &ip, &port);
    // Only a ping of this room comes back, with exactly its bytes: anything
    // else would let a forged sender bounce traffic off this device.
    if (count > 0 && count <= kPingTextLimit && isPingText(text, count, m_currentRoom->GetName()))
        m_pingSocket->SendTo(text, count, ip, port);
    // The receive call may have set ip, so it is released whether or not the ping was answered;
    // without an address it is still null.
    VL_API_FREE(ip);
}

// Needs a current room. The host also answers pings and reports a changed player count to the
// server; a member only updates the room and leaves the server once the game has begun.
void Varlink::mpP2PHandleUpdateRoom()
{
    const bool host = m_currentRoom->AmITheHost();
    if (host)
    {
        answerPings();
        // Taken before the update to notice a change: going from 2 to 3 players sends 3. One
        // player joining and another leaving in the same update cancel out, and nothing is sent.
        const int before = m_currentRoom->GetPlayerCount();
        m_currentRoom->UpdateData();
        if (m_currentRoom->GetPlayerCount() != before)
            mpSendUpdateSession();
    }
    else
        m_currentRoom->UpdateData();
    if (!mpP2PKeepConnectionToGameServer())
    {
        m_lastErrorCode = -2;
        mpDisconnect();
    }
    // The state is read after the update, which is where a member's room can move on to the game.
    // The host is left out because mpP2PHandleStartGame() closes its link.
    if (m_currentRoom->m_roomState == COnlineGameRoom::ROOM_GAME && !host && m_link != nullptr &&
        m_link->isConnected())
        mpSendDisconnect();
}

// Serves a server link that is still open, closing it on an "sx" message, and then updates the
// room, which goes on with or without that link.
void Varlink::mpP2PHandleUpdateGame()
{
    if (m_link != nullptr && m_link->isConnected())
    {
        m_link->receiveDataLen();
        if (mpProcessIncomingMessages() && isReply(m_messageBytes, 's', 'x'))
            mpDisconnect();
        // Released whatever the message was; when no packet came this deletes null.
        delete m_currentPacket;
        m_currentPacket = nullptr;
    }
    m_currentRoom->UpdateData();
}

bool Varlink::mpP2PIsInRoom()
{
    return m_currentRoom != nullptr && m_currentRoom->m_roomState == COnlineGameRoom::ROOM_IN;
}

bool Varlink::mpP2PIsInGame()
{
    return m_currentRoom != nullptr && m_currentRoom->m_roomState == COnlineGameRoom::ROOM_GAME;
}

bool Varlink::mpP2PIsGameFinished()
{
    return m_currentRoom != nullptr && m_currentRoom->m_roomState == COnlineGameRoom::ROOM_FINISHED;
}

bool Varlink::mpP2PIsHost()
{
    return m_currentRoom != nullptr && m_currentRoom->AmITheHost();
}

bool Varlink::mpP2PPeerLost() const
{
    return m_currentRoom != nullptr && m_currentRoom->m_peerLost;
}

// Upkeep between requests: in a waiting room it runs the whole room update, elsewhere it only
// looks after the server connection.
void Varlink::mpP2PKeepLinks()
{
    if (!mpP2PIsInRoom())
    {
        mpP2PKeepConnectionToGameServer();
        return;
    }
    // A finished request keeps its outcome for the menu; a link that failed
    // meanwhile still says so.
    const int outcome = m_lastErrorCode;
    mpP2PHandleUpdateRoom();
    // With an earlier outcome of 0, an update that leaves -1 behind is put back to 0, while a lost
    // link stays at -2.
    if (m_lastErrorCode != -2)
        m_lastErrorCode = outcome;
}

void Varlink::mpP2PSendGameData(DataPacket* packet, bool reliable)
{
    if (!mpP2PIsInGame())
    {
        m_lastErrorCode = 50;
        return;
    }
    m_currentRoom->SendGameData(packet, reliable);
    m_lastErrorCode = 0;
}

// Both outputs are cleared first, so without a room the caller gets null pointers and false.
bool Varlink::mpP2PCheckGameData(char*& sender, DataPacket*& packet)
{
    sender = nullptr;
    packet = nullptr;
    return m_currentRoom != nullptr && m_currentRoom->CheckGameData(sender, packet);
}

// Sends only for a session that the server has accepted, since state 4 is set by the create reply,
// and only from its host.
void Varlink::mpSendUpdateSession()
{
    if (m_sessionState == 4 && mpP2PIsHost() && m_link != nullptr)
        m_link->sendUpdateSessionPackage(m_currentRoom->GetPlayerCount());
}

// --- pings of listed sessions ---------------------------------------------------

int Varlink::mpP2PRecvPing(char** ip, int* port, char* buffer, int size)
{
    // A size of 1 would hold nothing but the closing zero, so it is refused like a missing buffer.
    // -1 also stands for no datagram waiting.
    if (m_pingSocket == nullptr || buffer == nullptr || size <= 1 ||
        m_pingSocket->Select(XSocket::SELECT_READ) <= 0 || !m_pingSocket->IsReadyForRW())
        return -1;
    // Zero filling and reading one byte less keep the text terminated: a buffer of 128 takes at
    // most 127 bytes.
    VL_API_MEMSET(buffer, 0, size);
    return m_pingSocket->RecvFromUnkownIP(buffer, size - 1, ip, port);
}

// Pings the listed rooms that have no send time yet and then takes in at most one reply, so it has
// to be called repeatedly to collect them.
void Varlink::mpP2PHandlePing()
{
    if (m_roomList == nullptr)
        return;
    for (int i = 0; i < m_roomList->GetCount(); ++i)
        if (m_roomList->Get(i)->m_pingSent == 0)
            m_roomList->Get(i)->SendPing(m_pingSocket, m_externalAddress);
    char buffer[kPingTextLimit];
    char* ip = nullptr;
    int port = 0;
    const int count = mpP2PRecvPing(&ip, &port, buffer, sizeof(buffer));
    if (count > 0)
    {
        char name[COnlineGameRoom::kNameLimit + 1];
        // Field 1 of "p|NAME|TIME" is the room name; field 0 is the leading p.
        VL_API_PARSE_DATA(buffer, name, sizeof(name), 1, '|');
        for (int i = 0; i < m_roomList->GetCount(); ++i)
        {
            COnlineGameRoom* room = m_roomList->Get(i);
            if (room->GetName() == nullptr || VL_API_STRCMP(room->GetName(), name) != 0)
                continue;
            char expected[kPingTextLimit];
            // Rebuilds the text from the stored send time and compares all of it, so a reply
            // carrying another time does not count. A send time of 0 or -1 is not accepted as a
            // sent ping.
            VL_API_SPRINTF(expected, sizeof(expected), "%c|%s|%d", 'p', room->GetName(),
                           room->m_pingSent);
            if (room->m_pingSent != 0 && room->m_pingSent != -1 &&
                VL_API_STRCMP(expected, buffer) == 0)
            {
                std::uint32_t trip = VL_API_ELAPSED(room->m_pingSent);
                // A trip of 80 ms is stored as 50, while 30 or less stays whole, so the unsigned
                // subtraction cannot wrap. Receive time minus send time then gives the corrected
                // trip.
                if (trip > kPingAllowanceMs)
                    trip -= kPingAllowanceMs;
                room->m_pingReceived = room->m_pingSent + static_cast<int>(trip);
            }
            break;
        }
    }
    VL_API_FREE(ip);
}
