// The online client's link to the matchmaking server: connecting, logging
// in and out, and the reader of its messages. The rooms are in
// VarlinkRooms.cpp, the port mappings in VarlinkPortMapping.cpp.
#include "Connection.h"
#include "Varlink.h"
#include "VarlinkReply.h"
#include "net/wire/DataPacket.h"
#include "net/wire/VLApi.h"

// Keeps its own copy and frees the former one; null removes the override.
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

// Advances m_p2pConnectState by one step per call: 0 prepares a link and goes to 1, 1 tries to
// connect until it reaches 2 or 3. In states 2 and 3 a call does nothing, so the caller must set
// the state back to 0 to start again.
void Varlink::mpSendEstablishConnection()
{
    if (m_p2pConnectState == 0)
    {
        // A link the server closed leaves its logged-in state behind: taken
        // for a live one, the log-in that follows finds no link and the
        // player is told the service cannot be reached.
        if (m_linkState != 0 && (m_link == nullptr || !m_link->isConnected()))
            mpDisconnect();
        // Still above 0 after the test before it, the state belongs to a live link, which is
        // reused without connecting again.
        if (m_linkState != 0)
        {
            m_lastErrorCode = 0;
            m_p2pConnectState = 2;
            return;
        }
        // A Connection left from an earlier attempt is discarded, so that the new one takes the
        // current host, port and user name.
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
    // The outcome is set here because mpDisconnect resets the link and session states but leaves
    // the outcome alone.
    m_lastErrorCode = -2;
    mpDisconnect();
    return false;
}

// Needs a link, so callers check for one first. After true, m_currentPacket holds the reply, read
// past its two message bytes, and the caller deletes it when done.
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
    // The server's greeting decides: 's','s' raises the link state to 1, ready for the log-in, and
    // 's','e' refuses. Another reply is dropped and the outcome stays as it was, so polling goes
    // on.
    if (isReply(m_messageBytes, 's', 's'))
    {
        m_linkState = 1;
        m_lastErrorCode = 0;
    }
    else if (isReply(m_messageBytes, 's', 'e'))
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
    // Only link state 1 has a log-in to send. In state 2 the player is already logged in, and
    // outcome 0 lets the caller go on at once.
    if (m_linkState != 1 || m_link == nullptr)
    {
        m_lastErrorCode = 0;
        return;
    }
    m_lastErrorCode = -1;
    // Room for the longest text: 11 characters of number, the dash, 127 of key and the terminator
    // make 140 of the 144 bytes. Game id 12 with key "ab" gives "12-ab".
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
    if (isReply(m_messageBytes, 'g', 'r'))
    {
        // After 'g','r' come a kind byte, 'i' for the log-in, and a result byte. 's' raises the
        // link state to 2, another result gives outcome 3, and a short or foreign reply gives 40.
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
    // With no live link there is nobody to say goodbye to: the local state is cleared and the
    // request is done at once.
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
    const bool finished = isReply(m_messageBytes, 's', 'x');
    delete m_currentPacket;
    m_currentPacket = nullptr;
    if (finished)
        mpDisconnect();
    m_lastErrorCode = 0;
}

// Closes the link but keeps the Connection object, which mpSendEstablishConnection or the
// destructor deletes. The outcome and m_p2pConnectState are left to the caller.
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
    // Asked again, since the link may have been found closed during the two calls above.
    return m_link->isConnected();
}

// Takes at most one packet per call and replaces the one held before, so a caller must finish with
// a reply before polling again. Kept are 'g','r' and 's' followed by 'e', 's' or 'x'; everything
// else is deleted here.
bool Varlink::mpProcessIncomingMessages()
{
    if (m_linkState != 0 && m_link != nullptr)
        m_link->keepConnectionAlive();
    delete m_currentPacket;
    m_currentPacket = m_link != nullptr ? m_link->getNextIncomingPacket() : nullptr;
    if (m_currentPacket == nullptr)
        return false;
    // Returns false so that each rejecting branch can delete the packet and leave in one
    // statement.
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
    // Cleared so that a message of another kind is not paired with the second byte of an earlier
    // one.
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

// Reads the notice from the current packet, which mpProcessIncomingMessages deletes afterwards.
// Only 'k' changes state, ending the session; the fields of 'j', 'l' and 's' are read just to log
// a malformed notice.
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
            // Each getString hands over a new name, so the previous one is freed first; the last
            // is freed after the switch.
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
