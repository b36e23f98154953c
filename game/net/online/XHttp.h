// The online client's web channel: one GET request at a time over the polled
// socket, the reply's last line kept as the response.
#pragma once

#include "XSocket.h"

// The host, version and path texts are the caller's and must outlive the
// channel.
class XHttp : public XSocketObserver
{
public:
    static constexpr int kRequestSize = 1024;

    // The host may carry a port ("host:port"); the connection goes there, to
    // port 80 when none is named.
    XHttp(char* host, char* scriptVersion, char* path);
    virtual ~XHttp();
    XHttp(const XHttp&) = delete;
    XHttp& operator=(const XHttp&) = delete;

    // Starts the request for the URL and query; false when it was not sent
    // (a missing argument or a request longer than its buffer).
    bool sendByGet(const char* url, const char* query);
    // One step of the request; call each frame while IsInProgress.
    void UpdateRequest();
    bool IsInProgress();
    bool IsErrorOccurred();
    void Cancel();
    // The reply's last line once it came (the channel's copy, at most
    // kBufferSize - 1 bytes); null before, and after a failed or non-2xx reply.
    const char* GetResponse() const { return m_response; }

    const char* GetRequestData() override { return m_request; }
    int GetRequestLength() override;
    void SetResponseData(char* data, int length) override;
    void SetSendKeepAliveTime(long time) override { m_keepAliveTime = time; }

    XSocket* getSocket() const { return m_socket; }
    int getPort() const { return m_connectPort; }
    const char* getPath() const { return m_path; }
    long getKeepAliveTime() const { return m_keepAliveTime; }

private:
    XSocket* m_socket = nullptr;
    char m_request[kRequestSize] = {};
    char m_responseBuffer[XSocket::kBufferSize] = {};
    char* m_response = nullptr;
    char* m_host;
    char* m_scriptVersion;
    char* m_path;
    long m_keepAliveTime = 0;
    char* m_connectHost = nullptr;
    int m_connectPort = 80;
};
