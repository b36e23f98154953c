/*
 * Hands a checked web link to an external opener process and follows it without blocking. start()
 * validates the link, spawns the process and keeps its pid; poll() collects the exit status and
 * moves the state from Running to Opened or Failed. An ended process is reaped only in poll(), so
 * polling must go on until the state leaves Running. One hand-over runs at a time, and the single
 * object from linkHandOver() carries its state.
 */
#include "LinkHandOver.h"

#include "SocialLink.h"

#include "os.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

LinkHandOver& linkHandOver()
{
    static LinkHandOver s_handOver;
    return s_handOver;
}

void LinkHandOver::fail(const char* why, const std::string& detail)
{
    m_state = State::Failed;
    m_opener = -1;
    irr::os::Printer::log(why, detail.c_str(), irr::ELL_ERROR);
}

// The opener's own start: no input, its chatter kept out of the game's
// output, the signal handling of a fresh process, and none of the game's
// files or sockets, which a browser it starts would otherwise hold open.
static bool startOpener(const std::string& link, pid_t& opener, int& error)
{
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The file actions run in the order they were added. Closing starts at descriptor 3, so the
    // opener still shares the game's error output.
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    // The attributes copy the set: it is empty for the mask, and SIGPIPE joins it afterwards for
    // the default actions only.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = LinkHandOver::kOpener;
    std::string argument = link;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    // The error number is the return value, not errno, so it is passed out for the log line.
    error = posix_spawnp(&opener, program.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error == 0;
}

bool LinkHandOver::start(const std::string& link)
{
    if (m_state == State::Running)
    {
        irr::os::Printer::log("A link is being opened already", link.c_str(), irr::ELL_WARNING);
        return false;
    }
    // Counted before the link is checked, so a refused link raises the number too.
    ++m_started;
    const std::string checked = checkedWebLink(link);
    if (checked.empty())
    {
        fail("Not a web link to open", link);
        return false;
    }
    pid_t opener = -1;
    int error = 0;
    if (!startOpener(checked, opener, error))
    {
        fail("Cannot start the link opener", std::string(kOpener) + ": " + std::strerror(error));
        return false;
    }
    m_opener = opener;
    m_state = State::Running;
    return true;
}

LinkHandOver::State LinkHandOver::poll()
{
    if (m_state != State::Running)
        return m_state;
    int status = 0;
    pid_t ended = 0;
    do
        ended = waitpid(m_opener, &status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return m_state;
    if (ended < 0)
        fail("The link opener was lost", std::strerror(errno));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("The link opener failed", WIFEXITED(status)
                                           ? "exit status " + std::to_string(WEXITSTATUS(status))
                                           : "ended by a signal");
    else
    {
        m_state = State::Opened;
        // The system may reuse a reaped pid, so it is forgotten here.
        m_opener = -1;
    }
    return m_state;
}
