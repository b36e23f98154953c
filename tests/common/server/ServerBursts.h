// Bursts against a running reference server, for its tests and its
// benchmark: many registrations at once, each from its own loopback
// address, and a stop signal that lands while passwords are being hashed.
#pragma once

#include "ServerProcess.h"

#include <string>
#include <vector>

namespace servertest
{

struct BurstOutcome
{
    // Names whose registration was acknowledged.
    std::vector<std::string> acknowledged;
    // Answered with the server error ("try later").
    int tryLater = 0;
    // Closed with no answer, or still open when the wait ran out.
    int unanswered = 0;
    // Answered with anything else.
    int other = 0;
    // The longest wait for an answer.
    long long slowestMs = 0;
};

// `count` registrations of `prefix`0, `prefix`1, ... sent at once on
// connections from 127.0.0.10, 127.0.0.11, ...; their answers awaited for
// `waitMs` at most.
BurstOutcome registrationBurst(int port, int count, const std::string& prefix, int waitMs);
// Whether the account exists, asked through the web script; false too when
// no answer came.
bool accountExists(int port, const std::string& name);
// The names of the burst whose account exists without an acknowledgement,
// or was acknowledged and does not exist.
std::vector<std::string> accountsUnlikeAnswers(int port, int count, const std::string& prefix,
                                               const BurstOutcome& outcome);

// `count` log-ins of an unknown name, each one log line, one after another,
// while the server's output is read at one byte a second: how many were
// answered.
int unknownLoginsWithOutputUnread(testsupport::ServerProcess& server, int count);
// The leaderboard read `reads` times: the slowest exchange in
// microseconds, -1 when one went unanswered.
long long slowestBoardRead(int port, int reads);

// Starts a server on `dataDir`, hands its hashing pool `registrations`
// sign-ups and sends SIGTERM `delayMs` later, while they are hashed: how
// long it took the server to end, -1 when it did not end within 5 s or
// not with status 0.
long long stopDuringHashing(const std::string& dataDir, int registrations, int delayMs);

} // namespace servertest
