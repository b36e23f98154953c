/*
 * Gives the online client's tests a peer to talk to and a place to run in. ScriptedPeer answers
 * HTTP connections one after another on a thread of its own, while the test's thread reads the
 * kept requests or swaps the script; one mutex guards the script, the requests and the served
 * count between them. ClientFolders leads the client to a port through a path global, an
 * environment variable and a config file, and the two polling functions drive the client until it
 * settles or time runs out.
 */
#include "OnlineFixtures.h"

#include "NetFixtures.h"
#include "base/ShellGlobals.h"
#include "net/online/Varlink.h"
#include "net/online/XHttp.h"
#include "net/wire/BlobCodec.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace onlinetest
{

// The chunks become the script's single entry, so every connection gets the same ones until
// answerInTurn replaces them.
ScriptedPeer::ScriptedPeer(std::vector<std::string> chunks, int pauseMs, bool hold)
    : script_{std::move(chunks)}, pauseMs_(pauseMs), hold_(hold), lock_(new std::mutex)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    // The port was left at 0 for bind, which lets the system pick a free one; getsockname tells
    // which.
    socklen_t size = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() uses the listener and the mutex at once.
    thread_ = std::thread([this] { serve(); });
}

ScriptedPeer::~ScriptedPeer()
{
    // The thread must be joined before the listener and the mutex it uses go away.
    stop_ = true;
    thread_.join();
    ::close(listener_);
    delete lock_;
}

std::vector<std::string> ScriptedPeer::requests()
{
    std::lock_guard<std::mutex> hold(*lock_);
    return requests_;
}

void ScriptedPeer::answerInTurn(std::vector<std::string> answers)
{
    std::lock_guard<std::mutex> hold(*lock_);
    script_.clear();
    for (std::string& answer : answers)
        script_.push_back({std::move(answer)});
    // Counting starts again with the new script, so the next connection gets its first answer
    // however many were served before.
    served_ = 0;
}

// Waits in steps of 10 ms so that a stop is noticed even when nothing arrives. A hang-up counts as
// readable too; the recv that follows then returns 0 and ends the reading.
static bool waitReadable(int descriptor, const std::atomic<bool>& stop)
{
    while (!stop)
    {
        pollfd entry{descriptor, POLLIN, 0};
        if (::poll(&entry, 1, 10) > 0)
            return true;
    }
    return false;
}

void ScriptedPeer::serve()
{
    while (waitReadable(listener_, stop_))
    {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::string request;
        char chunk[2048];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(connection, stop_))
        {
            const ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
            if (count <= 0)
                break;
            request.append(chunk, static_cast<std::size_t>(count));
        }
        // Copied under the lock, so that the pauses and sends below do not block requests() or
        // answerInTurn().
        std::vector<std::string> chunks;
        {
            std::lock_guard<std::mutex> hold(*lock_);
            requests_.push_back(request);
            // With two answers, served counts of 0, 1 and 2 pick entries 0, 1 and 1. An empty
            // script sends nothing and the connection just closes.
            if (!script_.empty())
                chunks = script_[std::min(served_, script_.size() - 1)];
            ++served_;
        }
        if (hold_)
        {
            while (!stop_)
                nettest::napMs(10);
        }
        for (std::size_t i = 0; i < chunks.size(); ++i)
        {
            if (i > 0 && pauseMs_ > 0)
                nettest::napMs(pauseMs_);
            ::send(connection, chunks[i].data(), chunks[i].size(), MSG_NOSIGNAL);
        }
        ::close(connection);
    }
}

std::string httpReply(const std::string& line, int status)
{
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(line.size()) +
           "\r\nConnection: close\r\n\r\n" + line;
}

ClientFolders::ClientFolders(int port, const std::string& path)
{
    previousSource_ = g_SourcePath;
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/", data_.path().c_str());
    const char* home = std::getenv("TENNIS_DATA_HOME");
    // The flag tells an unset variable from an empty one, and the value is copied because the
    // setenv below may invalidate the pointer.
    hadHome_ = home != nullptr;
    if (hadHome_)
        previousHome_ = home;
    ::setenv("TENNIS_DATA_HOME", (save_.path().string() + "/").c_str(), 1);
    writeConfig("QDX: 1234\nVarlinkURL: http://127.0.0.1:" + std::to_string(port) + path +
                "\nVLPHPVerNo: 3\n");
}

ClientFolders::~ClientFolders()
{
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", previousSource_.c_str());
    if (hadHome_)
        ::setenv("TENNIS_DATA_HOME", previousHome_.c_str(), 1);
    else
        ::unsetenv("TENNIS_DATA_HOME");
}

void ClientFolders::writeConfig(const std::string& text) const
{
    std::ofstream(data("oconf.bar"), std::ios::binary) << text;
}

int pollOutcome(Varlink& client, void (Varlink::*handle)(), int limitMs)
{
    // Counts rounds with a 1 ms sleep each, so the real wait can be somewhat longer than limitMs.
    for (int waited = 0; waited < limitMs; ++waited)
    {
        (client.*handle)();
        const int outcome = client.getLastError();
        if (outcome != -1 && outcome != -100)
            return outcome;
        nettest::napMs(1);
    }
    return client.getLastError();
}

bool pollChannel(XHttp& channel, int limitMs)
{
    for (int waited = 0; waited < limitMs; ++waited)
    {
        channel.UpdateRequest();
        if (!channel.IsInProgress())
            return true;
        nettest::napMs(1);
    }
    return false;
}

std::string recordOf(const std::string& request)
{
    const std::size_t start = request.find("?b=");
    if (start == std::string::npos)
        return {};
    // In "GET /x?b=QUJD&v=3" start is 6 and end is 13, so 13 - 6 - 3 = 4 characters are taken.
    // Without a '&' end is npos, and substr stops at the end of the request.
    const std::size_t end = request.find('&', start);
    std::string record;
    if (!blob::decode(request.substr(start + 3, end - start - 3), record))
        return {};
    return record;
}

} // namespace onlinetest
