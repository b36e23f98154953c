#include "ChildMeasure.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace testsupport
{

namespace
{

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

} // namespace

ChildMeasure measureCommand(const std::string& command)
{
    ChildMeasure measure;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return measure;
    if (child == 0)
    {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return measure;
    measure.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measure.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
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
