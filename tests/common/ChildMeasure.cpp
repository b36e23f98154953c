#include "ChildMeasure.h"

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <unistd.h>

namespace testsupport
{

namespace
{

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// The high-water mark of a live process's memory, in KiB; -1 when unread.
long highWaterMarkKiB(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        long kib = -1;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kib) == 1)
            return kib;
    }
    return -1;
}

bool isEvent(int status, int event)
{
    return status >> 8 == (SIGTRAP | (event << 8));
}

// Waits for the traced child to end, reading the high-water mark of each
// process of its tree at its exit stop (its memory is still there; once a
// zombie it is gone). The first stop is the legacy trap of the child's first
// exec, where the tracing options are set; the processes it forks or spawns
// are traced with them from their first stop on. Signals are handed on.
// Any process of ours may be reaped meanwhile: nothing else runs while a
// benchmark measures.
pid_t waitTraced(pid_t child, int& status, rusage& usage, long& peakKiB)
{
    bool optionsSet = false;
    std::set<pid_t> started{child};
    for (;;)
    {
        int got = 0;
        rusage gotUsage{};
        const pid_t process = wait4(-1, &got, __WALL, &gotUsage);
        if (process < 0)
        {
            if (errno == EINTR)
                continue;
            return process;
        }
        if (!WIFSTOPPED(got))
        {
            if (process != child)
                continue;
            status = got;
            usage = gotUsage;
            return child;
        }
        const int signal = WSTOPSIG(got);
        const bool firstStop = started.insert(process).second;
        int handOn = 0;
        if (process == child && !optionsSet && signal == SIGTRAP)
        {
            const long options = PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_TRACEFORK |
                                 PTRACE_O_TRACEVFORK | PTRACE_O_EXITKILL;
            optionsSet = ptrace(PTRACE_SETOPTIONS, child, nullptr, options) == 0;
        }
        else if (got >> 16 != 0)
        {
            // An event: an exec, a fork or spawn, or an exit.
            if (isEvent(got, PTRACE_EVENT_EXIT))
                peakKiB = std::max(peakKiB, highWaterMarkKiB(process));
        }
        else if (!(firstStop && signal == SIGSTOP))
            handOn = signal;
        ptrace(PTRACE_CONT, process, nullptr, handOn);
    }
}

} // namespace

ChildMeasure measureCommand(const std::string& command, ChildPeak peak)
{
    ChildMeasure measure;
    const bool traced = peak == ChildPeak::measured;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return measure;
    if (child == 0)
    {
        // Untraced when refused: the parent then sees no stop and no peak.
        if (traced)
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    long peakKiB = -1;
    const pid_t ended =
        traced ? waitTraced(child, status, usage, peakKiB) : wait4(child, &status, 0, &usage);
    if (ended != child)
        return measure;
    measure.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (peakKiB > 0)
        measure.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return measure;
}

std::string selfExecutable()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    return std::string(path, static_cast<std::size_t>(length));
}

} // namespace testsupport
