/*
 * Sets up a private PostgreSQL server through shell commands and makes databases in it over libpq.
 * start finds the binaries, picks a port, and runs initdb and pg_ctl under the unprivileged
 * account. It keeps the start command, so startAgain brings up the same data on the same port
 * after a stop. running_ follows the commands' exit statuses and lets stop and startAgain return
 * at once when there is nothing to do.
 */
#include "PgCluster.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest
{

namespace
{

// Binding to port 0 makes the kernel pick a free port; the socket is then closed so that the
// server can bind it. Gives 0 when the bind fails.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Debian's server binaries: /usr/lib/postgresql/VERSION/bin.
std::string serverBinaries()
{
    // With an error code a missing folder gives an empty loop instead of an exception.
    std::error_code ec;
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb") &&
            std::filesystem::exists(entry.path() / "bin" / "pg_ctl"))
            found = std::max(found, (entry.path() / "bin").string());
    return found;
}

} // namespace

PgCluster::~PgCluster()
{
    stop();
}

bool PgCluster::stop()
{
    if (!running_)
        return true;
    const std::string data = folder_.file("data");
    // A status other than 0 leaves running_ true, and stop then returns false. Immediate mode
    // skips the shutdown checkpoint, so the next start goes through crash recovery.
    running_ = testsupport::runUnprivileged(folder_.path(),
                                            [&]
                                            {
                                                return testsupport::runCommand(
                                                    bin_ + "/pg_ctl -D '" + data +
                                                    "' -m immediate -w stop >/dev/null 2>&1");
                                            }) != 0;
    return !running_;
}

bool PgCluster::startAgain()
{
    if (running_)
        return true;
    running_ = testsupport::runUnprivileged(
                   folder_.path(), [&] { return testsupport::runCommand(startCommand_); }) == 0;
    return running_;
}

bool PgCluster::start(std::string& why)
{
    bin_ = serverBinaries();
    if (bin_.empty())
    {
        why = "no PostgreSQL server binaries in /usr/lib/postgresql/*/bin";
        return false;
    }
    port_ = freeLoopbackPort();
    const std::string data = folder_.file("data");
    const std::string log = folder_.file("log.txt");
    // Trust authentication lets the user tennis in without a password, as the URLs from
    // newDatabase need. The cd comes first because the account may have no access to the caller's
    // working directory.
    const std::string init = "cd '" + folder_.path().string() + "' && " + bin_ + "/initdb -D '" +
                             data + "' -U tennis -A trust --no-locale -E UTF8 --no-sync >'" + log +
                             "' 2>&1";
    // With -w the command waits up to 30 seconds for the server to be ready, so status 0 means
    // that it takes connections.
    const std::string run = "cd '" + folder_.path().string() + "' && " + bin_ + "/pg_ctl -D '" +
                            data + "' -l '" + log + "' -w -t 30 -o \"-p " + std::to_string(port_) +
                            " -k '" + folder_.path().string() +
                            "' -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null 2>&1";
    startCommand_ = run;
    running_ = testsupport::runUnprivileged(folder_.path(),
                                            [&] {
                                                return testsupport::runCommand(init) == 0 &&
                                                               testsupport::runCommand(run) == 0
                                                           ? 0
                                                           : 1;
                                            }) == 0;
    // The log holds initdb's output as well as the server's, so it serves whichever step failed.
    if (!running_)
        why = "the throwaway cluster did not start: " + testsupport::readTextFile(log);
    return running_;
}

std::string PgCluster::newDatabase(const std::string& given)
{
    // Unquoted names are folded to lower case: the URL names the folded one.
    std::string name = given;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string base = "postgresql://tennis@127.0.0.1:" + std::to_string(port_) + "/";
    // A database cannot be dropped from a connection to itself, so this uses the "postgres" one
    // that initdb makes.
    PGconn* connection = PQconnectdb((base + "postgres").c_str());
    // Keeps the notice about a database that does not exist yet off the tests' output.
    PQclear(PQexec(connection, "SET client_min_messages = warning"));
    // The two statements go separately because neither may run inside a transaction, which a joint
    // PQexec would make. The name is unquoted and must be a plain identifier.
    PQclear(PQexec(connection, ("DROP DATABASE IF EXISTS " + name).c_str()));
    PQclear(PQexec(connection, ("CREATE DATABASE " + name).c_str()));
    PQfinish(connection);
    return base + name;
}

PgCluster* sharedCluster(std::string& why)
{
    static std::string reason;
    // Runs once for the process, and a failure is remembered too: later calls get null and the
    // same reason without another try. The reason is declared first because the initialiser writes
    // to it.
    static std::unique_ptr<PgCluster> cluster = []
    {
        auto made = std::make_unique<PgCluster>();
        return made->start(reason) ? std::move(made) : nullptr;
    }();
    why = reason;
    return cluster.get();
}

} // namespace servertest
