// The file system's search order, plain-path rules and name splitting.
#include "IoFixtures.h"
#include "TestSupport.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IXMLReader.h"
#include "IXMLWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace irr;
using iotest::Bytes;

namespace
{

// Every test runs with a fresh file system and with the process's working directory moved into its
// own temporary folder, so relative names such as "first.pak" lead there. Tests put files and
// archives in place, mount them, and compare what `textOf` finds. The working directory belongs to
// the whole process, so these tests can't share a process with others running at the same time.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fileSystem = io::createFileSystem();
        // The old directory has to be saved before the switch, as `TearDown` has no other way to
        // know where to return.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        // `dir` is destroyed with the fixture, after `TearDown`, so the process has left the
        // temporary folder by then.
        std::filesystem::current_path(previous);
        fileSystem->drop();
    }

    // Builds a zip with a single entry in the temporary folder. The entry name may carry a folder
    // part, which lets a test check how paths are matched.
    void makeArchive(const std::string& name, const std::string& entry, const std::string& text)
    {
        iotest::writeFile(dir.file(name), iotest::makeZip({{entry, iotest::bytesOf(text)}}));
    }

    // Folds a failed open into the text "(none)", so that found and missing files can be checked
    // with the same comparison. The file is dropped before the bytes are turned into a string,
    // which works because `readRest` returned them by value.
    std::string textOf(const char* name)
    {
        io::IReadFile* file = fileSystem->createAndOpenFile(name);
        if (!file)
            return "(none)";
        const Bytes bytes = iotest::readRest(file);
        file->drop();
        return std::string(bytes.begin(), bytes.end());
    }

    testsupport::TempDir dir;
    std::filesystem::path previous;
    io::IFileSystem* fileSystem = nullptr;
    // As a member, the capture starts with the fixture's construction, before `SetUp`, and so
    // covers the creation of the file system too.
    iotest::LogCapture log;
};

// "shared.txt" exists in the folder and in two archives, and each of the other names in one place,
// so each text tells which source answered.
TEST_F(FileSystemTest, SearchesArchivesInMountOrderThenFoldersThenPlainPaths)
{
    std::filesystem::create_directories(dir.file("data"));
    iotest::writeFile(dir.file("data/shared.txt"), iotest::bytesOf("from the folder"));
    iotest::writeFile(dir.file("data/folder.txt"), iotest::bytesOf("only in the folder"));
    iotest::writeFile(dir.file("plain.txt"), iotest::bytesOf("plain"));
    // The folder part and the capital letter differ from the name asked for later; the two true
    // flags given at mounting let "shared.txt" match this entry.
    makeArchive("first.pak", "x/Shared.txt", "from the first archive");
    makeArchive("second.pak", "Shared.txt", "from the second archive");
    makeArchive("other.pak", "other.txt", "only in an archive");

    // The folder is mounted before the archives, yet the first archive wins below. Archives
    // therefore come before folders whatever the mount order, which decides only among the
    // archives.
    ASSERT_TRUE(fileSystem->addFolderFileArchive("data", true, true));
    ASSERT_TRUE(fileSystem->addZipFileArchive("first.pak", true, true));
    ASSERT_TRUE(fileSystem->addZipFileArchive("second.pak", true, true));
    ASSERT_TRUE(fileSystem->addZipFileArchive("other.pak", true, true));

    EXPECT_EQ(textOf("shared.txt"), "from the first archive");
    EXPECT_EQ(textOf("folder.txt"), "only in the folder");
    EXPECT_EQ(textOf("other.txt"), "only in an archive");
    EXPECT_EQ(textOf("plain.txt"), "plain");
    EXPECT_EQ(textOf("nowhere.txt"), "(none)");
    EXPECT_FALSE(fileSystem->existFile("nowhere.txt"));
    // Compares the two overloads with each other and leaves the answer itself open; it checks just
    // that a string object and a plain pointer are treated alike.
    EXPECT_TRUE(fileSystem->existFile(core::stringc("FOLDER.TXT")) ==
                fileSystem->existFile("FOLDER.TXT"));
    EXPECT_TRUE(fileSystem->existFile("plain.txt"));
    // The failed lookup of "nowhere.txt" must be silent too: a missing file is an ordinary answer
    // and not worth a log line.
    EXPECT_TRUE(log.lines.empty());
}

// "texture.pak" lies in "program" and not in the working directory, so opening it by its bare name
// works only if the archive itself is looked up through the folder mounted before.
TEST_F(FileSystemTest, AnArchiveMayComeFromAMountedFolder)
{
    std::filesystem::create_directories(dir.file("program"));
    iotest::writeFile(dir.file("program/texture.pak"),
                      iotest::makeZip({{"Court.png", iotest::bytesOf("court")}}));
    fileSystem->addFolderFileArchive(dir.file("program").c_str(), true, true);
    ASSERT_TRUE(fileSystem->addZipFileArchive("texture.pak", true, true));
    EXPECT_EQ(textOf("court.png"), "court");
}

TEST_F(FileSystemTest, NamesFromDataStayInsideTheData)
{
    std::filesystem::create_directories(dir.file("data/inner"));
    iotest::writeFile(dir.file("secret.txt"), iotest::bytesOf("outside"));
    iotest::writeFile(dir.file("data/inner/x.txt"), iotest::bytesOf("inside"));
    fileSystem->addFolderFileArchive(dir.file("data").c_str(), true, true);

    EXPECT_EQ(textOf("inner/x.txt"), "inside");
    EXPECT_EQ(textOf("secret.txt"), "outside") << "a plain relative path still opens";
    // Seen from "data", each name leads to the existing "secret.txt": "inner/../../secret.txt"
    // goes down one level and up two. An answer of "(none)" thus comes from the form of the name,
    // not from a missing file. The last one checks that a backslash counts as a separator.
    const char* const refused[] = {"../secret.txt", "inner/../../secret.txt", "..\\secret.txt"};
    for (const char* name : refused)
    {
        EXPECT_EQ(textOf(name), "(none)") << name;
        EXPECT_FALSE(fileSystem->existFile(name)) << name;
    }
    // The same file that opened by its relative name is refused by its full path, both for opening
    // and for the existence check.
    const std::string absolute = dir.file("secret.txt");
    EXPECT_EQ(textOf(absolute.c_str()), "(none)");
    EXPECT_FALSE(fileSystem->existFile(absolute.c_str()));
}

TEST_F(FileSystemTest, FolderArchivesJoinTheirNameAndReportTheAskedName)
{
    std::filesystem::create_directories(dir.file("Data"));
    iotest::writeFile(dir.file("Data/x.txt"), iotest::bytesOf("x"));
    const char* const mounts[] = {"Data", "Data/"};
    for (const char* mount : mounts)
    {
        // A new file system for each spelling keeps the mount without a slash from answering for
        // the one with it.
        io::IFileSystem* mounted = io::createFileSystem();
        mounted->addFolderFileArchive(mount, true, true);
        io::IReadFile* file = mounted->createAndOpenFile("x.txt");
        ASSERT_NE(file, nullptr) << mount;
        // The file reports the name it was asked for, without the folder that was joined to it for
        // opening.
        EXPECT_STREQ(file->getFileName(), "x.txt");
        file->drop();
        EXPECT_FALSE(mounted->existFile("X.TXT")) << "folders keep the case as asked";
        mounted->drop();
    }
}

// A null buffer gives no file even with a length of 4. The length 3 for "abc" leaves out the
// closing zero, so the size is that of the text.
TEST_F(FileSystemTest, MemoryFilesNeedABuffer)
{
    EXPECT_EQ(fileSystem->createMemoryReadFile(nullptr, 4, "null", false), nullptr);
    const char text[] = "abc";
    io::IReadFile* file = fileSystem->createMemoryReadFile(text, 3, "text", false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 3);
    file->drop();
}

TEST_F(FileSystemTest, SplitsNames)
{
    struct Split
    {
        const char* name;
        const char* dir;
        const char* base;
        const char* baseWithExtension;
    };
    // Both slashes separate, and the last one of either kind counts: "a/b\\c" splits into "a/b"
    // and "c". Without a separator the folder is ".", while "/c.txt" gives an empty one. The
    // extension starts at the last dot of the base name, so "b.tar.gz" keeps "b.tar", and the dot
    // in "dir.old/file" is not taken for one.
    const Split splits[] = {
        {"a/b/c.txt", "a/b", "c", "c.txt"},
        {"c.txt", ".", "c", "c.txt"},
        {"/c.txt", "", "c", "c.txt"},
        {"a\\c.txt", "a", "c", "c.txt"},
        {"a/b\\c", "a/b", "c", "c"},
        {"plain", ".", "plain", "plain"},
        {"dir.old/file", "dir.old", "file", "file"},
        {"a/b.tar.gz", "a", "b.tar", "b.tar.gz"},
    };
    for (const Split& split : splits)
    {
        EXPECT_STREQ(fileSystem->getFileDir(split.name).c_str(), split.dir) << split.name;
        EXPECT_STREQ(fileSystem->getFileBasename(split.name, false).c_str(), split.base)
            << split.name;
        EXPECT_STREQ(fileSystem->getFileBasename(split.name, true).c_str(), split.baseWithExtension)
            << split.name;
    }
}

TEST_F(FileSystemTest, WorkingDirectoryAndAbsolutePaths)
{
    iotest::writeFile(dir.file("here.txt"), iotest::bytesOf("here"));
    std::filesystem::create_directories(dir.file("sub"));
    // The temporary path may run through symbolic links, while the system reports the working
    // directory resolved, so the expected text is resolved as well.
    const std::string canonical = std::filesystem::canonical(dir.path()).string();

    const c8* first = fileSystem->getWorkingDirectory();
    EXPECT_EQ(first, fileSystem->getWorkingDirectory()) << "one shared buffer";
    // The returned pointer leads to a buffer that later calls reuse, so the path is copied before
    // the directory changes; `first` can't be relied on for the way back.
    const std::string saved = first;
    EXPECT_EQ(saved, canonical);
    EXPECT_STREQ(fileSystem->getAbsolutePath("here.txt").c_str(),
                 (canonical + "/here.txt").c_str());
    // A name that leads to no file on disk, such as one inside an archive, comes back unchanged
    // instead of being joined to the working directory.
    EXPECT_STREQ(fileSystem->getAbsolutePath("inside/archive.png").c_str(), "inside/archive.png");

    ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo("sub"));
    EXPECT_EQ(std::string(fileSystem->getWorkingDirectory()), canonical + "/sub");
    ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(saved.c_str()));
    EXPECT_EQ(std::string(fileSystem->getWorkingDirectory()), canonical);
    EXPECT_FALSE(fileSystem->changeWorkingDirectoryTo("no-such-folder"));
}

TEST_F(FileSystemTest, MakesXmlReadersByNameAndByFile)
{
    iotest::writeFile(dir.file("font.xml"), iotest::bytesOf("<font type=\"bitmap\"/>"));
    io::IXMLReader* wide = fileSystem->createXMLReader("font.xml");
    ASSERT_NE(wide, nullptr);
    // The text has no header, so the first node read is already the <font> element.
    ASSERT_TRUE(wide->read());
    EXPECT_STREQ(wide->getNodeName(), L"font");
    EXPECT_STREQ(wide->getAttributeValue(L"type"), L"bitmap");
    wide->drop();

    io::IReadFile* file = fileSystem->createAndOpenFile("font.xml");
    io::IXMLReaderUTF8* narrow = fileSystem->createXMLReaderUTF8(file);
    // A count of 1 is the test's own reference. The reader is used after the file is dropped, so
    // it must have taken in the content when it was created.
    EXPECT_EQ(file->getReferenceCount(), 1) << "the reader keeps no reference to the file";
    file->drop();
    ASSERT_TRUE(narrow->read());
    EXPECT_STREQ(narrow->getAttributeValueSafe("type"), "bitmap");
    narrow->drop();

    EXPECT_EQ(fileSystem->createXMLReader("missing.xml"), nullptr);
    // The cast picks the overload that takes a file; a bare nullptr would fit the one taking a
    // name as well.
    EXPECT_EQ(fileSystem->createXMLReaderUTF8(static_cast<io::IReadFile*>(nullptr)), nullptr);
}

TEST_F(FileSystemTest, WritesXmlThatItsReaderReadsBack)
{
    io::IXMLWriter* writer = fileSystem->createXMLWriter("written.xml");
    ASSERT_NE(writer, nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"font", true, L"type", L"vector");
    // The writer has to be released before the file is opened again, so that its output is
    // complete on disk.
    writer->drop();

    io::IXMLReader* reader = fileSystem->createXMLReader("written.xml");
    ASSERT_NE(reader, nullptr);
    bool found = false;
    // Passes over the header and any white space before the element. The node type is tested
    // first, so a name is built only for elements, and the loop also ends when the input runs out.
    while (!found && reader->read())
        found = reader->getNodeType() == io::EXNT_ELEMENT &&
                std::wstring(reader->getNodeName()) == L"font";
    ASSERT_TRUE(found);
    EXPECT_STREQ(reader->getAttributeValueSafe(L"type"), L"vector");
    reader->drop();

    EXPECT_EQ(fileSystem->createXMLWriter("no-such-folder/x.xml"), nullptr);
    io::IAttributes* attributes = fileSystem->createEmptyAttributes(nullptr);
    ASSERT_NE(attributes, nullptr);
    attributes->drop();
}

} // namespace
