/*
 * Keeps a polled TCP link that exchanges length-prefixed messages with a server. A caller steps
 * connect() until it returns true, then polls receiveDataLen() and takes finished packets with
 * getNextIncomingPacket(). The message builders pack a body and hand it to addOutgoingPacket(),
 * which queues it and lets sendData() push the queue out as far as the socket allows. A failed
 * send, a closed peer or a stalled frame ends in disconnect(), which deletes the socket and both
 * queues, so code that runs after a send or a read must check the socket again.
 */
#include "Connection.h"

#include "XSocket.h"
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include <cstring>

namespace
{

constexpr int kLongestBody = 255;

// Both ends are taken by reference and come back null, so the queue can be filled again at once.
// The next pointer is read before the delete because it is asked of the packet itself.
void freeQueue(DataPacket*& first, DataPacket*& last)
{
    while (first != nullptr)
    {
        DataPacket* next = first->getNextPacket();
        delete first;
        first = next;
    }
    last = nullptr;
}

void addText(DataPacket& packet, const char* text)
{
    const int length = text != nullptr ? VL_API_STRLEN(text) : 0;
    // A text longer than a length byte can announce is cut.
    packet.addString(text, static_cast<unsigned char>(length > 255 ? 255 : length));
}

} // namespace

Connection::Connection(const char* host, int port)
    : m_host(host != nullptr ? VL_API_STRNEW(host) : nullptr), m_port(port)
{
    m_socket = XSocketFactory::GetXSocket(m_host, m_port, nullptr);
}

Connection::~Connection()
{
    disconnect();
    VL_API_FREE(m_host);
    VL_API_FREE(m_name);
}

void Connection::setName(const char* name)
{
    VL_API_FREE(m_name);
    m_name = name != nullptr ? VL_API_STRNEW(name) : nullptr;
}

// Step 0 creates the socket and moves to 1 or 3, step 1 polls the connect, and steps 2 (linked)
// and 3 (failed) just return false. True comes only from the call that finds the link up.
bool Connection::connect()
{
    if (m_connectStep == 0)
    {
        m_connectStep =
            m_host != nullptr && m_port > 0 && m_socket != nullptr && m_socket->CreateSocket() ? 1
                                                                                               : 3;
        return false;
    }
    if (m_connectStep != 1)
        return false;
    if (m_socket->ConnectByName(m_host))
    {
        // Set before the greeting goes out, since addOutgoingPacket() deletes packets while
        // m_connected is false.
        m_connected = true;
        sendEstablishConnectionPackage();
        receiveDataLen();
        m_lastSend = VL_API_GET_TIME();
        m_connectStep = 2;
        // The greeting or the first read may have run into disconnect(), which leaves m_socket
        // null.
        if (m_socket != nullptr)
            m_socket->setConnectState(XSocket::CONNECT_IDLE);
        return true;
    }
    if (m_socket->getConnectState() != XSocket::CONNECT_CONNECTING)
    {
        m_connectStep = 3;
        m_socket->setConnectState(XSocket::CONNECT_IDLE);
    }
    return false;
}

// Can be called again with nothing open: the socket is then null and the queues are empty. The
// connect step is left as it is.
void Connection::disconnect()
{
    m_connected = false;
    if (m_socket != nullptr)
    {
        m_socket->CloseSocket();
        delete m_socket;
        m_socket = nullptr;
    }
    freeQueue(m_outFirst, m_outLast);
    freeQueue(m_inFirst, m_inLast);
    VL_API_MEMSET(m_receiveBuffer, 0, kBufferSize);
    VL_API_MEMSET(m_sendBuffer, 0, kBufferSize);
    m_lastSend = 0;
    m_pendingLength = -1;
    m_pendingHave = 0;
}

void Connection::addOutgoingPacket(DataPacket* packet)
{
    if (packet == nullptr)
        return;
    if (!m_connected)
    {
        delete packet;
        return;
    }
    packet->setNextPacket(nullptr);
    if (m_outLast == nullptr)
        m_outFirst = packet;
    else
        m_outLast->setNextPacket(packet);
    m_outLast = packet;
    sendData();
}

// The head packet leaves the queue only after its frame went to the socket or it was found too
// long, so a socket that is not writable keeps the order intact.
void Connection::sendData()
{
    while (m_outFirst != nullptr)
    {
        if (!m_connected || m_socket == nullptr)
        {
            VL_DEBUG_OUT("sendData: PPP not open, disconnect.");
            disconnect();
            return;
        }
        DataPacket* packet = m_outFirst;
        const int length = packet->getMessageLen();
        // One length byte frames the body: a longer one would garble the
        // frames behind it.
        if (length > kLongestBody)
        {
            VL_DEBUG_OUT("sendData: message of %d bytes dropped\n", length);
        }
        else
        {
            m_sendBuffer[0] = static_cast<unsigned char>(length);
            VL_API_MEMCPY(m_sendBuffer + 1, packet->getMessageBody(), length);
            // Not writable yet: the packet waits for the next send.
            if (m_socket->Select(XSocket::SELECT_WRITE) <= 0)
            {
                VL_DEBUG_OUT("sendData: select error.");
                return;
            }
            if (m_socket->Send(reinterpret_cast<const char*>(m_sendBuffer), length + 1) < 0)
            {
                // disconnect() has deleted the whole queue, this packet included, so nothing here
                // may touch it afterwards.
                disconnect();
                return;
            }
            m_lastSend = VL_API_GET_TIME();
        }
        m_outFirst = packet->getNextPacket();
        if (m_outFirst == nullptr)
            m_outLast = nullptr;
        delete packet;
    }
}

void Connection::receiveDataLen()
{
    if (m_socket == nullptr || !m_connected)
        return;
    // An open frame comes first: the next byte on the link belongs to its body, and reading it as
    // a length would lose the framing.
    if (m_pendingLength >= 0)
    {
        receiveData(m_pendingLength);
        return;
    }
    VL_API_MEMSET(m_receiveBuffer, 0, 128);
    if (m_socket->Select(XSocket::SELECT_READ) <= 0 || !m_socket->IsReadyForRW())
        return;
    char length = 0;
    const int count = m_socket->Recv(&length, 1);
    // A result of -1 leaves the link up for a later poll; a count of 0 means the peer has closed,
    // and the link is dropped.
    if (count == -1)
        return;
    if (count != 1)
    {
        disconnect();
        return;
    }
    m_receiveBuffer[0] = static_cast<unsigned char>(length);
    // The cast matters where char is signed: a length byte of 200 would otherwise read as -56.
    m_pendingLength = static_cast<unsigned char>(length);
    m_pendingHave = 0;
    m_pendingSince = VL_API_GET_TIME();
    receiveData(m_pendingLength);
}

// Collects a body over as many polls as it needs. Of a 10-byte body with 4 bytes in, the next read
// asks for 6 and stores them from offset 5, behind the length byte. A length of 0 skips the
// reading and queues an empty packet at once.
void Connection::receiveData(int length)
{
    if (m_socket == nullptr || length < 0 || length > kLongestBody)
        return;
    if (m_pendingHave < length)
    {
        if (m_socket->Select(XSocket::SELECT_READ) > 0 && m_socket->IsReadyForRW())
        {
            const int count =
                m_socket->Recv(reinterpret_cast<char*>(m_receiveBuffer + 1 + m_pendingHave),
                               length - m_pendingHave);
            if (count == 0)
            {
                disconnect();
                return;
            }
            if (count > 0)
                m_pendingHave += count;
        }
        if (m_pendingHave < length)
        {
            // The rest comes with a later poll, unless the peer stalls.
            if (VL_API_ELAPSED(m_pendingSince) > kBodyTimeoutMs)
            {
                VL_DEBUG_OUT("receiveData: frame of %d bytes stuck after %d, disconnect.\n", length,
                             m_pendingHave);
                disconnect();
            }
            return;
        }
    }
    auto* packet = new DefaultDataPacket();
    packet->setMessageBody(m_receiveBuffer + 1, length);
    m_pendingLength = -1;
    m_pendingHave = 0;
    addIncomingPacket(packet);
}

void Connection::addIncomingPacket(DataPacket* packet)
{
    if (packet == nullptr)
        return;
    packet->setNextPacket(nullptr);
    if (m_inLast == nullptr)
        m_inFirst = packet;
    else
        m_inLast->setNextPacket(packet);
    m_inLast = packet;
}

DataPacket* Connection::getNextIncomingPacket()
{
    DataPacket* packet = m_inFirst;
    if (packet == nullptr)
        return nullptr;
    m_inFirst = packet->getNextPacket();
    if (m_inFirst == nullptr)
        m_inLast = nullptr;
    packet->setNextPacket(nullptr);
    return packet;
}

void Connection::keepConnectionAlive()
{
    if (VL_API_ELAPSED(m_lastSend) > kKeepAliveMs)
        sendBytes("ga");
}

// The text ends at its first zero byte, so a message that holds one cannot be sent this way.
void Connection::sendBytes(const char* bytes)
{
    auto* packet = new DefaultDataPacket();
    for (const char* at = bytes; *at != '\0'; ++at)
        packet->addByte(static_cast<unsigned char>(*at));
    packet->packMessage();
    addOutgoingPacket(packet);
}

// Sends two messages, one starting "sw" and one "sr", that carry the same number. m_name goes into
// drawing it, so setName() has to run before connect() to have an effect.
void Connection::sendEstablishConnectionPackage()
{
    const int number = VL_API_GET_RANDOM(m_name);
    VL_DEBUG_OUT("EstablishConnection random = %d\n", number);
    for (const char second : {'w', 'r'})
    {
        auto* packet = new DefaultDataPacket();
        packet->addByte('s');
        packet->addByte(static_cast<unsigned char>(second));
        packet->addInt(number);
        packet->packMessage();
        addOutgoingPacket(packet);
    }
}

void Connection::sendFinishConnectionPackage()
{
    sendBytes("sx");
}

// In the log "abc-123" shows as "abc"; a text without a dash shows nothing, and a longer id is cut
// at 31 characters so that the final zero stays. The full text goes only into the packet.
void Connection::sendLoginPackage(const char* login)
{
    // The text carries the account key: only the game id before it is shown.
    char shown[32] = {};
    if (login != nullptr)
    {
        const char* dash = std::strchr(login, '-');
        const int length = dash != nullptr ? static_cast<int>(dash - login) : 0;
        VL_API_MEMCPY(shown, login, length < 31 ? length : 31);
    }
    VL_DEBUG_OUT("Connection::sendLoginPackage()\nuser=[%s-...]\n", shown);
    auto* packet = new DefaultDataPacket();
    packet->addByte('g');
    packet->addByte('r');
    packet->addByte('i');
    addText(*packet, login);
    packet->packMessage();
    addOutgoingPacket(packet);
}

// Missing or empty data goes out as one space, so the second text never has length 0.
void Connection::sendCreateSessionPackage(const char* name, const char* data)
{
    auto* packet = new DefaultDataPacket();
    packet->addByte('g');
    packet->addByte('r');
    packet->addByte('c');
    addText(*packet, name);
    addText(*packet, data != nullptr && data[0] != '\0' ? data : " ");
    packet->packMessage();
    addOutgoingPacket(packet);
}

void Connection::sendLeaveSessionPackage()
{
    sendBytes("grq");
}

void Connection::sendListSessionsPackage(unsigned char count, int first)
{
    auto* packet = new DefaultDataPacket();
    packet->addByte('g');
    packet->addByte('r');
    packet->addByte('l');
    packet->addByte(count);
    packet->addInt(first);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void Connection::sendStartGamePackage()
{
    sendBytes("grs");
}

void Connection::sendFinishGamePackage()
{
    sendBytes("grf");
}

// The count is cut to one byte, so only 0 to 255 arrive unchanged.
void Connection::sendUpdateSessionPackage(int players)
{
    auto* packet = new DefaultDataPacket();
    packet->addByte('g');
    packet->addByte('r');
    packet->addByte('e');
    packet->addByte(static_cast<unsigned char>(players));
    packet->packMessage();
    addOutgoingPacket(packet);
}
