// The opener of the writable folder's files: only a regular file opens, and
// nothing else under its name is waited on or followed.
#include "TestSupport.h"
#include "base/RegularFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Each entry in the folder stands for one kind of name, and the table gives the errno expected
// when that name is opened.
TEST(RegularFile, OnlyARegularFileOpens)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("save")) << "save";
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The link targets are relative, so they resolve inside the temporary folder. This one leads
    // to a regular file and must still fail with EINVAL, since the link itself is what gets
    // judged.
    fs::create_symlink("save", dir.file("link to save"));
    fs::create_symlink("fifo", dir.file("link to fifo"));
    // Making a device node can fail for lack of privilege, so a failure here drops only that case
    // instead of failing the test.
    const bool device = ::mknod(dir.file("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const struct
    {
        const char* name;
        int error; // 0 when it opens
    } cases[] = {
        {"save", 0},        {"missing", ENOENT},      {"folder", EINVAL},
        {"fifo", EINVAL},   {"link to save", EINVAL}, {"link to fifo", EINVAL},
        {"device", EINVAL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "device" && !device)
        {
            std::printf("[  SKIPPED ] cannot make a device node here\n");
            continue;
        }
        // Cleared so that the value compared below cannot be left over from an earlier call.
        errno = 0;
        // An opener that waited for a writer would hang here on the fifo.
        std::FILE* file = openRegularStream(dir.file(c.name).c_str());
        EXPECT_EQ(file != nullptr, c.error == 0);
        if (file == nullptr)
        {
            EXPECT_EQ(errno, c.error);
            continue;
        }
        // Eight zeroed bytes with four read leave a terminator for the string comparison.
        char text[8] = {};
        EXPECT_EQ(std::fread(text, 1, sizeof(text), file), 4u);
        EXPECT_STREQ(text, "save");
        std::fclose(file);
    }
    EXPECT_EQ(openFailureReason(EINVAL), "not a regular file");
}

} // namespace
