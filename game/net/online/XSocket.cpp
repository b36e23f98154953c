#include "XSocket.h"

#include "net/wire/VLApi.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

XSocket::XSocket(char* host, int port, XSocketObserver* observer)
    : m_port(port), m_hostName(host), m_observer(observer)
{
}

XSocket::~XSocket()
{
    VL_API_FREE(m_acceptIP);
}

void XSocket::SetAcceptIP(const char* ip)
{
    VL_API_FREE(m_acceptIP);
    m_acceptIP = ip != nullptr ? VL_API_STRNEW(ip) : nullptr;
}

void XSocket::Start()
{
    if (m_socket >= 0)
        CloseSocket();
    m_received = 0;
    VL_API_MEMSET(m_buffer, 0, kBufferSize);
    m_host = nullptr;
    m_connectState = CONNECT_IDLE;
    m_startTime = VL_API_GET_TIME();
    m_runState = RUN_RESOLVE;
}

void XSocket::Cancel()
{
    if (m_runState >= RUN_RESOLVE && m_runState <= RUN_CUT)
    {
        m_runState = RUN_CANCELLED;
        CloseSocket();
    }
}

bool XSocket::IsInProgress()
{
    return m_runState >= RUN_RESOLVE && m_runState <= RUN_CUT;
}

bool XSocket::IsErrorOccurred()
{
    return m_runState == RUN_ERROR;
}

void XSocket::fail(const char* step)
{
    VL_DEBUG_OUT("XSocket::Run() err = %d \n", GetLastError());
    VL_DEBUG_OUT("XSocket::Run() %s failed\n", step);
    CloseSocket();
    m_runState = RUN_ERROR;
}

void XSocket::Run()
{
    // A peer that accepts and then never answers would hold the request
    // forever: past the time-out the transfer fails like a socket error.
    if (IsInProgress() &&
        VL_API_ELAPSED(m_startTime) > static_cast<std::uint32_t>(kTransferTimeoutMs))
    {
        VL_DEBUG_OUT("XSocket::Run() time-out after %d ms\n", kTransferTimeoutMs);
        CloseSocket();
        m_runState = RUN_ERROR;
        m_connectState = CONNECT_IDLE;
        return;
    }
    switch (m_runState)
    {
    case RUN_RESOLVE:
        if (m_host == nullptr)
        {
            m_host = GetHostByName(m_hostName);
            if (m_host == nullptr)
            {
                VL_DEBUG_OUT("XSocket::Run() err = %d \n", GetLastError());
                m_runState = RUN_ERROR;
                return;
            }
        }
        if (CreateSocket())
            m_runState = RUN_CONNECT;
        else
            VL_DEBUG_OUT("XSocket::Run() err = %d \n", GetLastError());
        return;
    case RUN_CONNECT:
        if (Connect())
        {
            m_runState = RUN_SEND;
            m_connectState = CONNECT_IDLE;
        }
        else if (m_connectState != CONNECT_CONNECTING)
        {
            fail("connect");
            m_connectState = CONNECT_IDLE;
        }
        return;
    case RUN_SEND:
    {
        const int length = m_observer != nullptr ? m_observer->GetRequestLength() : 0;
        const char* data = m_observer != nullptr ? m_observer->GetRequestData() : "";
        if (Send(data, length) < 0)
        {
            fail("send");
            return;
        }
        if (m_observer != nullptr)
            m_observer->SetSendKeepAliveTime(VL_API_GET_TIME());
        m_runState = RUN_RECEIVE;
        return;
    }
    case RUN_RECEIVE:
        receiveStep();
        return;
    case RUN_CUT:
        cutStep();
        return;
    default:
        return;
    }
}

// Case-insensitive search inside the first `length` bytes.
static const char* findHeader(const char* text, int length, const char* name)
{
    const int nameLength = static_cast<int>(std::strlen(name));
    for (int i = 0; i + nameLength <= length; ++i)
        if (strncasecmp(text + i, name, static_cast<std::size_t>(nameLength)) == 0)
            return text + i + nameLength;
    return nullptr;
}

// Whether the bytes so far hold the headers and as many body bytes as the
// response's Content-Length names.
bool XSocket::replyComplete() const
{
    const char* headerEnd = nullptr;
    for (int i = 0; i + 4 <= m_received; ++i)
        if (std::memcmp(m_buffer + i, "\r\n\r\n", 4) == 0)
        {
            headerEnd = m_buffer + i + 4;
            break;
        }
    if (headerEnd == nullptr)
        return false;
    const int headerLength = static_cast<int>(headerEnd - m_buffer);
    const char* value = findHeader(m_buffer, headerLength, "\nContent-Length:");
    if (value == nullptr)
        return false;
    long expected = 0;
    bool digits = false;
    while (*value == ' ' || *value == '\t')
        ++value;
    while (*value >= '0' && *value <= '9' && expected < kBufferSize)
    {
        expected = expected * 10 + (*value - '0');
        ++value;
        digits = true;
    }
    return digits && m_received - headerLength >= expected;
}

// A reply may come in several segments: receive until the peer closes, the
// buffer is full or the Content-Length is met, one zero-time-out poll per step.
void XSocket::receiveStep()
{
    if (Select(SELECT_READ) <= 0)
        return;
    const int room = kBufferSize - 1 - m_received;
    const int count = room > 0 ? Recv(m_buffer + m_received, room) : 0;
    if (count < 0)
    {
        fail("receive");
        return;
    }
    m_received += count;
    if (count == 0 || m_received >= kBufferSize - 1 || replyComplete())
        m_runState = RUN_CUT;
}

// A status line of another class than 2xx: an error page is never an answer.
static bool isSuccessStatus(const char* data, int length)
{
    if (length < 12 || std::strncmp(data, "HTTP/1.", 7) != 0)
        return false;
    return data[8] == ' ' && data[9] == '2';
}

void XSocket::cutStep()
{
    CloseSocket();
    // A peer that closes without a byte is a service that went away (a
    // server stopped mid-request), not a reply that could not be read.
    if (m_received == 0)
    {
        VL_DEBUG_OUT("XSocket::Run() closed without a reply\n");
        m_runState = RUN_ERROR;
        return;
    }
    int length = 0;
    while (length < m_received && m_buffer[length] != '\0')
        ++length;
    if (length >= 3 && isSuccessStatus(m_buffer, length))
    {
        int cut = -1;
        for (int i = 0; i <= length - 3; ++i)
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n')
                cut = i;
        if (cut >= 0 && m_observer != nullptr)
            m_observer->SetResponseData(m_buffer + cut + 1, m_received - cut - 1);
    }
    m_runState = RUN_DONE;
}
