// tennis-data ls on an archive it can read only in part: the archive and the
// byte where its entries stop are said, and the listing is no success.
#include "DataTool.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Eleven stored entries, the first over a quarter of the archive, as an
// actor's model is; it ends, and the second header begins, at byte 2055.
Bytes actorArchive()
{
    std::vector<writers::ZipEntry> entries = {
        {"actor/model.bdae", Bytes(2009, 'm'), writers::ZipMethod::Stored}};
    for (int i = 1; i <= 10; ++i)
        entries.push_back({"actor/part" + std::to_string(i) + ".bin",
                           Bytes(200, static_cast<std::uint8_t>('a' + i)),
                           writers::ZipMethod::Stored});
    Bytes archive;
    std::string error;
    EXPECT_TRUE(writers::encodeZip(entries, archive, error)) << error;
    return archive;
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class LsVerb : public ::testing::Test
{
protected:
    // The verb's exit status; its output and its messages are kept.
    int ls(const std::string& archive)
    {
        return testsupport::runCommand("cd '" + dir.path().string() + "' && " + datatool::tool() +
                                       " ls " + archive + " >out 2>err");
    }
    std::string out() const { return datatool::readText(dir.file("out")); }
    std::string err() const { return datatool::readText(dir.file("err")); }
    // The rows below the listing's heading.
    std::size_t rows() const { return occurrences(out(), "\n") - 1; }

    testsupport::TempDir dir;
};

TEST_F(LsVerb, AnArchiveReadOnlyInPartIsNamedAndFails)
{
    const Bytes whole = actorArchive();
    // Every seventh byte flipped from a quarter on, the directory among them.
    Bytes damaged = whole;
    for (std::size_t at = damaged.size() / 4; at < damaged.size(); at += 7)
        damaged[at] ^= 0xFF;
    writeBytes(dir.file("Actor.pak"), damaged);
    writeBytes(dir.file("whole.pak"), whole);

    EXPECT_EQ(ls("Actor.pak"), 1);
    EXPECT_EQ(rows(), 1u) << out();
    EXPECT_EQ(occurrences(err(), "Actor.pak"), 2u) << err();
    EXPECT_NE(err().find("engine: Damaged archive Actor.pak: no entry header at byte 2055, where "
                         "the reading of its entries stops\n"),
              std::string::npos)
        << err();
    EXPECT_NE(err().find(
                  "tennis-data: 'Actor.pak' is damaged and was read only in part (1 entry listed)"),
              std::string::npos)
        << err();

    EXPECT_EQ(ls("whole.pak"), 0) << err();
    EXPECT_EQ(rows(), 11u) << out();
    EXPECT_EQ(err(), "");
}

} // namespace
