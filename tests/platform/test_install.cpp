// `cmake --install` into a fresh prefix: the game started from there, away
// from its build tree, finds its data; the desktop finds its entry and icons.
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class Install : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new testsupport::TempDir;
        fs::path build = testsupport::binDir().parent_path();
        // Every install writes the build tree's install_manifest.txt: the
        // suite's tests run as parallel processes, so they take turns.
        const std::string lock = (build / "install_manifest.lock").string();
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd != -1)
            ::flock(fd, LOCK_EX);
        status_ = testsupport::runCommand("cmake --install " + build.string() + " --prefix " +
                                          prefix_->path().string() + " >/dev/null");
        if (fd != -1)
            ::close(fd);
    }

    static void TearDownTestSuite()
    {
        delete prefix_;
        prefix_ = nullptr;
    }

    void SetUp() override { ASSERT_EQ(status_, 0) << "cmake --install failed"; }

    static fs::path installed(const std::string& name) { return prefix_->path() / name; }

    static testsupport::TempDir* prefix_;
    static int status_;
};

testsupport::TempDir* Install::prefix_ = nullptr;
int Install::status_ = -1;

} // namespace

TEST_F(Install, PutsTheProgramsTheDataAndTheDesktopFilesInPlace)
{
    for (const char* name :
         {"bin/tennis", "bin/tennis-data", "share/tennis/texture.pak", "share/tennis/strings.pak",
          "share/tennis/icons/tennis-128.png", "share/applications/tennis.desktop"})
        EXPECT_TRUE(fs::is_regular_file(installed(name))) << name;
    for (int size : {16, 32, 48, 64, 128, 256})
    {
        std::string side = std::to_string(size);
        fs::path icon = installed("share/icons/hicolor/" + side + "x" + side + "/apps/tennis.png");
        std::vector<irr::u8> rgba;
        irr::s32 width = 0, height = 0;
        ASSERT_TRUE(testsupport::readRgbaPng(icon.string(), rgba, width, height)) << icon;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
    }
    EXPECT_FALSE(fs::exists(installed("bin/texture.pak"))) << "the data goes to share/tennis";
}

TEST_F(Install, TheInstalledGameFindsItsDataAwayFromTheBuildTree)
{
    EXPECT_EQ(
        testsupport::runCommand("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u TENNIS_DATA_DIR " +
                                installed("bin/tennis").string() + " --frames 3 >/dev/null 2>&1"),
        0);
}

TEST_F(Install, TheDesktopEntryStartsTheInstalledGame)
{
    std::string entry = testsupport::readTextFile(installed("share/applications/tennis.desktop"));
    EXPECT_NE(entry.find("Exec=\"" + installed("bin/tennis").string() + "\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("StartupWMClass=tennis\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=tennis\n"), std::string::npos) << entry;
    if (!testsupport::haveProgram("desktop-file-validate"))
        GTEST_SKIP() << "no desktop-file-validate (desktop-file-utils)";
    testsupport::TempDir folder;
    std::string report = folder.file("report.txt");
    EXPECT_EQ(testsupport::runCommand("desktop-file-validate " +
                                      installed("share/applications/tennis.desktop").string() +
                                      " >" + report + " 2>&1"),
              0);
    EXPECT_EQ(testsupport::readTextFile(report), "");
}
