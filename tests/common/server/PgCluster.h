// A throwaway PostgreSQL cluster for the server's tests: made with initdb in
// a temporary folder, run by pg_ctl as an account without privileges (the
// user "nobody" when the tests run as root), on a free loopback port with
// its socket in the folder, and stopped on destruction.
#pragma once

#include "TestSupport.h"

#include <string>

namespace servertest
{

class PgCluster
{
public:
    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // False with the reason when there is no PostgreSQL here or it does not
    // start.
    bool start(std::string& why);
    // A fresh database of the cluster and its URL.
    std::string newDatabase(const std::string& name);
    // The cluster stopped at once (as a crash or a restart stops it), and
    // started again on the same port; false when it did not.
    bool stop();
    bool startAgain();

private:
    testsupport::TempDir folder_;
    std::string bin_;
    std::string startCommand_;
    int port_ = 0;
    bool running_ = false;
};

// The one cluster of this test process, started at its first use; null
// (with the reason) when it cannot be had.
PgCluster* sharedCluster(std::string& why);

} // namespace servertest
