// One listener and its connections in a single thread: non-blocking sockets
// polled together, a bounded request buffer and a time-out for every
// connection, one whole response written per request, then the close.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace server
{

class HttpServer
{
public:
    // Turns a request head into the whole response. A request with a
    // "Content-Length" is handed over once its body is in, as the head, an
    // empty line and the body. An empty response keeps the connection open
    // without a byte until its time-out (a server that never answers).
    using Responder = std::function<std::string(const std::string& head)>;

    static constexpr std::size_t kLongestHead = 8192;
    static constexpr std::size_t kLongestBody = 16384;
    static constexpr int kConnectionTimeoutMs = 10000;
    static constexpr std::size_t kMostConnections = 64;

    explicit HttpServer(Responder responder) : responder_(std::move(responder)) {}
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the dotted address and port (0: a free port).
    bool listen(const std::string& address, int port, std::string& error);
    int port() const { return port_; }
    // Serves until `stop` becomes non-zero.
    void run(const volatile std::sig_atomic_t& stop);
    // One poll of the listener and the connections, waiting at most `waitMs`.
    void step(int waitMs);

private:
    struct Connection
    {
        int fd = -1;
        std::string in;
        std::string out;
        std::size_t sent = 0;
        long long since = 0;
        bool replying = false;
        bool holding = false;
    };

    void accept();
    // False when the connection is done and must close.
    bool readFrom(Connection& connection);
    bool writeTo(Connection& connection);

    Responder responder_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
};

// A non-blocking TCP listener on the dotted address and port (0: a free
// one); `bound` is the port it got.
bool openListener(const std::string& address, int port, int& fd, int& bound, std::string& error);
bool setNonBlocking(int fd);
// The value of "Content-Length" in a request head: 0 when there is none,
// -1 when it is no decimal number.
long long contentLength(const std::string& head);
// The monotonic clock in milliseconds.
long long nowMs();

// "ADDR:PORT" split; false when it is not a dotted IPv4 address and a port.
bool parseEndpoint(const std::string& text, std::string& address, int& port);

} // namespace server
