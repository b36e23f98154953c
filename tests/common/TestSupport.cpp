/*
 * Gives tests their scratch folders, paths, child processes and small text helpers. Folder
 * locations come from the environment, with the current folder as fallback. Both ways of running a
 * child reduce its wait status to an exit code, or -1 when it did not exit normally.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

TempDir::TempDir()
{
    std::random_device rd;
    for (;;)
    {
        path_ = std::filesystem::temp_directory_path() /
                ("tennis-test-" + std::to_string(rd()) + std::to_string(rd()));
        // False means that the name is taken, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

static std::filesystem::path fromEnv(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

std::filesystem::path sourceDir()
{
    return fromEnv("TENNIS_SOURCE_DIR", ".");
}
std::filesystem::path binDir()
{
    return fromEnv("TENNIS_BIN_DIR", ".");
}

int runCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int runUnprivileged(const std::filesystem::path& folder, const std::function<int()>& body)
{
    constexpr uid_t nobody = 65534;
    constexpr int cannotDrop = 125;
    const bool root = ::getuid() == 0;
    if (root)
    {
        std::error_code ec;
        if (::chown(folder.c_str(), nobody, nobody) != 0)
            return -1;
        // lchown changes a symbolic link itself, not the file it points to, which may lie outside
        // the folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
            if (::lchown(entry.path().c_str(), nobody, nobody) != 0)
                return -1;
    }
    // Unflushed output would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        // Groups and gid go first, since setuid gives up the right to change them. A setuid(0)
        // that succeeds means the privileges were not really dropped.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 ||
                     ::setuid(nobody) != 0 || ::setuid(0) == 0))
            ::_exit(cannotDrop);
        ::_exit(body());
    }
    int status = 0;
    // 125 is reserved for the failed drop, so the body must not return it; an exit status also
    // keeps only the low 8 bits, making 256 look like 0.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == cannotDrop)
        return -1;
    return WEXITSTATUS(status);
}

std::string readTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string testName(const std::string& text)
{
    std::string name;
    for (char c : text)
    {
        // "--mount a/b" becomes "mount_a_b": leading separators add nothing, and trailing ones are
        // trimmed below.
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "_" : name;
}

bool haveProgram(const std::string& name)
{
    return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

} // namespace testsupport
