// A process of its own that makes and checks password hashes for one
// worker of the hashing pool. Each Argon2id hash maps, fills and unmaps
// 64 MiB: done by threads of the server, that traffic on the one address
// space stalls the loop's thread for tens to hundreds of milliseconds (its
// own allocations and page faults wait on the same memory map lock), which
// delays answers and the stop alike. In a helper process it stalls nobody.
// The helper holds no descriptor of the server's but its socket, and dies
// with the server.
#pragma once

#include "PasswordHasher.h"

#include <string>
#include <sys/types.h>

namespace server
{

class HashHelper
{
public:
    HashHelper() = default;
    // Closes the socket and reaps the helper (which ends once its work in
    // hand is done).
    ~HashHelper();
    HashHelper(const HashHelper&) = delete;
    HashHelper& operator=(const HashHelper&) = delete;

    // Starts the process; false when it cannot (the work is then done on
    // the calling thread).
    bool start();
    bool running() const { return fd_ >= 0; }
    // The work, done by the helper and waited for; false when the helper
    // has gone (it is started again for the next piece of work).
    bool hash(const std::string& password, std::string& hash);
    bool check(const std::string& stored, const std::string& password,
               PasswordHasher::Verdict& verdict, std::string& upgraded);

    // The comparison, and the stronger hash when the stored one is of an
    // older kind: what a check is, wherever it runs.
    static PasswordHasher::Verdict checkHere(const std::string& stored, const std::string& password,
                                             std::string& upgraded);

private:
    bool exchange(std::string& message);
    void stop();

    pid_t pid_ = -1;
    int fd_ = -1;
};

} // namespace server
