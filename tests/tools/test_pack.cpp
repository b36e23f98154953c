// The data tool's archive verbs, checked against Info-ZIP.
#include "DataTool.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using testsupport::runCommand;

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The tests' shell commands change folder before they start this program, so the path has to hold
// from folders other than the one the tests were started in.
std::string tool()
{
    return (testsupport::binDir() / "tennis-data").string();
}

// Creates the missing parent folders first, because an output stream does not make them. An
// existing file is replaced whole, which the bundle test uses to change a source between two runs.
void writeFile(const std::string& path, const Bytes& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path)
{
    // A file that cannot be opened yields no characters, so a missing file and an empty one both
    // come back as an empty vector. Tests that care about the difference ask fs::exists.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path)
{
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Two words and a digit repeated make data that deflate shrinks well. The fixed seed gives the
// same bytes on each call, so a test can call this again for the expected content instead of
// keeping a copy. A shorter result is a prefix of a longer one: textBytes(100) and textBytes(101)
// differ only by the last byte.
Bytes textBytes(std::size_t size)
{
    Bytes bytes;
    std::mt19937 random(9);
    while (bytes.size() < size)
    {
        const std::string word = random() % 2 ? "rally " : "tie-break ";
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(static_cast<std::uint8_t>('0' + random() % 10));
    }
    // The loop stops at or past the wanted size, so the last word may have to be cut short.
    bytes.resize(size);
    return bytes;
}

// The counterpart of textBytes: random bytes do not shrink under deflate, so the packer is
// expected to store them as they are.
Bytes noiseBytes(std::size_t size)
{
    Bytes bytes(size);
    std::mt19937 random(4);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so without the two programs no
        // test of this fixture fails for lack of files.
        if (!testsupport::haveProgram("zip") || !testsupport::haveProgram("unzip"))
            GTEST_SKIP() << "Info-ZIP zip and unzip are needed";
        // The mixed case and the nested folders matter: the tests look these files up by other
        // spellings and without their folders. Between them the files cover deflated, stored and
        // empty entries.
        writeFile(dir.file("tree/Court/Grass.PNG"), textBytes(30000));
        writeFile(dir.file("tree/noise.bin"), noiseBytes(4000));
        writeFile(dir.file("tree/empty.txt"), {});
        writeFile(dir.file("tree/Deep/Er/Table.TXT"), textBytes(333));
    }

    // Runs in the tree folder; stdout and stderr go to files of the temp folder.
    int run(const std::string& arguments)
    {
        // Each call overwrites both files, so output has to be read before the next run. The
        // result is compared with the command's exit status: 0 for success, 1 for a failed
        // operation, 2 for incomplete arguments.
        return runCommand("cd '" + dir.file("tree") + "' && " + arguments + " >'" +
                          dir.file("out") + "' 2>'" + dir.file("err") + "'");
    }

    // `tennis-data cat` and `unzip -p` agree on the entry, and both give `expected`.
    void expectSameAsUnzip(const std::string& archive, const std::string& entry,
                           const std::string& name, const Bytes& expected)
    {
        // The two programs get different names for one entry: unzip needs the exact stored path,
        // while the tool is given the name as the engine would look it up. A failed ASSERT leaves
        // only this helper, and the calling test carries on.
        ASSERT_EQ(run(tool() + " cat '" + name + "' --mount '" + archive + "'"), 0)
            << name << ": " << readText(dir.file("err"));
        // Has to be read now, since the unzip run below writes to the same output file.
        const Bytes ours = readFile(dir.file("out"));
        ASSERT_EQ(run("unzip -p '" + archive + "' '" + entry + "'"), 0) << entry;
        EXPECT_EQ(ours, readFile(dir.file("out"))) << entry;
        EXPECT_EQ(ours, expected) << entry;
    }

    testsupport::TempDir dir;
};

TEST_F(PackTest, PackedArchivesPassInfoZipAndReadBackThroughTheEngine)
{
    const std::string archive = dir.file("packed.pak");
    ASSERT_EQ(run(tool() + " pack '" + archive +
                  "' Court/Grass.PNG ./noise.bin empty.txt Deep/Er/Table.TXT"),
              0)
        << readText(dir.file("err"));
    // The -t option makes unzip decompress the entries and check their CRCs, a judgement
    // independent of the project's own reader.
    ASSERT_EQ(run("unzip -tq '" + archive + "'"), 0) << readText(dir.file("out"));

    expectSameAsUnzip(archive, "Court/Grass.PNG", "grass.png",
                      readFile(dir.file("tree/Court/Grass.PNG")));
    // The file was packed as ./noise.bin, yet unzip is asked for noise.bin, so the packer has to
    // drop the leading dot and slash.
    expectSameAsUnzip(archive, "noise.bin", "NOISE.BIN", readFile(dir.file("tree/noise.bin")));
    expectSameAsUnzip(archive, "empty.txt", "empty.txt", {});
    // The folder x does not exist in the archive. The lookup goes by the last part of the name, in
    // any case.
    expectSameAsUnzip(archive, "Deep/Er/Table.TXT", "x/table.txt",
                      readFile(dir.file("tree/Deep/Er/Table.TXT")));

    ASSERT_EQ(run(tool() + " ls '" + archive + "'"), 0);
    const std::string listing = readText(dir.file("out"));
    // These searches include the padding between method and size, so a change to the column widths
    // of ls breaks them too.
    EXPECT_NE(listing.find("deflated        30000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("stored           4000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("stored              0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("grass.png                court/grass.png"), std::string::npos)
        << listing;
}

TEST_F(PackTest, InfoZipArchivesReadAlikeThroughTheEngine)
{
    for (const char* level : {"-0", "-9"})
    {
        // One archive per level, because zip updates an archive that already exists instead of
        // starting afresh. Level 0 stores the entries and level 9 compresses them as hard as it
        // can, so both reading paths are used.
        const std::string archive = dir.file(std::string("info") + level + ".zip");
        ASSERT_EQ(run(std::string("zip -q -r ") + level + " '" + archive + "' ."), 0);
        expectSameAsUnzip(archive, "Court/Grass.PNG", "Grass.png",
                          readFile(dir.file("tree/Court/Grass.PNG")));
        expectSameAsUnzip(archive, "noise.bin", "noise.bin", readFile(dir.file("tree/noise.bin")));
        expectSameAsUnzip(archive, "empty.txt", "EMPTY.txt", {});
    }
}

TEST_F(PackTest, PackRefusesNamesTheEngineCouldNotTellApart)
{
    // Once the folder is dropped and the case folded, this file and Court/Grass.PNG are both
    // grass.png.
    writeFile(dir.file("tree/other/grass.png"), textBytes(10));
    EXPECT_EQ(run(tool() + " pack '" + dir.file("dup.pak") + "' Court/Grass.PNG other/grass.png"),
              1);
    EXPECT_NE(readText(dir.file("err")).find("grass.png"), std::string::npos);
    // A refused pack must leave no archive behind.
    EXPECT_FALSE(fs::exists(dir.file("dup.pak")));
    // This path leads to a file that does exist, so the refusal comes from the step out of the
    // folder, not from a missing file.
    EXPECT_EQ(run(tool() + " pack '" + dir.file("up.pak") + "' ../tree/noise.bin"), 1);
    EXPECT_EQ(run(tool() + " pack '" + dir.file("none.pak") + "' missing.bin"), 1);
    EXPECT_EQ(run(tool() + " pack '" + dir.file("none.pak") + "'"), 2);
}

TEST_F(PackTest, CatFailsLoudlyOnMissingUnsupportedAndDamagedEntries)
{
    ASSERT_EQ(run("zip -q -Z bzip2 '" + dir.file("bzip2.zip") + "' Court/Grass.PNG"), 0);
    ASSERT_EQ(run(tool() + " pack '" + dir.file("good.pak") + "' Court/Grass.PNG noise.bin"), 0);
    Bytes damaged = readFile(dir.file("good.pak"));
    // A local file header takes 30 bytes and the name Court/Grass.PNG 15, so the entry's data
    // starts at offset 45 and this flips one bit at offset 55. That holds only while
    // Court/Grass.PNG is packed first and without an extra field. The directory at the end stays
    // intact, so the archive still mounts and the error shows on reading.
    damaged[30 + 15 + 10] ^= 0x40; // inside the deflated bytes of Court/Grass.PNG
    writeFile(dir.file("damaged.pak"), damaged);
    writeFile(dir.file("text.pak"), Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'});

    struct Failure
    {
        std::string arguments;
        const char* message;
    };
    const Failure failures[] = {
        {"cat missing.png --mount '" + dir.file("good.pak") + "'", "missing.png"},
        {"cat grass.png --mount '" + dir.file("bzip2.zip") + "'", "unsupported compression method"},
        {"cat grass.png --mount '" + dir.file("damaged.pak") + "'", "grass.png"},
        {"cat grass.png --mount '" + dir.file("text.pak") + "'", "Not a ZIP archive"},
        {"cat grass.png --mount '" + dir.file("nowhere.pak") + "'", "cannot mount"},
    };
    for (const Failure& failure : failures)
    {
        EXPECT_EQ(run(tool() + " " + failure.arguments), 1) << failure.arguments;
        EXPECT_NE(readText(dir.file("err")).find(failure.message), std::string::npos)
            << failure.arguments << ": " << readText(dir.file("err"));
        // Nothing may reach stdout on failure, so a caller who redirects it does not end up with
        // part of an entry.
        EXPECT_TRUE(readFile(dir.file("out")).empty()) << failure.arguments;
    }
    EXPECT_EQ(run(tool() + " cat grass.png"), 2);
}

TEST_F(PackTest, CatSearchesArchivesInMountOrderBeforeFolders)
{
    writeFile(dir.file("first/Shared.txt"), Bytes{'1'});
    writeFile(dir.file("second/shared.txt"), Bytes{'2'});
    writeFile(dir.file("folder/shared.txt"), Bytes{'f'});
    writeFile(dir.file("folder/only.txt"), Bytes{'o'});
    // Uses runCommand directly because run would change to the tree folder, and the entry has to
    // be stored without a folder part.
    ASSERT_EQ(
        runCommand("cd '" + dir.file("first") + "' && " + tool() + " pack ../first.pak Shared.txt"),
        0);
    ASSERT_EQ(runCommand("cd '" + dir.file("second") + "' && " + tool() +
                         " pack ../second.pak shared.txt"),
              0);
    // The folder comes first on the command line on purpose: the answer 1 below shows that
    // archives still go before it, and that the first archive hides the second.
    const std::string mounts = " --mount '" + dir.file("folder") + "' '" + dir.file("first.pak") +
                               "' '" + dir.file("second.pak") + "'";
    ASSERT_EQ(run(tool() + " cat shared.txt" + mounts), 0);
    EXPECT_EQ(readText(dir.file("out")), "1");
    // Neither archive has this name, so the search has to go on to the folder.
    ASSERT_EQ(run(tool() + " cat only.txt" + mounts), 0);
    EXPECT_EQ(readText(dir.file("out")), "o");
}

TEST_F(PackTest, BundleWritesTheSevenArchivesOnlyWhenTheyChange)
{
    const std::string data = dir.file("data");
    const std::string out = dir.file("bin");
    datatool::copyDataFolder(data);
    writeFile(data + "/bundle/texture/Court/Grass.PNG", textBytes(5000));
    writeFile(data + "/bundle/strings/English.txt", textBytes(100));
    writeFile(data + "/bundle/strings/.keep", {});
    ASSERT_EQ(run(tool() + " bundle '" + data + "' '" + out + "'"), 0) << readText(dir.file("err"));

    const char* const archives[] = {"texture.pak",   "scripted_data.pak", "sprites.pak", "a2d.pak",
                                    "playfield.pak", "Actor.pak",         "strings.pak"};
    for (const char* archive : archives)
    {
        ASSERT_TRUE(fs::exists(out + "/" + archive)) << archive;
        EXPECT_EQ(run(tool() + " ls '" + out + "/" + archive + "'"), 0) << archive;
    }
    EXPECT_EQ(run("unzip -tq '" + out + "/texture.pak'"), 0);
    ASSERT_EQ(run(tool() + " cat grass.png --mount '" + out + "/texture.pak'"), 0);
    EXPECT_EQ(readFile(dir.file("out")), textBytes(5000));
    ASSERT_EQ(run(tool() + " ls '" + out + "/strings.pak'"), 0);
    // The .keep file written above must be left out of the archive.
    EXPECT_EQ(readText(dir.file("out")).find(".keep"), std::string::npos);

    const auto texture = fs::last_write_time(out + "/texture.pak");
    const auto strings = fs::last_write_time(out + "/strings.pak");
    // Moving both times back an hour makes a rewrite visible however coarse the file system's
    // clock is. Without it, a second run within the same tick could leave an equal time.
    fs::last_write_time(out + "/texture.pak", texture - std::chrono::hours(1));
    fs::last_write_time(out + "/strings.pak", strings - std::chrono::hours(1));
    // One more byte changes strings.pak alone, so the second run has to rewrite that archive and
    // leave texture.pak with its old time.
    writeFile(data + "/bundle/strings/English.txt", textBytes(101));
    ASSERT_EQ(run(tool() + " bundle '" + data + "' '" + out + "'"), 0);
    EXPECT_EQ(fs::last_write_time(out + "/texture.pak"), texture - std::chrono::hours(1))
        << "an unchanged archive is left alone";
    EXPECT_NE(fs::last_write_time(out + "/strings.pak"), strings - std::chrono::hours(1));
}

TEST(ZipWriter, EmptyArchiveIsJustTheEndRecord)
{
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeZip({}, bytes, error));
    // The end of central directory record is 22 bytes long when it carries no comment.
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(writers::zipSimpleName("Dir/Sub/File.PNG"), "file.png");
    // A slash at the very start does not count as the end of a folder and stays in the name.
    EXPECT_EQ(writers::zipSimpleName("/Top.txt"), "/top.txt");
    // The encoder refuses an entry without a name, and below one whose name is 1024 characters
    // long.
    EXPECT_FALSE(writers::encodeZip({{"", {}}}, bytes, error));
    EXPECT_FALSE(writers::encodeZip({{std::string(1024, 'x'), {}}}, bytes, error));
}

} // namespace
