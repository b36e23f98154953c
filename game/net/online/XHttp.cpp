/*
 * Builds a GET request in a fixed buffer and lets a polled socket carry it. sendByGet only fills
 * the buffer and arms the socket; repeated UpdateRequest calls then move the transfer on, and the
 * socket reads the request back through the observer methods. A 2xx reply arrives through
 * SetResponseData, which copies it and makes it the response.
 */
#include "XHttp.h"

#include "net/wire/VLApi.h"

#include <cstring>

XHttp::XHttp(char* host, char* scriptVersion, char* path)
    : m_host(host), m_scriptVersion(scriptVersion), m_path(path)
{
    if (host != nullptr)
    {
        // Cutting at the colon needs a private copy, since m_host must keep its port for the Host
        // header: "host:8080" connects to "host" on 8080.
        m_connectHost = VL_API_STRNEW(host);
        char* colon = std::strchr(m_connectHost, ':');
        if (colon != nullptr)
        {
            *colon = '\0';
            const int port = VL_API_ATOI(colon + 1);
            m_connectPort = port > 0 && port <= 65535 ? port : 80;
        }
    }
    m_socket = XSocketFactory::GetXSocket(m_connectHost, m_connectPort, this);
}

XHttp::~XHttp()
{
    Cancel();
    // The socket holds m_connectHost without copying it, so it goes first.
    delete m_socket;
    VL_API_FREE(m_connectHost);
}

bool XHttp::sendByGet(const char* url, const char* query)
{
    VL_DEBUG_OUT("XHttp::sendByGet()\n");
    if (url == nullptr || query == nullptr)
    {
        VL_DEBUG_OUT("XHttp::sendByGet() invalid parameters\n");
        return false;
    }
    VL_API_MEMSET(m_request, 0, kRequestSize);
    VL_API_MEMSET(m_responseBuffer, 0, XSocket::kBufferSize);
    const char* host = m_host != nullptr ? m_host : "";
    const int length =
        VL_API_SPRINTF(m_request, kRequestSize, "GET %s?%s&v=%s HTTP/1.1\r\nHost: %s\r\n\r\n", url,
                       query, m_scriptVersion != nullptr ? m_scriptVersion : "", host);
    // A cut request would reach the server as a different one.
    const int expected = VL_API_STRLEN(url) + VL_API_STRLEN(query) +
                         VL_API_STRLEN(m_scriptVersion != nullptr ? m_scriptVersion : "") +
                         VL_API_STRLEN(host) + 29;
    // The 29 counts the format's fixed characters: 4 + 1 + 3 + 9 + 2 + 6 + 4.
    if (length != expected)
    {
        VL_DEBUG_OUT("XHttp::sendByGet() request too long\n");
        VL_API_MEMSET(m_request, 0, kRequestSize);
        // A transfer still under way would otherwise send the buffer just cleared.
        m_socket->Cancel();
        m_response = nullptr;
        return false;
    }
    m_socket->Start();
    m_response = nullptr;
    return true;
}

void XHttp::UpdateRequest()
{
    m_socket->Run();
}

bool XHttp::IsInProgress()
{
    return m_socket->IsInProgress();
}

bool XHttp::IsErrorOccurred()
{
    return m_socket->IsErrorOccurred();
}

void XHttp::Cancel()
{
    m_socket->Cancel();
}

int XHttp::GetRequestLength()
{
    return VL_API_STRLEN(m_request);
}

void XHttp::SetResponseData(char* data, int length)
{
    VL_API_MEMSET(m_responseBuffer, 0, XSocket::kBufferSize);
    // Keeps the last byte zero, so the copy stays terminated.
    if (length > XSocket::kBufferSize - 1)
        length = XSocket::kBufferSize - 1;
    if (data != nullptr && length > 0)
        VL_API_MEMCPY(m_responseBuffer, data, length);
    m_response = m_responseBuffer;
}
