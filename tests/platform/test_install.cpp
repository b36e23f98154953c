// `cmake --install` into a fresh prefix: the programs and the whole bundle are
// there, byte for byte as the build laid them out; the game started from
// there, away from its build tree, finds every file it asks for; the desktop
// finds its entry and icons.
#include "PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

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

// The programs the build puts beside its bundle, which go to bin/ instead.
const std::set<std::string> kPrograms = {"tennis", "tennis-data", "tennis-server"};

// Every regular file under the folder by its path inside it, leaving out the
// build's stamps and, at the top, the programs.
std::set<std::string> filesUnder(const fs::path& folder)
{
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path inside = entry.path().lexically_relative(folder);
        if (entry.path().extension() == ".stamp" ||
            (inside.parent_path().empty() && kPrograms.count(inside.string()) != 0))
            continue;
        files.insert(inside.generic_string());
    }
    return files;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// The bundle is what the build lays beside its programs: each of its files is
// installed, with the same bytes, and nothing else is.
TEST_F(Install, TheInstalledBundleIsTheBuildsFileByFile)
{
    const fs::path bundle = testsupport::binDir();
    const fs::path share = installed("share/tennis");
    const std::set<std::string> built = filesUnder(bundle);
    const std::set<std::string> copied = filesUnder(share);
    for (const char* name : {"texture.pak", "m_title.mis", "m_menu.mis", "oconf.bar", "strings.bar",
                             "ZELConfig", "zeldata", "textures", "window", "badge.png",
                             "fonts/LiberationSans-Regular.ttf", "icons/tennis-128.png"})
        EXPECT_EQ(built.count(name), 1u) << name << " is not in the build's bundle";
    EXPECT_TRUE(std::any_of(built.begin(), built.end(),
                            [](const std::string& name)
                            { return name.rfind("promo-catalogue/config/", 0) == 0; }));
    EXPECT_TRUE(std::any_of(built.begin(), built.end(),
                            [](const std::string& name)
                            { return name.rfind("promo-catalogue/packs/", 0) == 0; }));
    for (const std::string& name : built)
    {
        if (copied.count(name) == 0)
        {
            ADD_FAILURE() << name << " is not installed";
            continue;
        }
        EXPECT_TRUE(fileBytes(bundle / name) == fileBytes(share / name))
            << name << " differs from the build's";
    }
    for (const std::string& name : copied)
        EXPECT_EQ(built.count(name), 1u) << name << " is installed but not in the build's bundle";
}

// Started away from its build tree, on the title and into the menus with
// music, the installed game finds its data and reports no file missing.
TEST_F(Install, TheInstalledGameFindsItsDataAwayFromTheBuildTree)
{
    testsupport::TempDir home;
    const std::string log = home.file("log.txt");
    ASSERT_EQ(testsupport::runCommand(
                  "cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u TENNIS_DATA_DIR TENNIS_DATA_HOME=" +
                  home.path().string() + "/ " + installed("bin/tennis").string() +
                  " --headless --fixed-dt 0.0166667 --frames 600 >" + log + " 2>&1"),
              0)
        << testsupport::readTextFile(log);
    const std::string text = testsupport::readTextFile(log);
    for (const char* missing : {"Load Music error", "Load Sfx error", "Could not open", "not found",
                                "No such file", "cannot open", "Cannot open", "missing"})
        EXPECT_EQ(text.find(missing), std::string::npos) << missing << " in:\n" << text;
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
