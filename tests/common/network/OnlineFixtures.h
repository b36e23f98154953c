// Helpers of the online client's tests: a scripted web peer on loopback, the
// folders the client reads and writes, and polling of the web channel.
#pragma once

#include "ServerProcess.h"
#include "TestSupport.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Varlink;
class XHttp;

namespace onlinetest
{

// Accepts connections on a free loopback port from its own thread; for each
// it reads the request up to its blank line, keeps it, then writes the
// chunks with a pause between them and closes. With `hold` it answers
// nothing and keeps the connection open until destroyed.
class ScriptedPeer
{
public:
    ScriptedPeer(std::vector<std::string> chunks, int pauseMs = 0, bool hold = false);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }
    // Requests taken so far, in order.
    std::vector<std::string> requests();
    // One whole answer per connection from now on, in order; the last one
    // answers every later connection.
    void answerInTurn(std::vector<std::string> answers);

private:
    void serve();
    int listener_ = -1;
    int port_ = 0;
    std::vector<std::vector<std::string>> script_;
    std::size_t served_ = 0;
    int pauseMs_;
    bool hold_;
    std::atomic<bool> stop_{false};
    std::vector<std::string> requests_;
    std::mutex* lock_;
    std::thread thread_;
};

using testsupport::ServerProcess;

// One HTTP response around the reply line.
std::string httpReply(const std::string& line, int status = 200);

// A writable folder and a data folder for one client, with "oconf.bar"
// pointing its web URL at the port; restores the paths when destroyed.
class ClientFolders
{
public:
    explicit ClientFolders(int port, const std::string& path = "/tennis/web");
    ~ClientFolders();
    ClientFolders(const ClientFolders&) = delete;
    ClientFolders& operator=(const ClientFolders&) = delete;

    std::string data(const std::string& name) const { return data_.file(name); }
    std::string save(const std::string& name) const { return save_.file(name); }
    void writeConfig(const std::string& text) const;

private:
    testsupport::TempDir data_;
    testsupport::TempDir save_;
    std::string previousSource_;
    std::string previousHome_;
    bool hadHome_ = false;
};

// Polls the handle operation (a member of Varlink) until the outcome leaves
// -1 and -100 or the real time runs out; returns the outcome.
int pollOutcome(Varlink& client, void (Varlink::*handle)(), int limitMs = 5000);

// Polls the channel until its transfer ends; false on time-out.
bool pollChannel(XHttp& channel, int limitMs = 5000);

// The record inside a request line "GET ...?b=BLOB&v=..." decoded with the
// shared table; empty when the request has no blob.
std::string recordOf(const std::string& request);

} // namespace onlinetest
