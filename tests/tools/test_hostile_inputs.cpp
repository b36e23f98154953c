// The data tool against outputs that are not files, planted links, folders,
// devices and endless inputs: each verb ends with a message, never replaces
// what is not its to replace and never writes through a link.
#include "PngWriter.h"
#include "SaveFileWriter.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::runCommand;

namespace
{

namespace fs = std::filesystem;

std::string tool()
{
    return (testsupport::binDir() / "tennis-data").string();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HostileInputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writers::PngImage image;
        image.width = 2;
        image.height = 2;
        image.color = writers::PngColor::Rgba;
        image.pixels.assign(16, 0x80);
        std::string error;
        ASSERT_TRUE(writers::writePngFile(image, dir.file("in.png"), error)) << error;
        std::ofstream(dir.file("in.txt")) << "some text";
        std::ofstream(dir.file("record.txt"))
            << R"({"kind": "KEYBOARDLAYOUT_LITE", "elements": [{}, {}, {}, {}]})";
    }

    // The verb's exit status; its standard error is kept in `err`.
    int run(const std::string& arguments)
    {
        return runCommand("cd '" + dir.path().string() + "' && " + tool() + " " + arguments +
                          " >/dev/null 2>'" + dir.file("err") + "'");
    }
    std::string err() const { return readText(dir.file("err")); }

    // What is in the folder besides the fixtures, to catch temporary files left behind.
    std::set<std::string> leftovers() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        for (const char* fixture : {"in.png", "in.txt", "record.txt", "err", "out"})
            names.erase(fixture);
        return names;
    }

    testsupport::TempDir dir;
};

// Every writer verb, with OUT (the last one on the line) where its output goes.
const char* const writerVerbs[] = {
    "pack OUT in.txt",
    "image in.png OUT",
    "btex in.png OUT",
    "font builtin OUT",
    "save new OUT",
    "online new OUT",
    "strings make in.txt OUT",
    "record make KEYBOARDLAYOUT_LITE record.txt OUT",
};

// A command line that must fail, and what its message says.
struct RefusedCommand
{
    const char* arguments;
    const char* message;
};

bool makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// A device node only root can make; reading it gives nothing, writing it is lost.
bool makeDevice(const std::string& path)
{
    return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

bool makeFolder(const std::string& path)
{
    return fs::create_directory(path);
}

bool symlinkTo(const std::string& target, const std::string& path)
{
    std::error_code ec;
    fs::create_symlink(target, path, ec);
    return !ec;
}

TEST_F(HostileInputs, WritersRefuseAnOutThatIsNotARegularFile)
{
    struct Target
    {
        const char* what;
        bool (*make)(const std::string& path);
        fs::file_type type;
        bool throughLink; // OUT is a link to it
    };
    const Target targets[] = {
        {"a FIFO", makeFifo, fs::file_type::fifo, false},
        {"a device node", makeDevice, fs::file_type::character, false},
        {"a folder", makeFolder, fs::file_type::directory, false},
        {"a link to a FIFO", makeFifo, fs::file_type::fifo, true},
        {"a link to a device node", makeDevice, fs::file_type::character, true},
        {"a link to a folder", makeFolder, fs::file_type::directory, true},
    };
    for (const Target& target : targets)
    {
        const std::string out = dir.file("target");
        const std::string made = target.throughLink ? dir.file("real") : out;
        if (!target.make(made))
        {
            std::printf("[  SKIPPED ] cannot make %s here\n", target.what);
            continue;
        }
        if (target.throughLink)
            fs::create_symlink("real", out);
        const std::set<std::string> present = target.throughLink
                                                  ? std::set<std::string>{"target", "real"}
                                                  : std::set<std::string>{"target"};
        std::vector<std::string> verbs(std::begin(writerVerbs), std::end(writerVerbs));
        verbs.push_back("save edit OUT language=1");
        for (std::string verb : verbs)
        {
            verb.replace(verb.rfind("OUT"), 3, "target");
            SCOPED_TRACE(verb + " to " + target.what);
            EXPECT_EQ(run(verb), 1);
            EXPECT_NE(err().find("is not a regular file"), std::string::npos) << err();
            EXPECT_EQ(fs::symlink_status(out).type(),
                      target.throughLink ? fs::file_type::symlink : target.type);
            EXPECT_EQ(fs::symlink_status(made).type(), target.type);
            EXPECT_EQ(leftovers(), present);
        }
        fs::remove(out);
        fs::remove(made);
    }
}

// Names, kinds and contents of everything in the folder.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name == "err")
            continue;
        files[name] = std::to_string(static_cast<int>(entry.symlink_status().type()));
        if (entry.symlink_status().type() == fs::file_type::regular)
            files[name] += ":" + readText(entry.path().string());
    }
    return files;
}

// A command that cannot use its input, or would write over it, leaves the
// folder as it was.
TEST_F(HostileInputs, ACommandThatCannotUseItsInputChangesNothing)
{
    writers::SaveImage bad;
    bad.version = 'Q';
    std::string error;
    ASSERT_TRUE(writers::writeSaveFile(bad, dir.file("bad.sav"), error)) << error;
    ASSERT_TRUE(makeFifo(dir.file("fifo")));
    const RefusedCommand cases[] = {
        {"save edit bad.sav language=1", "is not a save file the game can use"},
        {"save edit fifo language=1", "is not a regular file"},
        {"pack in.txt in.txt", "is also an input"},
        {"pack in.png in.txt in.png", "is also an input"},
        {"image in.png in.png", "is also an input"},
        {"btex in.png in.png", "is also an input"},
        {"pack out.pak fifo", "'fifo' is a pipe, not a regular file"},
        {"json fifo", "'fifo' is a pipe, not a regular file"},
    };
    const auto before = snapshot(dir.path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), 1);
        EXPECT_NE(err().find(c.message), std::string::npos) << err();
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

TEST_F(HostileInputs, WritersNeverWriteThroughAPlantedTemporaryName)
{
    std::ofstream(dir.file("victim")) << "victim";
    for (std::string verb : writerVerbs)
    {
        verb.replace(verb.rfind("OUT"), 3, "out.bin");
        fs::create_symlink("victim", dir.file("out.bin.tmp"));
        EXPECT_EQ(run(verb), 0) << verb << ": " << err();
        EXPECT_EQ(readText(dir.file("victim")), "victim") << verb;
        EXPECT_EQ(fs::symlink_status(dir.file("out.bin")).type(), fs::file_type::regular);
        EXPECT_EQ(leftovers(), (std::set<std::string>{"out.bin", "out.bin.tmp", "victim"}));
        fs::remove(dir.file("out.bin"));
        fs::remove(dir.file("out.bin.tmp"));
    }
}

TEST_F(HostileInputs, BadInputsEndWithAMessage)
{
    fs::create_directory(dir.file("folder"));
    writers::SaveImage bad;
    bad.version = 'Q';
    std::string error;
    ASSERT_TRUE(writers::writeSaveFile(bad, dir.file("bad.sav"), error)) << error;
    const std::vector<writers::ZipEntry> entries = {
        {"a.txt", std::vector<std::uint8_t>(300, 'a'), writers::ZipMethod::Stored},
        {"b.txt", std::vector<std::uint8_t>(300, 'b'), writers::ZipMethod::Stored}};
    std::vector<std::uint8_t> archive;
    ASSERT_TRUE(writers::encodeZip(entries, archive, error)) << error;
    // The second entry's packed size reaches past the end of the archive.
    const std::size_t second = 30 + 5 + entries[0].data.size();
    archive[second + 21] = 0x10;
    std::ofstream(dir.file("damaged.pak"), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));

    const RefusedCommand cases[] = {
        {"json folder", "is a folder"},
        {"json /dev/zero", "'/dev/zero' is a device, not a regular file"},
        {"pack out.pak folder", "is a folder"},
        {"pack folder in.txt", "is not a regular file"},
        {"image folder out.png", "is a folder"},
        {"btex /dev/null out.btex", "/dev/null"},
        {"ls folder", "is a folder"},
        {"ls damaged.pak", "is damaged"},
        {"save dump folder", "is a folder"},
        {"save dump bad.sav", "is not a save file the game can use"},
        {"save dump /dev/zero", "'/dev/zero' is a device, not a regular file"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments;
        EXPECT_NE(err().find(c.message), std::string::npos) << c.arguments << ": " << err();
    }
}

// A pipe with a writer that never stops is not read at all: it is not a file.
TEST_F(HostileInputs, JsonRefusesAnEndlessPipe)
{
    const std::string fifo = dir.file("endless");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing here too, so the pipe has a writer from the
    // start, however late the feeder gets to it.
    const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const pid_t feeder = ::fork();
    ASSERT_GE(feeder, 0);
    if (feeder == 0)
    {
        std::signal(SIGPIPE, SIG_DFL);
        const int out = ::open(fifo.c_str(), O_WRONLY);
        const std::string spaces(65536, ' ');
        while (out >= 0 && ::write(out, spaces.data(), spaces.size()) > 0)
        {
        }
        ::_exit(0);
    }
    EXPECT_EQ(run("json endless"), 1);
    EXPECT_NE(err().find("'endless' is a pipe, not a regular file"), std::string::npos) << err();
    ::kill(feeder, SIGKILL);
    ::waitpid(feeder, nullptr, 0);
    ::close(held);
}

// What a verb is handed where it reads a file, one kind a test: each kind
// runs every verb, which takes a loaded machine a while.
struct SpecialKind
{
    const char* name;
    bool folder;
};

const SpecialKind kSpecialKinds[] = {
    {"AFifoNothingWritesTo", false}, {"AFifoWhoseWriterIsSilent", false}, {"ALinkToAFifo", false},
    {"ALinkToTheZeroDevice", false}, {"ALinkToTheNullDevice", false},     {"AFolder", true},
};

class SpecialInputs : public HostileInputs, public ::testing::WithParamInterface<SpecialKind>
{
};

// Every verb, handed a pipe, a device or a folder where it reads a file,
// directly or as a name inside a mounted folder, ends at once with a line
// naming it: nothing waits on a pipe (not even one whose writer never
// writes) and nothing reads a device.
TEST_P(SpecialInputs, NoVerbWaitsOnItOrReadsIt)
{
    struct Verb
    {
        const char* arguments; // IN is the special file
        bool takesAFolder;     // IN may be a folder
    };
    const Verb verbs[] = {
        {"json IN", false},
        {"ls IN", false},
        {"image IN out.png", false},
        {"image --info IN", false},
        {"btex IN out.btex", false},
        {"pack out.pak IN", false},
        {"save dump IN", false},
        {"save edit IN language=1", false},
        {"online dump IN", false},
        {"promo dump IN", false},
        {"record dump IGM IN", false},
        {"record make IGM IN out.bin", false},
        {"strings dump IN", false},
        {"strings make IN out.bin", false},
        {"a2d dump IN", false},
        {"a2d make IN out.a2d", false},
        {"animclip IN", false},
        {"animclip IN out.bin", false},
        {"shadowifl IN", false},
        {"shadowifl IN out.bin", false},
        {"sprite make IN out.bsprite", false},
        {"font sprite IN 12 in.txt out.bsprite", false},
        {"font sprite /nowhere.ttf 12 IN out.bsprite", false},
        {"cat x --mount IN", true},
        {"sprite dump x --mount IN", true},
        {"bdae dump x --mount IN", true},
        // Names inside a mounted folder.
        {"cat IN --mount .", false},
        {"sprite dump IN --mount .", false},
        {"bdae dump IN --mount .", false},
    };
    const SpecialKind& kind = GetParam();
    const std::string special = dir.file("specialfile");
    const std::string what = kind.name;
    // The pipe's writer is this test, which never writes.
    int held = -1;
    bool made = false;
    if (what == "AFifoNothingWritesTo")
        made = makeFifo(special);
    else if (what == "AFifoWhoseWriterIsSilent")
    {
        made = makeFifo(special);
        held = made ? ::open(special.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
        made = held >= 0;
    }
    else if (what == "ALinkToAFifo")
        made = makeFifo(dir.file("real-fifo")) && symlinkTo(dir.file("real-fifo"), special);
    else if (what == "ALinkToTheZeroDevice")
        made = symlinkTo("/dev/zero", special);
    else if (what == "ALinkToTheNullDevice")
        made = symlinkTo("/dev/null", special);
    else
        made = makeFolder(special);
    ASSERT_TRUE(made) << what;
    for (const Verb& verb : verbs)
    {
        if (kind.folder && verb.takesAFolder)
            continue;
        std::string arguments = verb.arguments;
        arguments.replace(arguments.find("IN"), 2, "specialfile");
        SCOPED_TRACE(arguments + " on " + what);
        // A verb that waits is cut off, and fails here, rather than
        // holding the test.
        const int status = runCommand("cd '" + dir.path().string() + "' && timeout 60 " + tool() +
                                      " " + arguments + " >/dev/null 2>'" + dir.file("err") + "'");
        EXPECT_EQ(status, 1) << err();
        EXPECT_NE(err().find("specialfile"), std::string::npos) << err();
        EXPECT_FALSE(fs::exists(dir.file("out.bin")) || fs::exists(dir.file("out.png")) ||
                     fs::exists(dir.file("out.pak")) || fs::exists(dir.file("out.bsprite")));
    }
    if (held >= 0)
        ::close(held);
}

INSTANTIATE_TEST_SUITE_P(HostileInputs, SpecialInputs, ::testing::ValuesIn(kSpecialKinds),
                         [](const ::testing::TestParamInfo<SpecialKind>& info)
                         { return std::string(info.param.name); });

// A file of 2 GiB that takes no disk: past every verb's limit and the engine's.
bool makeHugeFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool made = file >= 0 && ::ftruncate(file, off_t(2) << 30) == 0;
    if (file >= 0)
        ::close(file);
    return made;
}

// Handed what it cannot read, a mount or a promotion file says which kind of
// thing it is and why, not only that it cannot mount or read it.
TEST_F(HostileInputs, MountsAndPromoDumpsSayWhyAFileCannotBeRead)
{
    struct Kind
    {
        const char* what;
        bool (*make)(const std::string& path);
        const char* says; // after the quoted name
        bool mountable;   // a folder mounts as a folder archive
    };
    const Kind kinds[] = {
        {"a FIFO", makeFifo, " is a pipe, not a regular file", false},
        {"a device node", makeDevice, " is a device, not a regular file", false},
        {"a sparse file of 2 GiB", makeHugeFile, " is larger than 268435456 bytes", false},
        {"a folder", makeFolder, " is a folder, not a file", true},
    };
    // NAME is the thing made; each promotion file is read by its name.
    const char* const verbs[] = {
        "cat x --mount NAME",  "bdae dump x --mount NAME", "sprite dump x --mount NAME",
        "promo dump zeldata",  "promo dump window",        "promo dump ZELConfig",
        "promo dump textures",
    };
    for (const Kind& kind : kinds)
        for (std::string verb : verbs)
        {
            const bool mounts = verb.find("--mount") != std::string::npos;
            if (mounts && kind.mountable)
                continue;
            const std::string name = mounts ? "big.pak" : verb.substr(verb.rfind(' ') + 1);
            if (mounts)
                verb.replace(verb.find("NAME"), 4, name);
            SCOPED_TRACE(verb + " on " + kind.what);
            if (!kind.make(dir.file(name)))
            {
                std::printf("[  SKIPPED ] cannot make %s here\n", kind.what);
                break;
            }
            // A verb that waits is cut off, and fails here, rather than holding the test.
            EXPECT_EQ(runCommand("cd '" + dir.path().string() + "' && timeout 60 " + tool() + " " +
                                 verb + " >/dev/null 2>'" + dir.file("err") + "'"),
                      1);
            EXPECT_NE(err().find("'" + name + "'" + kind.says), std::string::npos) << err();
            fs::remove(dir.file(name));
        }
}

// The dump used to copy the file into a folder of a predictable name under
// the temporary folder, following whatever link another account put there.
TEST_F(HostileInputs, SaveDumpNeverWritesThroughAPlantedLink)
{
    std::string error;
    ASSERT_TRUE(writers::writeSaveFile(writers::SaveImage(), dir.file("good.sav"), error));
    const fs::path shared = dir.path() / "shared-tmp";
    const fs::path victim = dir.path() / "victim";
    fs::create_directories(shared);
    fs::create_directories(victim);
    std::ofstream(victim / "tennis_iphone_record.sav") << "victim";

    // The child stops before it runs the tool, so the link can be planted
    // under the name its process id gives.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::raise(SIGSTOP);
        ::setenv("TMPDIR", shared.c_str(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        const std::string save = dir.file("good.sav");
        ::execl(tool().c_str(), "tennis-data", "save", "dump", save.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    fs::create_directory_symlink(victim, shared / ("tennis-save-" + std::to_string(child)));
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readText((victim / "tennis_iphone_record.sav").string()), "victim");
    std::size_t inShared = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(shared))
        ++inShared;
    EXPECT_EQ(inShared, 1u) << "the private folder is removed";
}

} // namespace
