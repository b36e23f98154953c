// The online client's matchmaking and room operations: the link to the
// matchmaking server and its reader, sessions, the peer-to-peer room steps
// and the pings of listed sessions.
#include "Connection.h"
#include "OnlineGameRoom.h"
#include "PortMapper.h"
#include "Varlink.h"
#include "XSocket.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <cstring>

namespace
{

// Longest ping text, and the round trip that the listed pings do not count.
constexpr int kPingTextLimit = 128;
constexpr unsigned kPingAllowanceMs = 30;

bool is(const unsigned char* bytes, char first, char second)
{
    return bytes[0] == static_cast<unsigned char>(first) &&
           bytes[1] == static_cast<unsigned char>(second);
}

// "p|NAME|TIME" with a decimal (signed) time and nothing else.
bool isPingText(const char* bytes, int count, const char* name)
{
    if (name == nullptr || count < 4 || bytes[0] != 'p' || bytes[1] != '|')
        return false;
    const int nameLength = VL_API_STRLEN(name);
    if (count < 2 + nameLength + 2 || std::memcmp(bytes + 2, name, nameLength) != 0 ||
        bytes[2 + nameLength] != '|')
        return false;
    int at = 2 + nameLength + 1;
    if (bytes[at] == '-')
        ++at;
    if (at >= count)
        return false;
    for (; at < count; ++at)
        if (bytes[at] < '0' || bytes[at] > '9')
            return false;
    return true;
}

} // namespace

void Varlink::setLocalIPOverride(const char* ip)
{
    VL_API_FREE(m_localIPOverride);
    m_localIPOverride = ip != nullptr ? VL_API_STRNEW(ip) : nullptr;
}

void Varlink::setGatewayDescriptionURL(const char* url)
{
    VL_API_FREE(m_gatewayURL);
    m_gatewayURL = url != nullptr ? VL_API_STRNEW(url) : nullptr;
}

// --- the link ---------------------------------------------------------------

void Varlink::mpSendEstablishConnection()
{
    if (m_p2pConnectState == 0)
    {
        if (m_linkState != 0)
        {
            m_lastErrorCode = 0;
            m_p2pConnectState = 2;
            return;
        }
        if (m_link != nullptr)
        {
            mpDisconnect();
            delete m_link;
            m_link = nullptr;
        }
        m_lastErrorCode = -1;
        m_link = new Connection(m_mpHost, m_mpPort);
        m_link->setName(m_userName);
        m_p2pConnectState = 1;
        return;
    }
    if (m_p2pConnectState != 1 || m_link == nullptr)
        return;
    if (m_link->connect())
    {
        m_p2pConnectState = 2;
        m_link->setConnectStep(0);
    }
    else if (m_link->getConnectStep() != 1)
    {
        m_p2pConnectState = 3;
        m_lastErrorCode = -2;
        m_link->setConnectStep(0);
    }
}

bool Varlink::linkUp()
{
    if (m_link != nullptr && m_link->isConnected())
        return true;
    m_lastErrorCode = -2;
    mpDisconnect();
    return false;
}

bool Varlink::linkResponse()
{
    m_link->receiveDataLen();
    return mpProcessIncomingMessages();
}

void Varlink::mpHandleEstablishConnection()
{
    if (m_link == nullptr || !m_link->isConnected())
    {
        m_linkState = 0;
        m_sessionState = 0;
        m_lastErrorCode = -2;
        VL_DEBUG_OUT("connection error");
        return;
    }
    if (m_linkState != 0)
    {
        m_lastErrorCode = 0;
        return;
    }
    if (!linkResponse())
        return;
    if (is(m_messageBytes, 's', 's'))
    {
        m_linkState = 1;
        m_lastErrorCode = 0;
    }
    else if (is(m_messageBytes, 's', 'e'))
    {
        m_linkState = 0;
        m_lastErrorCode = -2;
        VL_DEBUG_OUT("connection error");
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

void Varlink::mpSendLogin()
{
    if (m_linkState != 1 || m_link == nullptr)
    {
        m_lastErrorCode = 0;
        return;
    }
    m_lastErrorCode = -1;
    char login[kAccountKeySize + 16];
    VL_API_SPRINTF(login, sizeof(login), "%d-%s", m_gameId, m_accountKey);
    m_link->sendLoginPackage(login);
}

void Varlink::mpHandleLogin()
{
    if (!linkUp())
        return;
    if (m_linkState != 1)
    {
        m_lastErrorCode = 0;
        return;
    }
    if (!linkResponse())
        return;
    if (is(m_messageBytes, 'g', 'r'))
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        if (!m_currentPacket->getByte(kind) || kind != 'i')
        {
            VL_DEBUG_OUT("Error not login response\n");
            m_lastErrorCode = 40;
        }
        else if (!m_currentPacket->getByte(result))
            m_lastErrorCode = 40;
        else if (result == 's')
        {
            m_linkState = 2;
            m_lastErrorCode = 0;
        }
        else
            m_lastErrorCode = 3;
    }
    delete m_currentPacket;
    m_currentPacket = nullptr;
}

void Varlink::mpSendDisconnect()
{
    if (m_link == nullptr || !m_link->isConnected())
    {
        mpDisconnect();
        m_lastErrorCode = 0;
        return;
    }
    m_loginAccepted = false;
    m_lastErrorCode = -1;
    m_link->sendFinishConnectionPackage();
}

void Varlink::mpHandleDisconnect()
{
    if (!linkUp())
        return;
    if (!linkResponse())
        return;
    const bool finished = is(m_messageBytes, 's', 'x');
    delete m_currentPacket;
    m_currentPacket = nullptr;
    if (finished)
        mpDisconnect();
    m_lastErrorCode = 0;
}

void Varlink::mpDisconnect()
{
    if (m_link != nullptr)
        m_link->disconnect();
    delete m_currentPacket;
    m_currentPacket = nullptr;
    VL_API_FREE(m_sessionData);
    m_sessionData = nullptr;
    m_linkState = 0;
    m_sessionState = 0;
}

void Varlink::OnHostLost()
{
    m_linkState = 2;
    m_sessionState = 0;
}

bool Varlink::mpP2PKeepConnectionToGameServer()
{
    if (m_link == nullptr || !m_link->isConnected())
        return false;
    m_link->receiveDataLen();
    m_link->keepConnectionAlive();
    return true;
}

bool Varlink::mpProcessIncomingMessages()
{
    if (m_linkState != 0 && m_link != nullptr)
        m_link->keepConnectionAlive();
    delete m_currentPacket;
    m_currentPacket = m_link != nullptr ? m_link->getNextIncomingPacket() : nullptr;
    if (m_currentPacket == nullptr)
        return false;
    auto drop = [this]()
    {
        delete m_currentPacket;
        m_currentPacket = nullptr;
        return false;
    };
    if (!m_currentPacket->getByte(m_messageBytes[0]))
    {
        VL_DEBUG_OUT("mpProcessIncomingMessages: Msg error");
        return drop();
    }
    m_messageBytes[1] = 0;
    if (m_messageBytes[0] == 'g')
    {
        if (!m_currentPacket->getByte(m_messageBytes[1]))
        {
            VL_DEBUG_OUT("mpProcessIncomingMessages: Game msg error");
            return drop();
        }
        if (m_messageBytes[1] == 'r')
            return true;
        if (m_messageBytes[1] == 'p')
        {
            VL_DEBUG_OUT("GAME_MESSAGE_PUSH\n");
            mpProcessPushMessages();
        }
        return drop();
    }
    if (m_messageBytes[0] == 's')
    {
        if (!m_currentPacket->getByte(m_messageBytes[1]))
        {
            VL_DEBUG_OUT("mpProcessIncomingMessages: Connect msg error");
            return drop();
        }
        if (m_messageBytes[1] == 'e' || m_messageBytes[1] == 's' || m_messageBytes[1] == 'x')
            return true;
    }
    return drop();
}

void Varlink::mpProcessPushMessages()
{
    if (m_sessionState != 4)
    {
        VL_DEBUG_OUT("mpProcessPushMessages: not in session\n");
        return;
    }
    unsigned char notice = 0;
    if (!m_currentPacket->getByte(notice))
        return;
    char* name = nullptr;
    unsigned char length = 0;
    switch (notice)
    {
    case 'k':
        m_sessionState = 0;
        break;
    case 'j':
    {
        unsigned char slot = 0;
        if (!m_currentPacket->getByte(slot))
            VL_DEBUG_OUT("mpProcessPushMessages: Join msg error\n");
        else if (!m_currentPacket->getString(name, length))
            VL_DEBUG_OUT("mpProcessPushMessages: Join msg error 2\n");
        break;
    }
    case 'l':
        if (!m_currentPacket->getString(name, length))
            VL_DEBUG_OUT("mpProcessPushMessages: Leave msg error\n");
        break;
    case 's':
    {
        unsigned char count = 0;
        if (!m_currentPacket->getByte(count))
            VL_DEBUG_OUT("mpProcessPushMessages: Start msg error\n");
        for (int i = 0; i < count; ++i)
        {
            delete[] name;
            name = nullptr;
            if (!m_currentPacket->getString(name, length))
            {
                VL_DEBUG_OUT("mpProcessPushMessages: Start msg error\n");
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    delete[] name;
}

// --- sessions -----------------------------------------------------------------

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

void Varlink::mpP2PSendCreateRoom(const char* name, DataPacket* roomData, DataPacket* playerData,
                                  int minPlayers, int maxPlayers, const char* password)
{
    if (m_linkState != 2 || m_sessionState > 2 || m_link == nullptr)
    {
        m_lastErrorCode = 50;
        return;
    }
    mpP2PClearRoomData();
    auto* room = new COnlineGameRoom();
    room->SetName(name);
    room->SetData(roomData != nullptr ? new DefaultDataPacket(roomData) : nullptr);
    room->m_minMembers = minPlayers;
    room->m_maxMembers = maxPlayers;
    room->SetPassword(password);
    room->AddPlayer(m_userName, m_country, playerData, m_externalAddress->getIP(),
                    m_localAddress->getIP(), m_localAddress->getPort(),
                    m_localAddress->getUdpPort(), m_pingAddress->getPort());
    room->SetHost(0);
    room->SetMyself(0);
    m_currentRoom = room;
    VL_API_FREE(m_sessionData);
    const DataPacket* data = room->GetData();
    if (!mpP2PBuildSessionData(
            &m_sessionData, m_country,
            data != nullptr ? reinterpret_cast<const char*>(data->getMessageBody()) : nullptr,
            data != nullptr ? data->getMessageLen() : 0,
            password != nullptr && password[0] != '\0'))
    {
        mpP2PClearRoomData();
        m_lastErrorCode = 40;
        return;
    }
    m_lastErrorCode = -1;
    m_link->sendCreateSessionPackage(name, m_sessionData);
}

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
    if (is(m_messageBytes, 'g', 'r'))
    {
        unsigned char kind = 0;
        unsigned char result = 0;
        if (!m_currentPacket->getByte(kind) || kind != 'c' || !m_currentPacket->getByte(result))
        {
            VL_DEBUG_OUT("Error, not create response\n");
            m_lastErrorCode = 40;
        }
        else if (result == 's' && m_currentRoom != nullptr)
        {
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
    if (!is(m_messageBytes, 'g', 'r'))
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
    m_roomList = nullptr;
    m_currentRoom = nullptr;
}

void Varlink::mpP2PSendJoinRoom(const char* name, DataPacket* joinData, const char* password)
{
    if (m_p2pConnectState == 0)
    {
        m_lastErrorCode = -1;
        COnlineGameRoom* found = nullptr;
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
        m_currentRoom = found;
        found->SetPassword(password);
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

void Varlink::mpP2PHandleJoinRoom()
{
    if (m_linkState != 2 || m_sessionState > 2)
    {
        m_lastErrorCode = 50;
        return;
    }
    mpP2PHandleRoomData();
}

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
        return;
    }
    if (!mpP2PKeepConnectionToGameServer())
    {
        m_lastErrorCode = -2;
        mpDisconnect();
    }
}

void Varlink::mpP2PSendLeaveRoom()
{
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
        if (m_lastErrorCode != -1)
            mpP2PClearRoomData();
        return;
    }
    if (!linkUp())
        return;
    if (!linkResponse())
        return;
    if (!is(m_messageBytes, 'g', 'r'))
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

void Varlink::mpP2PHandleKickOutPlayer()
{
    m_lastErrorCode =
        m_currentRoom != nullptr && m_currentRoom->m_roomState == COnlineGameRoom::ROOM_IN ? 0 : 50;
}

bool Varlink::mpP2PCanStartGame()
{
    return m_currentRoom != nullptr && m_currentRoom->CanStart();
}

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

void Varlink::mpP2PHandleStartGame()
{
    if (!linkUp())
        return;
    if (m_currentRoom == nullptr || m_currentRoom->m_roomState != COnlineGameRoom::ROOM_IN)
    {
        m_lastErrorCode = 50;
        return;
    }
    m_currentRoom->KeepAlive();
    if (!linkResponse())
        return;
    if (is(m_messageBytes, 'g', 'r'))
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

void Varlink::answerPings()
{
    if (m_pingSocket == nullptr || m_pingSocket->Select(XSocket::SELECT_READ) <= 0 ||
        !m_pingSocket->IsReadyForRW())
        return;
    char text[kPingTextLimit + 1] = {};
    char* ip = nullptr;
    int port = 0;
    const int count = m_pingSocket->RecvFromUnkownIP(text, kPingTextLimit + 1, &ip, &port);
    // Only a ping of this room comes back, with exactly its bytes: anything
    // else would let a forged sender bounce traffic off this device.
    if (count > 0 && count <= kPingTextLimit && isPingText(text, count, m_currentRoom->GetName()))
        m_pingSocket->SendTo(text, count, ip, port);
    VL_API_FREE(ip);
}

void Varlink::mpP2PHandleUpdateRoom()
{
    const bool host = m_currentRoom->AmITheHost();
    if (host)
    {
        answerPings();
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
    if (m_currentRoom->m_roomState == COnlineGameRoom::ROOM_GAME && !host && m_link != nullptr &&
        m_link->isConnected())
        mpSendDisconnect();
}

void Varlink::mpP2PHandleUpdateGame()
{
    if (m_link != nullptr && m_link->isConnected())
    {
        m_link->receiveDataLen();
        if (mpProcessIncomingMessages() && is(m_messageBytes, 's', 'x'))
            mpDisconnect();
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

bool Varlink::mpP2PCheckGameData(char*& sender, DataPacket*& packet)
{
    sender = nullptr;
    packet = nullptr;
    return m_currentRoom != nullptr && m_currentRoom->CheckGameData(sender, packet);
}

void Varlink::mpSendUpdateSession()
{
    if (m_sessionState == 4 && mpP2PIsHost() && m_link != nullptr)
        m_link->sendUpdateSessionPackage(m_currentRoom->GetPlayerCount());
}

// --- pings of listed sessions ---------------------------------------------------

int Varlink::mpP2PRecvPing(char** ip, int* port, char* buffer, int size)
{
    if (m_pingSocket == nullptr || buffer == nullptr || size <= 1 ||
        m_pingSocket->Select(XSocket::SELECT_READ) <= 0 || !m_pingSocket->IsReadyForRW())
        return -1;
    VL_API_MEMSET(buffer, 0, size);
    return m_pingSocket->RecvFromUnkownIP(buffer, size - 1, ip, port);
}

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
        VL_API_PARSE_DATA(buffer, name, sizeof(name), 1, '|');
        for (int i = 0; i < m_roomList->GetCount(); ++i)
        {
            COnlineGameRoom* room = m_roomList->Get(i);
            if (room->GetName() == nullptr || VL_API_STRCMP(room->GetName(), name) != 0)
                continue;
            char expected[kPingTextLimit];
            VL_API_SPRINTF(expected, sizeof(expected), "%c|%s|%d", 'p', room->GetName(),
                           room->m_pingSent);
            if (room->m_pingSent != 0 && room->m_pingSent != -1 &&
                VL_API_STRCMP(expected, buffer) == 0)
            {
                std::uint32_t trip = VL_API_ELAPSED(room->m_pingSent);
                if (trip > kPingAllowanceMs)
                    trip -= kPingAllowanceMs;
                room->m_pingReceived = room->m_pingSent + static_cast<int>(trip);
            }
            break;
        }
    }
    VL_API_FREE(ip);
}

// --- port mapping ---------------------------------------------------------------

void Varlink::mpSendUPnPPortMapping()
{
    m_lastErrorCode = -1;
    PortMapper* mapper = PortMapper::GetInstance();
    char localIP[128] = {};
    if (m_localIPOverride != nullptr)
        VL_API_STRNCPY(localIP, m_localIPOverride, sizeof(localIP) - 1);
    else
        mapper->GetLocalIP(localIP);
    m_localAddress->setIP(localIP);
    m_pingAddress->setIP(localIP);
    auto openPingSocket = [this]()
    {
        delete m_pingSocket;
        m_pingSocket = XSocketFactory::GetXSocket(nullptr, 0, nullptr);
        m_pingSocket->CreateUdpSocket();
        m_pingSocket->Bind(m_pingAddress->getIP(),
                           static_cast<unsigned short>(m_pingAddress->getPort()));
    };
    if (!m_localAddress->IsPrivateAddress())
    {
        // Reachable as it is: no router in between to ask.
        m_externalAddress->setIP(localIP);
        m_externalAddress->setPort(m_localAddress->getPort());
        m_localAddress->setUdpPort(m_localAddress->getPort());
        m_externalAddress->setUdpPort(m_localAddress->getPort());
        m_pingAddress->setUdpPort(m_pingAddress->getPort());
        openPingSocket();
        m_mappingsHeld = false;
        m_lastErrorCode = 0;
        return;
    }
    mapper->SetDescriptionURL(m_gatewayURL);
    mapper->Init(m_gameId, m_userName, m_mappingAttempts);
    if (!mapper->IsGatewayFound())
    {
        m_lastErrorCode = 501;
        return;
    }
    char externalIP[128] = {};
    if (!mapper->GetExternIP(externalIP))
    {
        m_lastErrorCode = 502;
        return;
    }
    m_externalAddress->setIP(externalIP);
    const int tcp = mapper->AddPortMapping(0, localIP, m_localAddress->getPort());
    if (tcp == 0)
    {
        m_lastErrorCode = 503;
        return;
    }
    m_localAddress->setPort(tcp);
    m_externalAddress->setPort(tcp);
    const int udp = mapper->AddPortMapping(1, localIP, m_localAddress->getUdpPort());
    if (udp == 0)
    {
        mapper->RemovePortMapping(0, tcp);
        m_lastErrorCode = 503;
        return;
    }
    m_localAddress->setUdpPort(udp);
    m_externalAddress->setUdpPort(udp);
    const int ping = mapper->AddPortMapping(1, m_pingAddress->getIP(), m_pingAddress->getPort());
    if (ping == 0)
    {
        mapper->RemovePortMapping(0, tcp);
        mapper->RemovePortMapping(1, udp);
        m_lastErrorCode = 503;
        return;
    }
    m_pingAddress->setPort(ping);
    m_pingAddress->setUdpPort(ping);
    openPingSocket();
    m_mappingsHeld = true;
    m_lastErrorCode = 0;
}

void Varlink::removeMappings()
{
    if (m_mappingsHeld)
    {
        PortMapper* mapper = PortMapper::GetInstance();
        mapper->RemovePortMapping(0, m_externalAddress->getPort());
        mapper->RemovePortMapping(1, m_externalAddress->getUdpPort());
        mapper->RemovePortMapping(1, m_pingAddress->getUdpPort());
        m_mappingsHeld = false;
    }
    PortMapper::ForceDestroy();
}
