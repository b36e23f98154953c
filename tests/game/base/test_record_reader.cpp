// The binary record reader: whole records or nothing, from the file system
// the device installs or from plain files.
#include "IFileSystem.h"
#include "IReadFile.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "base/Json.h"
#include "base/JsonRecords.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Builds the bytes by shifting, so the result does not depend on the machine's byte order. The
// cast to unsigned keeps the shift well defined for negative words: -2 becomes FE FF FF FF, and
// 300 becomes 2C 01 00 00.
std::vector<irr::u8> littleEndianWords(std::initializer_list<irr::s32> words)
{
    std::vector<irr::u8> bytes;
    for (irr::s32 word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<irr::u8>(static_cast<irr::u32>(word) >> (8 * i)));
    return bytes;
}

void writeFile(const std::string& path, const std::vector<irr::u8>& bytes)
{
    // Binary mode keeps bytes that look like line ends from being translated.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(RecordReader, ReadsConsecutiveRecords)
{
    // Seven words are 28 bytes: two records of 12 and a rest of 4, too little for a third.
    const std::vector<irr::u8> bytes = littleEndianWords({1, -2, 300, 4, 5, 6, 7});
    // The last argument leaves the memory with the vector, which must therefore outlive the
    // reader.
    irr::io::IReadFile* file = irr::io::createMemoryReadFile(
        bytes.data(), static_cast<irr::s32>(bytes.size()), "MainMenu.json", false);
    Json reader(file);
    // Gives up the test's own reference; the reads below depend on the reader holding one.
    file->drop();
    json::MAINMENU menu{};
    ASSERT_TRUE(reader.read(menu));
    EXPECT_EQ(menu.values[0], 1);
    EXPECT_EQ(menu.values[1], -2);
    EXPECT_EQ(menu.values[2], 300);
    json::MAINMENU second{};
    EXPECT_TRUE(reader.read(second));
    EXPECT_EQ(second.values[0], 4);
    json::MAINMENU third{{9, 9, 9}};
    EXPECT_FALSE(reader.read(third)) << "only 4 bytes left";
    EXPECT_EQ(third.values[0], 9) << "a short read leaves the record as it was";
}

// Records are filled straight from the file's bytes, so a member added, widened or padded would
// shift every value after it.
TEST(RecordReader, RecordSizesAreThoseOfTheFiles)
{
    EXPECT_EQ(sizeof(json::MAINMENU), 12u);
    EXPECT_EQ(sizeof(json::IGM), 12u);
    EXPECT_EQ(sizeof(json::SPLASH), 20u);
    EXPECT_EQ(sizeof(json::FIELD), 32u);
    EXPECT_EQ(sizeof(json::KEYBOARDLAYOUT_LITE), 224u);
}

TEST(RecordReader, MissingAndShortFilesFailCleanly)
{
    testsupport::TempDir folder;
    Json missing(folder.file("Field.json").c_str());
    EXPECT_FALSE(missing.isOpen());
    json::FIELD field{};
    EXPECT_FALSE(missing.read(field));
    // The cast picks the constructor that takes a file; a bare null pointer would also match the
    // one that takes a path.
    Json none(static_cast<irr::io::IReadFile*>(nullptr));
    EXPECT_FALSE(none.read(field));

    const std::string path = folder.file("Splash.json");
    // 16 bytes are too few for a SPLASH of 20 but enough for a MAINMENU of 12, so the same file
    // must fail for one and serve the other.
    writeFile(path, littleEndianWords({10, 20, 30, 40}));
    json::SPLASH splash{};
    EXPECT_FALSE(Json(path.c_str()).read(splash)) << "16 of 20 bytes";
    json::MAINMENU menu{};
    // A new reader starts at the beginning of the file, so the third value is 30.
    ASSERT_TRUE(Json(path.c_str()).read(menu));
    EXPECT_EQ(menu.values[2], 30);
}

TEST(RecordReader, FilesComeFromTheMountedFolders)
{
    testsupport::TempDir folder;
    // Exactly one FIELD record, whose first four bytes are groundWidth.
    std::vector<irr::u8> bytes(32, 0);
    const float width = 10.97f;
    std::memcpy(bytes.data(), &width, 4);
    writeFile(folder.file("Field.json"), bytes);

    irr::io::IFileSystem* fileSystem = irr::io::createFileSystem();
    ASSERT_TRUE(fileSystem->addFolderFileArchive(folder.path().string().c_str()));
    json::FIELD field{};
    EXPECT_TRUE(Json("Field.json", fileSystem).read(field));
    EXPECT_FLOAT_EQ(field.groundWidth, 10.97f);

    // From here a reader given only a name looks in the mounted folder, where the call above had
    // to pass the file system.
    Json::setDefaultFileSystem(fileSystem);
    json::FIELD again{};
    EXPECT_TRUE(Json("Field.json").read(again));
    // Reset before the drop, so that no later reader goes through a file system this test has
    // given up.
    Json::setDefaultFileSystem(nullptr);
    EXPECT_FLOAT_EQ(again.groundWidth, 10.97f);
    fileSystem->drop();
}

// Every menu screen reads the same layout file while the game runs: a damaged
// value in it is said once, naming the file and the field.
TEST(RecordReader, AnUnexpectedValueIsSaidOncePerFileAndField)
{
    LogCapture log;
    // Nine calls with three different pairs of file and field must leave three lines. "layout
    // value 0" occurs in both files, so the field alone cannot be what marks a message as said.
    for (int pass = 0; pass < 3; ++pass)
    {
        Json::noteUnexpected("Once.json", "layout value 0", -1515870811, "ignored");
        Json::noteUnexpected("Once.json", "layout value 1", 7, "ignored");
        Json::noteUnexpected("Other.json", "layout value 0", 7, "ignored");
    }
    struct Expected
    {
        const char* file;
        const char* field;
    };
    for (const Expected& e :
         {Expected{"Once.json", "layout value 0 -1515870811"},
          Expected{"Once.json", "layout value 1 7"}, Expected{"Other.json", "layout value 0 7"}})
    {
        int lines = 0;
        for (const LogCapture::Line& line : log.lines)
            lines += line.text.find(e.file) != std::string::npos &&
                             line.text.find(e.field) != std::string::npos
                         ? 1
                         : 0;
        EXPECT_EQ(lines, 1) << e.file << " " << e.field;
    }
    // The loop above counts only lines it expects; the total rules out others.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.contains("Once.json", irr::ELL_WARNING));
}
