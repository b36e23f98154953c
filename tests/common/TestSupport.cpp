#include "TestSupport.h"

#include <cstdlib>
#include <random>
#include <sys/wait.h>

namespace testsupport
{

TempDir::TempDir()
{
    std::random_device rd;
    for (;;)
    {
        path_ = std::filesystem::temp_directory_path() /
                ("tennis-test-" + std::to_string(rd()) + std::to_string(rd()));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

static std::filesystem::path fromEnv(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

std::filesystem::path sourceDir() { return fromEnv("TENNIS_SOURCE_DIR", "."); }
std::filesystem::path binDir() { return fromEnv("TENNIS_BIN_DIR", "."); }

int runCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool haveProgram(const std::string& name)
{
    return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

} // namespace testsupport
