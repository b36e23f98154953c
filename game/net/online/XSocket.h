// The polled socket of the online client: connects that never block the frame
// loop, reads and writes after a zero-time-out select, and a request machine
// that advances one step per call.
#pragma once

// The source of a request and the sink of its reply.
class XSocketObserver
{
public:
    virtual const char* GetRequestData() = 0;
    virtual int GetRequestLength() = 0;
    // The reply after its last line break (2xx replies only), in the socket's
    // buffer: copy it, the next Start clears it.
    virtual void SetResponseData(char* data, int length) = 0;
    // The time (milliseconds of VL_API_GET_TIME) the request went out.
    virtual void SetSendKeepAliveTime(long time) = 0;

protected:
    ~XSocketObserver() = default;
};

// A name resolved to one IPv4 address.
struct XHostEntry
{
    int length = 0;
    unsigned char address[16] = {};
};

// The socket the online client's requests and links run on. The host name
// is not copied; the observer is not owned.
class XSocket
{
public:
    enum XSocketSelectFlag
    {
        SELECT_READ = 0,
        SELECT_WRITE = 1,
    };

    enum ConnectState
    {
        CONNECT_IDLE = 0,
        CONNECT_CONNECTING = 1,
        CONNECT_CONNECTED = 2,
        CONNECT_FAILED = 3,
    };

    enum RunState
    {
        RUN_IDLE = 0,
        RUN_RESOLVE = 1,
        RUN_CONNECT = 2,
        RUN_SEND = 3,
        RUN_RECEIVE = 4,
        RUN_CUT = 5,
        RUN_DONE = 6,
        RUN_ERROR = 7,
        RUN_CANCELLED = 8,
    };

    static constexpr int kBufferSize = 4096;
    // A request that has not ended this long after its start fails.
    static constexpr int kTransferTimeoutMs = 20000;

    XSocket(char* host, int port, XSocketObserver* observer);
    virtual ~XSocket();
    XSocket(const XSocket&) = delete;
    XSocket& operator=(const XSocket&) = delete;

    // The dotted address of the last interface that is up and not loopback
    // into output (16 bytes at least; left as it was when none is); false only
    // when the interfaces cannot be listed.
    virtual bool GetLocalIP(char* output) = 0;
    // Starts a request to the host afresh; Run then does one step per call
    // until it is done, failed or cancelled.
    virtual void Start();
    virtual void Run();
    virtual void Cancel();
    // Between Start and the end of the request: resolving to cutting.
    virtual bool IsInProgress();
    virtual bool IsErrorOccurred();
    // Null when the name does not resolve; the entry is the platform's (a cache
    // or a slot overwritten by the next call) and is never freed by the caller.
    virtual const XHostEntry* GetHostByName(char* name) = 0;
    virtual bool CreateSocket() = 0;
    virtual int GetLastError() = 0;
    virtual bool SetNonBlocking() = 0;
    // Connects without blocking: false while under way (connect state
    // CONNECTING) or failed (FAILED); true once connected, and from then on the
    // socket blocks again.
    virtual bool Connect() = 0;
    // Connect to a name or a dotted IPv4 address, in the same steps as Connect.
    virtual bool ConnectByName(char* name) = 0;
    virtual bool CloseSocket() = 0;
    // A zero-time-out select: 1 when ready, 0 when not, -1 on error. What it
    // found is what IsReadyForRW answers.
    virtual int Select(XSocketSelectFlag flag) = 0;
    // Send, Recv, SendTo and RecvFrom return the bytes moved or -1.
    virtual int Send(const char* data, int length) = 0;
    virtual int Recv(char* data, int length) = 0;
    virtual bool IsReadyForRW() = 0;
    // A connected socket, new and the caller's, with its peer's address; null
    // when none was waiting or accept failed.
    virtual XSocket* Accept() = 0;
    // 0 when bound (any address when null or not dotted IPv4), else -1.
    virtual int Bind(char* address, unsigned short port) = 0;
    virtual int SendTo(const char* data, int length, const char* ip, int port) = 0;
    virtual int RecvFrom(char* data, int length, const char* ip, int port) = 0;
    // Like RecvFrom, and gives the sender: *ip new (freed with VL_API_FREE).
    virtual int RecvFromUnkownIP(char* data, int length, char** ip, int* port) = 0;
    virtual void Listen(int backlog) = 0;
    virtual bool ConnectTo(char* ip, int port) = 0;
    virtual bool CreateTcpSocket() = 0;
    virtual bool CreateUdpSocket() = 0;
    // The host name's address, in a static buffer; null when it does not resolve.
    virtual char* GetSocketAddr() = 0;
    // The local port the socket is bound to, -1 when it has none.
    virtual int GetSocketPort() = 0;

    void SetSocket(int descriptor) { m_socket = descriptor; }
    void SetAcceptIP(const char* ip);
    void SetAcceptPort(int port) { m_acceptPort = port; }
    void SetSocketType(int type) { m_socketType = type; }

    int getConnectState() const { return m_connectState; }
    void setConnectState(int state) { m_connectState = state; }
    int getRunState() const { return m_runState; }
    int getSocket() const { return m_socket; }
    const char* getAcceptIP() const { return m_acceptIP; }
    int getAcceptPort() const { return m_acceptPort; }
    int getSocketType() const { return m_socketType; }
    // The bytes of the reply so far, in the socket's own buffer.
    int getReceivedCount() const { return m_received; }
    const char* getBuffer() const { return m_buffer; }

protected:
    int m_connectState = CONNECT_IDLE;
    int m_runState = RUN_IDLE;
    int m_socket = -1;
    const XHostEntry* m_host = nullptr;
    int m_port;
    char* m_hostName;
    XSocketObserver* m_observer;
    char m_buffer[kBufferSize] = {};
    int m_received = 0;
    int m_socketType = 1;
    char* m_acceptIP = nullptr;
    int m_acceptPort = 0;
    int m_startTime = 0;

    // The step that hands the reply after the last line break to the
    // observer, and the test whether the reply is whole.
    void cutStep();
    bool replyComplete() const;

private:
    void fail(const char* step);
    void receiveStep();
};

// Makes the socket of the platform the game runs on: a new socket, the
// caller's to delete.
namespace XSocketFactory
{
XSocket* GetXSocket(char* host, int port, XSocketObserver* observer);
}
