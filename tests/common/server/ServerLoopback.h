// The loopback sockets that talk to the reference server from any 127.x
// address, for the server's tests.
#pragma once

#include "ServerProcess.h"

#include <string>

namespace servertest
{

using testsupport::ServerProcess;

// A TCP connection from the loopback address `local` (port chosen by the
// system) to 127.0.0.1:port, connected within a second; -1 on failure.
// Non-blocking once connected.
int connectFrom(const char* local, int port);
// Sends everything within `timeoutMs`; false when the peer is gone.
bool sendAll(int fd, const std::string& bytes, int timeoutMs = 1000);
// Reads until `wanted` bytes came, the peer closed or `timeoutMs` passed.
std::string receive(int fd, std::size_t wanted, int timeoutMs);
// Whether the peer closes the connection (or resets it) within `timeoutMs`;
// what it sent meanwhile is dropped.
bool closedWithin(int fd, int timeoutMs);

// One matchmaking frame: its length byte and body.
std::string frame(const std::string& body);
std::string number(int value);
// The establish handshake frames of a link.
std::string establish();
// A matchmaking text: its length byte and bytes.
std::string text(const std::string& value);

// The web script's request for a record "f|...|", and the reply line of a
// response.
std::string webRequest(const std::string& record);
std::string replyLine(const std::string& response);
// Registers `name` (password "pw") and logs it in on the server's web
// script: the account key, empty on failure.
std::string accountKey(ServerProcess& server, const std::string& name);

// An HTTP request's whole exchange on a fresh connection from `local`: the
// response, empty when none came within `timeoutMs` (by default a deadline
// only a fault reaches: a sign-up hashes for seconds on a busy machine).
std::string httpExchange(const char* local, int port, const std::string& request,
                         int timeoutMs = 60000);

} // namespace servertest
