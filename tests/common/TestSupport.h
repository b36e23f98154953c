// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport
{

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The repository's root and the folder holding the built executables.
std::filesystem::path sourceDir();
std::filesystem::path binDir();

// Runs a shell command; returns its exit status (-1 when it could not run).
int runCommand(const std::string& command);

// Runs the body in a forked child as an account without privileges: as the
// user "nobody" (uid 65534) when the tests run as root, after the folder and
// everything in it is handed to that account; as the current user
// otherwise. Permission checks then hold as they do for a player. Returns
// the body's result (0 for success), or -1 when no such child can run.
int runUnprivileged(const std::filesystem::path& folder, const std::function<int()>& body);

// The whole file as text; empty when it cannot be read.
std::string readTextFile(const std::filesystem::path& path);

// A parameterised case's name for GoogleTest made of the words of `text`:
// letters and digits stay, every other run of characters becomes one '_'.
std::string testName(const std::string& text);

// Whether a program is on PATH.
bool haveProgram(const std::string& name);

} // namespace testsupport
