#include "HashHelper.h"

#include "AccountStore.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server
{

namespace
{

// A request: its kind, the stored hash's length (4 bytes), the stored hash,
// the password. A reply: the verdict, then the hash made. Both far below
// this; a longer one is no request of ours.
constexpr std::size_t kLongestMessage = 4096;
constexpr char kHash = 'h';
constexpr char kCheck = 'c';

void wipe(std::string& text)
{
    std::fill(text.begin(), text.end(), '\0');
}

// The helper's answer to one request; false for a request of no known form.
bool answer(const char* request, std::size_t size, std::string& reply)
{
    std::uint32_t storedSize = 0;
    if (size < 5 || (request[0] != kHash && request[0] != kCheck))
        return false;
    std::memcpy(&storedSize, request + 1, sizeof(storedSize));
    if (storedSize > size - 5)
        return false;
    const std::string stored(request + 5, storedSize);
    std::string password(request + 5 + storedSize, size - 5 - storedSize);
    std::string made;
    PasswordHasher::Verdict verdict = PasswordHasher::Verdict::kMatches;
    if (request[0] == kHash)
        made = AccountStore::hashPassword(password);
    else
        verdict = HashHelper::checkHere(stored, password, made);
    wipe(password);
    reply.assign(1, static_cast<char>(verdict));
    reply += made;
    return true;
}

// The helper's life: requests answered one after another until the server
// closes its end (or dies: the helper is killed with it).
[[noreturn]] void serve(int fd)
{
    char request[kLongestMessage];
    std::string reply;
    while (true)
    {
        const ssize_t size = ::recv(fd, request, sizeof(request), 0);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            ::_exit(0);
        const bool known = answer(request, static_cast<std::size_t>(size), reply);
        std::memset(request, 0, sizeof(request));
        if (!known || ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
            ::_exit(1);
    }
}

} // namespace

PasswordHasher::Verdict HashHelper::checkHere(const std::string& stored,
                                              const std::string& password, std::string& upgraded)
{
    if (!AccountStore::verifyPassword(stored, password))
        return PasswordHasher::Verdict::kWrong;
    if (AccountStore::needsRehash(stored))
        upgraded = AccountStore::hashPassword(password);
    return PasswordHasher::Verdict::kMatches;
}

HashHelper::~HashHelper()
{
    stop();
}

void HashHelper::stop()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool HashHelper::start()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0)
    {
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    if (pid_ == 0)
    {
        // Nothing of the server's stays open here (its listeners, its
        // store, its output): only the socket, as descriptor 3.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd)
            ::dup2(null, fd);
        ::dup2(pair[1], 3);
        ::close_range(4, ~0U, 0);
        serve(3);
    }
    ::close(pair[1]);
    fd_ = pair[0];
    return true;
}

bool HashHelper::exchange(std::string& message)
{
    if (fd_ < 0 && !start())
        return false;
    const bool sent = ::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(message.size());
    wipe(message);
    char reply[kLongestMessage];
    ssize_t size = -1;
    if (sent)
        do
            size = ::recv(fd_, reply, sizeof(reply), 0);
        while (size < 0 && errno == EINTR);
    if (size < 1)
    {
        // Gone (killed, out of memory): the next piece of work starts
        // another.
        stop();
        return false;
    }
    message.assign(reply, static_cast<std::size_t>(size));
    return true;
}

bool HashHelper::hash(const std::string& password, std::string& hash)
{
    if (password.size() + 5 > kLongestMessage)
        return false;
    std::string message(5, '\0');
    message[0] = kHash;
    message += password;
    if (!exchange(message))
        return false;
    hash = message.substr(1);
    return true;
}

bool HashHelper::check(const std::string& stored, const std::string& password,
                       PasswordHasher::Verdict& verdict, std::string& upgraded)
{
    if (stored.size() + password.size() + 5 > kLongestMessage)
        return false;
    std::string message(1, kCheck);
    const auto storedSize = static_cast<std::uint32_t>(stored.size());
    message.append(reinterpret_cast<const char*>(&storedSize), sizeof(storedSize));
    message += stored;
    message += password;
    if (!exchange(message))
        return false;
    const auto value = static_cast<unsigned char>(message[0]);
    if (value > static_cast<unsigned char>(PasswordHasher::Verdict::kUnchecked))
        return false;
    verdict = static_cast<PasswordHasher::Verdict>(value);
    upgraded = message.substr(1);
    return true;
}

} // namespace server
