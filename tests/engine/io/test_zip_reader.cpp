// ZIP archives mounted as the game mounts its bundle: names, methods, damage.
#include "IoFixtures.h"
#include "TestSupport.h"

#include "IFileArchive.h"
#include "IFileSystem.h"
#include "IReadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

using namespace irr;
using iotest::Bytes;

namespace
{

// Builds ZIP archives, mounts them in a file system and checks which names are found, which bytes
// come back and what is logged. Archives come from three sources: rawEntry with concat writes bare
// local headers without a directory, iotest::makeZip writes whole archives, and Info-ZIP or Python
// makes real ones where they are installed. ZipTest holds the file system, the temporary folder
// and the captured log that the tests share. The damage tests patch single header fields at fixed
// offsets, before mounting, because an archive is read whole at that moment.
void put16(Bytes& out, u32 value)
{
    out.push_back(static_cast<u8>(value));
    out.push_back(static_cast<u8>(value >> 8));
}

// The low half goes first, so the header signature 0x04034B50 lands as 50 4B 03 04, which begins
// with the letters PK.
void put32(Bytes& out, u32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Needs four bytes from the given place on; callers check the size first or know the layout. Each
// byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
u32 get32(const Bytes& bytes, std::size_t at)
{
    return u32(bytes[at]) | (u32(bytes[at + 1]) << 8) | (u32(bytes[at + 2]) << 16) |
           (u32(bytes[at + 3]) << 24);
}

void set32(Bytes& bytes, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<u8>(value >> (8 * i));
}

// One local header and its data, as a stored entry unless told otherwise.
Bytes rawEntry(const std::string& name, const Bytes& data, u16 method = 0)
{
    // The fixed part is 30 bytes: signature at 0, version at 4, flags at 6, method at 8, time and
    // date at 10, CRC-32 at 14, packed size at 18, unpacked size at 22, name length at 26 and
    // extra length at 28. The tests below patch fields by these offsets.
    Bytes out;
    put32(out, 0x04034B50);
    put16(out, 10);
    put16(out, 0);
    put16(out, method);
    put32(out, 0);
    put32(out, writers::zipCrc32(data));
    // Both sizes are the same because the data goes in as given; nothing here compresses it,
    // whatever method is named.
    put32(out, static_cast<u32>(data.size()));
    put32(out, static_cast<u32>(data.size()));
    put16(out, static_cast<u32>(name.size()));
    put16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Every test starts with a new file system. Some tests drop it halfway and put another in its
// place, so the member must hold a live one at the end for TearDown to drop.
class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override { fileSystem = io::createFileSystem(); }
    void TearDown() override { fileSystem->drop(); }

    bool mountBytes(const Bytes& bytes, const std::string& name = "archive.pak",
                    bool ignorePaths = true)
    {
        // A second call with the same name writes over the file, but a file system that already
        // mounted it keeps its old entries. Tests that change an archive therefore take a new file
        // system first.
        iotest::writeFile(dir.file(name), bytes);
        return fileSystem->addZipFileArchive(dir.file(name).c_str(), true, ignorePaths);
    }

    // The bytes of the name, or nothing with `opened` false.
    Bytes open(const std::string& name, bool* opened = nullptr, std::string* fileName = nullptr)
    {
        io::IReadFile* file = fileSystem->createAndOpenFile(name.c_str());
        // Set before the early return, so the caller learns of a failure too. It also tells a file
        // that failed to open from an empty one, as both give no bytes.
        if (opened)
            *opened = file != nullptr;
        if (!file)
            return {};
        if (fileName)
            *fileName = file->getFileName();
        Bytes bytes = iotest::readRest(file);
        EXPECT_EQ(static_cast<s32>(bytes.size()), file->getSize()) << name;
        file->drop();
        return bytes;
    }

    bool haveZip() { return testsupport::haveProgram("zip"); }

    // Runs Info-ZIP in the tree folder.
    void infoZip(const std::string& arguments)
    {
        // A failed assertion leaves this helper and not the test that called it. The arguments are
        // read from inside the tree folder, so "../made.zip" lands beside it.
        ASSERT_EQ(testsupport::runCommand("cd '" + dir.file("tree") + "' && zip -q " + arguments),
                  0)
            << arguments;
    }

    // The names mix upper and lower case on purpose, as the lookups ask for them in other
    // spellings, and the empty file covers an entry without data.
    void makeTree()
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir.file("tree/Textures"));
        fs::create_directories(dir.file("tree/Data/Sub"));
        iotest::writeFile(dir.file("tree/Textures/Ball.PNG"), ball);
        iotest::writeFile(dir.file("tree/Data/Sub/ReadMe.TXT"), readme);
        iotest::writeFile(dir.file("tree/empty.dat"), {});
    }

    testsupport::TempDir dir;
    io::IFileSystem* fileSystem = nullptr;
    iotest::LogCapture log;
    const Bytes ball = iotest::sampleBytes(20000, 1);
    const Bytes readme = iotest::bytesOf("Read me, in a folder of a folder.\n");
};

struct InfoZipCase
{
    const char* options;
    const char* ballFileName; // what a stored or a deflated entry reports
};

class InfoZipArchive : public ZipTest, public ::testing::WithParamInterface<InfoZipCase>
{
};

TEST_P(InfoZipArchive, FindsEveryEntryByItsFoldedName)
{
    if (!haveZip())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    makeTree();
    infoZip(std::string(GetParam().options) + " -r ../made.zip .");
    ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("made.zip").c_str(), true, true));

    // With paths ignored, the last part of the name decides: folders that are not in the archive,
    // backslashes and other letter case all have to lead to the same entry.
    const char* const ballNames[] = {
        "Textures/Ball.PNG",      "BALL.png",     "ball.png", "data/ball.png",
        "some\\folder\\ball.png", "a/b\\Ball.png"};
    for (const char* name : ballNames)
    {
        bool opened = false;
        std::string fileName;
        EXPECT_EQ(open(name, &opened, &fileName), ball) << name;
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(fileName, GetParam().ballFileName) << name;
        EXPECT_TRUE(fileSystem->existFile(name)) << name;
    }
    EXPECT_EQ(open("readme.txt"), readme);
    bool opened = false;
    EXPECT_TRUE(open("EMPTY.DAT", &opened).empty());
    EXPECT_TRUE(opened);
    EXPECT_FALSE(fileSystem->existFile("missing.png"));
    // The streamed text is evaluated just when the check fails, so taking the first line is in
    // range there.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0].text;
}

// Level 0 stores the entries and level 9 deflates them, and the two kinds report different names
// for the opened file: the bare name when stored, the folded path when deflated.
INSTANTIATE_TEST_SUITE_P(Methods, InfoZipArchive,
                         ::testing::Values(InfoZipCase{"-0", "ball.png"},
                                           InfoZipCase{"-9", "textures/ball.png"}),
                         [](const auto& info)
                         { return "Level" + testsupport::testName(info.param.options); });

TEST_F(ZipTest, AnUnsupportedMethodIsRefusedWhenOpenedButStillExists)
{
    if (!haveZip())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    makeTree();
    infoZip("-Z bzip2 ../bzip2.zip Textures/Ball.PNG");
    ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("bzip2.zip").c_str(), true, true));
    // Starts as true, so the false that is expected below can come from nothing but the failed
    // open.
    bool opened = true;
    open("ball.png", &opened);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.contains("file has unsupported compression method.: ball.png"));
    EXPECT_TRUE(fileSystem->existFile("ball.png"));
}

TEST_F(ZipTest, AnEntryClaimingMoreThanAnyBundleFileIsNotInflated)
{
    // Random bytes hardly shrink, so the packed size stays near 400000. Times 1032 that is about
    // 413 million, above the 314572800 claimed below, and a check of the ratio alone would let the
    // claim through.
    Bytes noise(400000);
    std::mt19937 random(5);
    for (u8& byte : noise)
        byte = static_cast<u8>(random());
    Bytes archive = iotest::makeZip({{"big.bin", noise, writers::ZipMethod::Deflated}});
    // Within deflate's ratio for the packed size, so only the cap stops the allocation.
    ASSERT_GT(u64(get32(archive, 18)) * 1032, u64(300) << 20);
    // The entry is the first in the archive, so offset 22 from the start is its unpacked size.
    set32(archive, 22, 300u << 20);
    ASSERT_TRUE(mountBytes(archive));
    bool opened = true;
    open("big.bin", &opened);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.contains("larger than an archive entry may be: big.bin"));
}

TEST_F(ZipTest, StreamedEntriesTakeTheirSizesFromTheDirectory)
{
    if (!haveZip())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    makeTree();
    // Written to a pipe, zip cannot go back to fill in sizes: every entry has a data descriptor.
    infoZip("-r - . | cat > ../streamed.zip");
    const Bytes archive = iotest::readFile(dir.file("streamed.zip"));
    bool deferred = false;
    // Every offset is tried, as the headers cannot be walked from one to the next while their
    // sizes are missing. Bit 8 of the flags at offset 6 marks an entry whose sizes follow its
    // data.
    for (std::size_t at = 0; at + 30 <= archive.size(); ++at)
        deferred = deferred || (get32(archive, at) == 0x04034B50 && (archive[at + 6] & 8));
    ASSERT_TRUE(deferred) << "the fixture should defer its sizes";
    ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("streamed.zip").c_str(), true, true));
    EXPECT_EQ(open("ball.png"), ball);
    EXPECT_EQ(open("readme.txt"), readme);
    // The empty entry is checked for existence here, not opened.
    EXPECT_TRUE(fileSystem->existFile("empty.dat"));
}

// Info-ZIP zipping standard input, and Python's zipfile told to, give an
// entry a ZIP64 field whose local header leaves its sizes to it: that entry
// and every one after it read as written.
TEST_F(ZipTest, EntriesWithZip64FieldsReadAsWritten)
{
    const bool zip = haveZip();
    const bool python = testsupport::haveProgram("python3");
    if (!zip && !python)
        GTEST_SKIP() << "neither Info-ZIP zip nor python3 is installed";
    makeTree();
    iotest::writeFile(dir.file("piped.bin"), ball);
    struct Case
    {
        const char* what;
        bool python;
        const char* command; // run in the tree folder, writes ../out.zip
        const char* piped;   // the name the piped bytes read back as
    };
    // Each command makes the piped bytes the first entry and then adds two ordinary files, so a
    // wrong length for the first would spoil the ones after it. Input that zip reads from a pipe
    // gets the entry name "-".
    const Case cases[] = {
        {"zip from standard input", false,
         "zip -q ../out.zip - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin", "-"},
        {"zip from standard input to a pipe", false,
         "zip -q - - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin | cat > ../out.zip", "-"},
        {"zip from standard input, stored", false,
         "zip -q -0 ../out.zip - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin", "-"},
        // With -fz the classic end record leaves the directory's offset to a
        // ZIP64 end record, which only its locator finds.
        {"zip -fz, deflated", false,
         "cp ../piped.bin . && zip -q -fz ../out.zip piped.bin Data/Sub/ReadMe.TXT "
         "Textures/Ball.PNG",
         "piped.bin"},
        {"zip -fz, stored", false,
         "cp ../piped.bin . && zip -q -fz -0 ../out.zip piped.bin Data/Sub/ReadMe.TXT "
         "Textures/Ball.PNG",
         "piped.bin"},
        {"zip -fz from standard input, deflated", false,
         "zip -q -fz ../out.zip - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin", "-"},
        {"zip -fz from standard input, stored", false,
         "zip -q -fz -0 ../out.zip - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin", "-"},
        {"zip -fz from standard input to a pipe", false,
         "zip -q -fz - - Data/Sub/ReadMe.TXT Textures/Ball.PNG < ../piped.bin | cat > ../out.zip",
         "-"},
        {"zipfile with force_zip64, deflated", true,
         "python3 -c 'import zipfile as z\n"
         "with z.ZipFile(\"../out.zip\", \"w\", z.ZIP_DEFLATED) as a:\n"
         " a.open(\"piped.bin\", \"w\", force_zip64=True).write(open(\"../piped.bin\", "
         "\"rb\").read())\n"
         " a.write(\"Data/Sub/ReadMe.TXT\")\n"
         " a.write(\"Textures/Ball.PNG\")\n'",
         "piped.bin"},
        {"zipfile with force_zip64, stored", true,
         "python3 -c 'import zipfile as z\n"
         "with z.ZipFile(\"../out.zip\", \"w\", z.ZIP_STORED) as a:\n"
         " a.open(\"piped.bin\", \"w\", force_zip64=True).write(open(\"../piped.bin\", "
         "\"rb\").read())\n"
         " a.write(\"Data/Sub/ReadMe.TXT\")\n"
         " a.write(\"Textures/Ball.PNG\")\n'",
         "piped.bin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        // Goes on to the next case rather than skipping the test, so the cases of the tool that is
        // installed still run.
        if (c.python ? !python : !zip)
            continue;
        // Info-ZIP adds to an archive that already exists, so one left from the case before would
        // mix its entries into this one.
        std::filesystem::remove(dir.file("out.zip"));
        // The command line holds real newlines for python's -c.
        std::string command = c.command;
        for (std::size_t at = command.find("\\n"); at != std::string::npos;
             at = command.find("\\n", at))
            command.replace(at, 2, "\n");
        ASSERT_EQ(testsupport::runCommand("cd '" + dir.file("tree") + "' && " + command), 0);
        const Bytes archive = iotest::readFile(dir.file("out.zip"));
        ASSERT_GE(archive.size(), 30u);
        // The first entry's packed size sits at offset 18; all ones there means that the real size
        // is in the ZIP64 field.
        ASSERT_EQ(get32(archive, 18), 0xFFFFFFFFu) << "the fixture should leave its sizes to ZIP64";
        ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("out.zip").c_str(), true, true));
        EXPECT_EQ(open(c.piped), ball);
        EXPECT_EQ(open("readme.txt"), readme);
        EXPECT_EQ(open("ball.png"), ball);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        // The next case mounts its archive alone.
        fileSystem->drop();
        fileSystem = io::createFileSystem();
    }
}

// Encrypted bytes are neither inflated nor handed out: the entry is said to
// be encrypted, not damaged.
TEST_F(ZipTest, EncryptedEntriesAreRefusedAsEncrypted)
{
    if (!haveZip())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    makeTree();
    for (const char* level : {"-0", "-9"})
    {
        SCOPED_TRACE(level);
        log.clear();
        std::filesystem::remove(dir.file("locked.zip"));
        infoZip(std::string(level) + " -P secret ../locked.zip Textures/Ball.PNG");
        // The second call adds to the same archive without a password, which leaves one encrypted
        // entry beside a plain one.
        infoZip(std::string(level) + " ../locked.zip Data/Sub/ReadMe.TXT");
        ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("locked.zip").c_str(), true, true));
        bool opened = true;
        open("ball.png", &opened);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(fileSystem->existFile("ball.png"));
        EXPECT_TRUE(log.contains("Archive entry is encrypted, and encrypted entries are not read: "
                                 "ball.png"));
        // Asking whether the entry exists logs nothing and the refused open logs one line. This
        // has to be counted before the plain entry is opened.
        EXPECT_EQ(log.lines.size(), 1u) << "encrypted is not damaged";
        EXPECT_EQ(open("readme.txt"), readme) << "the plain entry beside it reads";
        fileSystem->drop();
        fileSystem = io::createFileSystem();
    }
}

// The archive is read whole when it is mounted: the entries open from that
// copy, whatever becomes of the file afterwards.
TEST_F(ZipTest, EntriesOpenFromTheBytesReadAtMounting)
{
    const Bytes stored = iotest::sampleBytes(7000, 3);
    const Bytes deflated = iotest::sampleBytes(9000, 4);
    // One entry of each method, because stored and deflated data reach the caller in different
    // ways.
    const Bytes archive =
        iotest::makeZip({{"stored.bin", stored, writers::ZipMethod::Stored},
                         {"deflated.bin", deflated, writers::ZipMethod::Deflated}});
    ASSERT_TRUE(mountBytes(archive, "gone.pak"));
    // Zeros of the same length keep every offset valid, so a reader that went back to the file
    // would return wrong bytes rather than fail to find them.
    iotest::writeFile(dir.file("gone.pak"), Bytes(archive.size(), 0));
    EXPECT_EQ(open("stored.bin"), stored);
    EXPECT_EQ(open("deflated.bin"), deflated);
    std::filesystem::remove(dir.file("gone.pak"));
    EXPECT_EQ(open("stored.bin"), stored) << "opened twice, read from the same copy";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

// A large entry, larger than any buffer of the reader's own, is checked to its end.
TEST_F(ZipTest, ALargeDeflatedEntryIsCheckedToItsEnd)
{
    // The content is 921600 bytes. It is first read undamaged, so the refusal further down can
    // come from the changed checksum alone.
    const Bytes large = iotest::sampleBytes(900 * 1024, 8);
    Bytes archive = iotest::makeZip({{"large.bin", large, writers::ZipMethod::Deflated}});
    ASSERT_TRUE(mountBytes(archive, "large.pak"));
    EXPECT_EQ(open("large.bin"), large);
    EXPECT_TRUE(log.lines.empty());
    // The stored CRC-32 of other bytes: only the check at the end can tell.
    set32(archive, 14, get32(archive, 14) ^ 0x00010000);
    // A new file system is needed, as the old one still holds the entry from the undamaged
    // archive.
    fileSystem->drop();
    fileSystem = io::createFileSystem();
    ASSERT_TRUE(mountBytes(archive, "large.pak"));
    bool opened = true;
    open("large.bin", &opened);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.contains("Archive entry fails its CRC-32 check: large.bin"));
}

// A first header whose signature is lost hides nothing after it: the
// directory knows where the other entries begin, and the archive is named.
TEST_F(ZipTest, ADamagedFirstHeaderLeavesTheOtherEntries)
{
    Bytes archive = iotest::makeZip(
        {{"first.txt", iotest::bytesOf("first")}, {"second.txt", iotest::bytesOf("second")}});
    // One changed byte is enough to lose the signature, while the name, the sizes and the data of
    // the entry stay whole.
    archive[0] ^= 0xA5;
    ASSERT_TRUE(mountBytes(archive, "flipped.pak"));
    EXPECT_FALSE(fileSystem->existFile("first.txt"));
    EXPECT_EQ(open("second.txt"), iotest::bytesOf("second"));
    ASSERT_FALSE(log.lines.empty());
    // The line naming the archive comes first and the one about the skipped entry follows, so a
    // log read from the top says which archive is meant.
    EXPECT_EQ(log.lines.front().text,
              "Damaged archive " + dir.file("flipped.pak") + ": an entry's header is damaged");
    EXPECT_TRUE(log.contains("Skipped archive entry \"first.txt\", whose header is damaged"));
}

// Where each local header begins, for as many as follow one another from the start.
std::vector<std::size_t> headerStarts(const Bytes& bytes)
{
    // The next header lies 30 bytes plus name, extra field and packed data further on: "first.txt"
    // holding "first" without an extra field takes 30 + 9 + 5 = 44. This works while the headers
    // carry their sizes, and it ends at the first place without a signature.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 30 <= bytes.size() && get32(bytes, at) == 0x04034B50;)
    {
        starts.push_back(at);
        at += 30 + (bytes[at + 26] | (bytes[at + 27] << 8)) +
              (bytes[at + 28] | (bytes[at + 29] << 8)) + get32(bytes, at + 18);
    }
    return starts;
}

// Damage from a quarter of the archive on, its directory among it, leaves
// nothing to find the later entries by: the archive is named once, with the
// byte where its entries stop, not left to pass for the whole archive.
TEST_F(ZipTest, AnArchiveWhoseEntriesStopEarlyIsNamedWithWhere)
{
    const std::vector<writers::ZipEntry> entries = iotest::elevenEntries();
    const Bytes whole = iotest::makeZip(entries);
    const std::vector<std::size_t> starts = headerStarts(whole);
    ASSERT_EQ(starts.size(), entries.size());
    Bytes archive = whole;
    iotest::flipFromAQuarterOn(archive);
    // The first header the damage reaches has lost its signature.
    const std::size_t lost = static_cast<std::size_t>(
        std::find_if(starts.begin(), starts.end(),
                     [&](std::size_t at) { return at + 30 > whole.size() / 4; }) -
        starts.begin());
    ASSERT_EQ(lost, 1u) << "the first entry holds more than a quarter";
    // Makes sure that the damage really hit the signature; otherwise the message about a missing
    // header would be tested against a header that is there.
    ASSERT_NE(get32(archive, starts[lost]), 0x04034B50u);

    ASSERT_TRUE(mountBytes(archive, "Actor.pak"));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Entries are looked up by the name they fold to when paths are ignored. Those before the
        // lost header must exist and those from it on must not.
        const std::string name = writers::zipSimpleName(entries[i].name);
        EXPECT_EQ(fileSystem->existFile(name.c_str()), i < lost) << name;
    }
    const std::string named = "Damaged archive " + dir.file("Actor.pak") + ": ";
    // Counts every line with the archive's path in it, whatever its wording, so a second complaint
    // in other words would be noticed.
    const auto naming =
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const auto& line)
                      { return line.text.find(dir.file("Actor.pak")) != std::string::npos; });
    EXPECT_EQ(naming, 1);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front().text, named + "no entry header at byte " +
                                          std::to_string(starts[lost]) +
                                          ", where the reading of its entries stops");
    EXPECT_EQ(log.lines.front().level, ELL_ERROR);

    // The undamaged bytes must mount without a word, which ties the message above to the damage
    // and not to the entries themselves.
    log.clear();
    ASSERT_TRUE(mountBytes(whole, "whole.pak"));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST_F(ZipTest, StreamedEntriesWithoutADirectoryAreRefusedCleanly)
{
    Bytes first = rawEntry("first.txt", iotest::bytesOf("first"));
    // The flag says that the sizes come after the data. Without a directory there is nowhere else
    // to take them from, so the end of this entry is unknown and the one behind it cannot be
    // reached either. The entry before it still opens.
    first[6] |= 8;
    const Bytes archive = concat({rawEntry("zero.txt", iotest::bytesOf("zero")), first,
                                  rawEntry("second.txt", iotest::bytesOf("second"))});
    ASSERT_TRUE(mountBytes(archive));
    EXPECT_EQ(open("zero.txt"), iotest::bytesOf("zero"));
    EXPECT_FALSE(fileSystem->existFile("first.txt"));
    EXPECT_FALSE(fileSystem->existFile("second.txt"));
    EXPECT_TRUE(log.contains("keeps its sizes after its data"));
}

TEST_F(ZipTest, OnlyZipArchivesMount)
{
    iotest::writeFile(dir.file("notes.txt"), iotest::bytesOf("not an archive at all\n"));
    // A file of no bytes is refused, unlike the archive without entries at the end of this test.
    iotest::writeFile(dir.file("nothing.pak"), {});
    EXPECT_FALSE(fileSystem->addZipFileArchive(dir.file("missing.pak").c_str(), true, true));
    EXPECT_FALSE(fileSystem->addZipFileArchive(dir.file("notes.txt").c_str(), true, true));
    EXPECT_TRUE(log.contains("Not a ZIP archive"));
    EXPECT_FALSE(fileSystem->addZipFileArchive(dir.file("nothing.pak").c_str(), true, true));
    EXPECT_TRUE(mountBytes(iotest::makeZip({}), "empty.pak")) << "an empty archive is valid";
}

TEST_F(ZipTest, TwoStoredEntriesReadInterleaved)
{
    const Bytes one = iotest::sampleBytes(3000, 5);
    const Bytes two = iotest::sampleBytes(3000, 6);
    ASSERT_TRUE(mountBytes(iotest::makeZip({{"one.bin", one, writers::ZipMethod::Stored},
                                            {"two.bin", two, writers::ZipMethod::Stored}})));
    io::IReadFile* first = fileSystem->createAndOpenFile("one.bin");
    io::IReadFile* second = fileSystem->createAndOpenFile("two.bin");
    ASSERT_TRUE(first && second);
    Bytes fromFirst;
    Bytes fromSecond;
    u8 chunk[100];
    while (fromFirst.size() < one.size() || fromSecond.size() < two.size())
    {
        // The two files are read in steps of different length, so their positions drift apart and
        // a shared position would mix the contents. The first is through after 30 rounds and the
        // second after 39, the last of which brings 74 bytes; reading on at the end gives a count
        // of 0.
        s32 count = first->read(chunk, sizeof(chunk));
        fromFirst.insert(fromFirst.end(), chunk, chunk + count);
        count = second->read(chunk, 77);
        fromSecond.insert(fromSecond.end(), chunk, chunk + count);
        // The count is the second file's by now. If it stops short, the loop ends and the
        // comparison below reports it, instead of going round forever.
        if (count == 0 && fromSecond.size() < two.size())
            break;
    }
    EXPECT_EQ(fromFirst, one);
    EXPECT_EQ(fromSecond, two);
    first->drop();
    second->drop();
}

TEST_F(ZipTest, EntriesOutliveTheFileSystem)
{
    const Bytes data = iotest::sampleBytes(500, 2);
    ASSERT_TRUE(mountBytes(iotest::makeZip({{"kept.bin", data, writers::ZipMethod::Stored}})));
    io::IReadFile* file = fileSystem->createAndOpenFile("kept.bin");
    ASSERT_NE(file, nullptr);
    // The opened file has to keep its data alive by itself. The new file system is there for
    // TearDown.
    fileSystem->drop();
    fileSystem = io::createFileSystem();
    EXPECT_EQ(iotest::readRest(file), data);
    file->drop();
}

TEST_F(ZipTest, OddNamesFoldAsTheGameExpects)
{
    // These archives have no directory, so the entries are found by walking their headers. The
    // over-long name comes first to show that skipping it does not lose the place of the next
    // header.
    const Bytes archive = concat({
        rawEntry(std::string(1500, 'n'), iotest::bytesOf("too long")),
        rawEntry("Folder/", {}),
        rawEntry("Back\\Slash.txt", iotest::bytesOf("backslash")),
        rawEntry("/Top.txt", iotest::bytesOf("leading slash")),
        rawEntry("one/Same.txt", iotest::bytesOf("same")),
        rawEntry("two/Same.txt", iotest::bytesOf("same")),
        rawEntry("after.txt", iotest::bytesOf("after")),
    });
    ASSERT_TRUE(mountBytes(archive));
    EXPECT_TRUE(log.contains("name is too long"));
    EXPECT_EQ(open("after.txt"), iotest::bytesOf("after")) << "a skipped name ends nothing";
    EXPECT_TRUE(fileSystem->existFile("folder/")) << "a folder entry has an empty simple name";
    // A backslash separates folders in the name that is asked for but not in the name that is
    // stored, so neither spelling finds this entry.
    EXPECT_FALSE(fileSystem->existFile("back\\slash.txt"));
    EXPECT_FALSE(fileSystem->existFile("slash.txt"));
    EXPECT_EQ(open("/TOP.txt"), iotest::bytesOf("leading slash"));
    // Both entries hold the same bytes, so this shows that a repeated name opens without settling
    // which of the two answers.
    EXPECT_EQ(open("same.txt"), iotest::bytesOf("same"));
}

TEST_F(ZipTest, KeptPathsMustBeAskedInFull)
{
    ASSERT_TRUE(
        mountBytes(iotest::makeZip({{"Dir/File.txt", iotest::bytesOf("x")}}), "kept.pak", false));
    // With paths kept, the bare name is no longer enough, while letter case is still ignored.
    EXPECT_FALSE(fileSystem->existFile("file.txt"));
    EXPECT_TRUE(fileSystem->existFile("DIR/FILE.TXT"));
}

TEST_F(ZipTest, ListingShowsTheSearchOrder)
{
    // The entries go in against the alphabet, so finding "alpha.txt" first shows that the listing
    // is sorted and not in archive order. The names come out in lower case.
    const Bytes archive = iotest::makeZip(
        {{"b/Zeta.txt", iotest::bytesOf("z")}, {"Alpha.txt", iotest::bytesOf("a")}});
    io::IReadFile* file = io::createMemoryReadFile(archive.data(), static_cast<s32>(archive.size()),
                                                   "listed.pak", false);
    io::IFileArchive* listing = io::createZipFileArchive(file);
    file->drop();
    ASSERT_NE(listing, nullptr);
    ASSERT_EQ(listing->getEntryCount(), 2u);
    EXPECT_STREQ(listing->getEntry(0).SimpleName.c_str(), "alpha.txt");
    EXPECT_STREQ(listing->getEntry(1).FullName.c_str(), "b/zeta.txt");
    listing->drop();
}

// Where each entry of the damaged archive begins.
struct Layout
{
    std::size_t header[3];
    std::size_t data[3];
};

// Expects three entries that carry their sizes and have no extra field, as the extra length is not
// added. With "a.txt" of 1000 stored bytes the first data begins at 30 + 5 = 35, the second header
// at 1035 and its data at 1070.
Layout layoutOf(const Bytes& bytes)
{
    Layout layout{};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i)
    {
        layout.header[i] = at;
        const std::size_t nameLength = bytes[at + 26] | (bytes[at + 27] << 8);
        layout.data[i] = at + 30 + nameLength;
        at = layout.data[i] + get32(bytes, at + 18);
    }
    return layout;
}

// One way to damage the three-entry archive and what must follow from it. An empty logged text
// means that nothing at all may be logged.
struct Damage
{
    const char* what;
    std::function<void(Bytes&, const Layout&)> apply;
    const char* outcome; // per entry a, b, c: 'o' opens, 'f' exists but fails, 'm' missing
    const char* logged;
    // Whether the damage is damage, which names the archive first.
    bool named = true;
};

class DamagedArchive : public ZipTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedArchive, FailsOnlyTheDamagedEntries)
{
    const Damage& damage = GetParam();
    const Bytes a = iotest::sampleBytes(1000, 11);
    const Bytes b = iotest::sampleBytes(5000, 12);
    const Bytes c = iotest::bytesOf("the last entry");
    Bytes archive = iotest::makeZip({{"a.txt", a, writers::ZipMethod::Stored},
                                     {"b.txt", b, writers::ZipMethod::Deflated},
                                     {"c.txt", c, writers::ZipMethod::Stored}});
    // The layout is worked out from the undamaged bytes before the change is applied, so its
    // offsets hold even when the change cuts the archive short.
    damage.apply(archive, layoutOf(archive));
    ASSERT_TRUE(mountBytes(archive)) << damage.what;
    const char* const names[] = {"a.txt", "b.txt", "c.txt"};
    const Bytes* contents[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
    {
        bool opened = false;
        const Bytes bytes = open(names[i], &opened);
        const char expected = damage.outcome[i];
        EXPECT_EQ(opened, expected == 'o') << damage.what << ": " << names[i];
        if (opened)
        {
            EXPECT_EQ(bytes, *contents[i]) << damage.what << ": " << names[i];
        }
        // Existence is checked apart from opening: an entry marked 'f' is listed but refused, one
        // marked 'm' was never taken in.
        EXPECT_EQ(fileSystem->existFile(names[i]), expected != 'm')
            << damage.what << ": " << names[i];
    }
    if (!damage.logged[0])
    {
        EXPECT_TRUE(log.lines.empty()) << damage.what;
        return;
    }
    EXPECT_TRUE(log.contains(damage.logged)) << damage.what;
    // Once, before any entry's own line, naming the archive.
    const std::string named = "Damaged archive " + dir.file("archive.pak") + ": ";
    const auto naming =
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const auto& line) { return line.text.rfind(named, 0) == 0; });
    EXPECT_EQ(naming, damage.named ? 1 : 0) << damage.what;
    if (damage.named)
    {
        EXPECT_EQ(log.lines.front().text.rfind(named, 0), 0u) << damage.what;
    }
}

// Patches are counted from an entry's header: flags at 6, method at 8, CRC-32 at 14, packed size
// at 18, unpacked size at 22, name length at 26. A high length byte of 0xFF makes the five-letter
// name 65285 bytes long. The last entry has 14 bytes of data, so data[2] + 14 is where the
// directory begins. The ZIP64 marker as packed size harms nothing while the directory can answer,
// and an unsupported method counts as no damage, so the archive is not named.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedArchive,
    ::testing::Values(
        Damage{"intact", [](Bytes&, const Layout&) {}, "ooo", ""},
        Damage{"stored byte flipped", [](Bytes& z, const Layout& l) { z[l.data[0] + 10] ^= 1; },
               "foo", "fails its CRC-32 check: a.txt"},
        Damage{"deflated byte flipped",
               [](Bytes& z, const Layout& l) { z[l.data[1] + 40] ^= 0x55; }, "ofo", "b.txt"},
        Damage{"stored CRC changed", [](Bytes& z, const Layout& l) { z[l.header[0] + 14] ^= 1; },
               "foo", "fails its CRC-32 check: a.txt"},
        Damage{"deflated size one larger",
               [](Bytes& z, const Layout& l) { set32(z, l.header[1] + 22, 5001); }, "ofo",
               "Error decompressing: b.txt"},
        Damage{"deflated size one smaller",
               [](Bytes& z, const Layout& l) { set32(z, l.header[1] + 22, 4999); }, "ofo",
               "Error decompressing: b.txt"},
        Damage{"deflated size absurd",
               [](Bytes& z, const Layout& l) { set32(z, l.header[1] + 22, 0x7FFFFFF0); }, "ofo",
               "Error decompressing: b.txt"},
        Damage{"deflated size negative",
               [](Bytes& z, const Layout& l) { set32(z, l.header[1] + 22, 0xFFFFFFF0); }, "omo",
               "Skipped archive entry \"b.txt\", which runs past the end of the archive"},
        Damage{"stored sizes disagree",
               [](Bytes& z, const Layout& l) { set32(z, l.header[0] + 22, 1001); }, "foo",
               "two different sizes: a.txt"},
        Damage{"first packed size the ZIP64 marker",
               [](Bytes& z, const Layout& l) { set32(z, l.header[0] + 18, 0xFFFFFFFF); }, "ooo",
               ""},
        Damage{"first packed size past the end",
               [](Bytes& z, const Layout& l) { set32(z, l.header[0] + 18, 0x00100000); }, "moo",
               "Skipped archive entry \"a.txt\", which runs past the end of the archive"},
        Damage{"middle packed size past the end",
               [](Bytes& z, const Layout& l) { set32(z, l.header[1] + 18, 0x7FFFFFF0); }, "omo",
               "Skipped archive entry \"b.txt\""},
        Damage{"last packed size past the end",
               [](Bytes& z, const Layout& l) { set32(z, l.header[2] + 18, 0x00100000); }, "oom",
               "runs past the end of the archive"},
        Damage{"name length past the end",
               [](Bytes& z, const Layout& l) { z[l.header[2] + 27] = 0xFF; }, "oom",
               "ends inside an entry's header"},
        Damage{"cut inside the deflated data",
               [](Bytes& z, const Layout& l) { z.resize(l.data[1] + 100); }, "omm",
               "runs past the end of the archive"},
        Damage{"cut inside a header", [](Bytes& z, const Layout& l) { z.resize(l.header[1] + 20); },
               "omm", "ends inside an entry's header"},
        Damage{"cut after a signature",
               [](Bytes& z, const Layout& l) { z.resize(l.header[2] + 4); }, "oom",
               "ends inside an entry's header"},
        Damage{"method twelve", [](Bytes& z, const Layout& l) { z[l.header[1] + 8] = 12; }, "ofo",
               "file has unsupported compression method.: b.txt", false},
        Damage{"middle signature flipped",
               [](Bytes& z, const Layout& l) { z[l.header[1] + 1] ^= 0xA5; }, "omo",
               "an entry's header is damaged"},
        Damage{"directory signature flipped",
               [](Bytes& z, const Layout& l) { z[l.data[2] + 14] ^= 0xFF; }, "ooo",
               "no entry header at byte "},
        Damage{"junk after the last entry",
               [](Bytes& z, const Layout& l)
               {
                   // Cuts the archive right behind the last data, which takes the directory away,
                   // and then leaves one byte that starts no header.
                   z.resize(l.data[2] + 14);
                   z.push_back('x');
               },
               "ooo", "no entry header at byte "},
        Damage{"sizes deferred to the directory",
               [](Bytes& z, const Layout& l)
               {
                   // Makes the middle entry look streamed: the flag is set and the checksum and
                   // sizes are zero. The directory still has the real values, so all three entries
                   // open.
                   z[l.header[1] + 6] |= 8;
                   set32(z, l.header[1] + 14, 0);
                   set32(z, l.header[1] + 18, 0);
                   set32(z, l.header[1] + 22, 0);
               },
               "ooo", ""},
        Damage{"deferred sizes and no directory",
               [](Bytes& z, const Layout& l)
               {
                   z[l.header[1] + 6] |= 8;
                   // Header, name and data of the last entry are kept, 30 + 5 + 14 = 49 bytes, and
                   // the directory is cut off. The last entry is whole but still missing, because
                   // the length of the one before it is unknown.
                   z.resize(l.header[2] + 30 + 5 + 14);
               },
               "omm", "keeps its sizes after its data"}),
    [](const ::testing::TestParamInfo<Damage>& info)
    {
        std::string name = info.param.what;
        // GoogleTest wants letters, digits and underscores in a name, so "stored CRC changed"
        // becomes "stored_CRC_changed". The cast keeps a negative char away from isalnum, which is
        // not defined for it.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
