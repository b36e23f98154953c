// The online client's configuration file, profile file and credential file.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/ProfileFiles.h"
#include "net/online/Varlink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using onlinetest::ClientFolders;

namespace
{

// Checks what Varlink reads from and writes to its three files: oconf.bar, online.sav and
// online.cred. A test first sets up its own folders and files, and only then builds the client,
// whose constructor loads them. Results are checked through the getters and through the raw bytes
// on disk, for which the helpers here build and read 502-byte profile records. A second client
// built on the same folders shows what was really stored. A file that cannot be read gives an
// empty vector here.
std::vector<unsigned char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stores the lowest byte first: 1200 is 0x4B0 and becomes B0 04 00 00. The cast to unsigned keeps
// the shift well defined for negative values.
void putInt(std::vector<unsigned char>& bytes, int at, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Writes no terminator; the zero-filled record supplies it as long as the text is shorter than its
// field. The caller must keep at + size within the vector.
void putText(std::vector<unsigned char>& bytes, int at, const std::string& text)
{
    std::memcpy(bytes.data() + at, text.data(), text.size());
}

// An "online.sav" record as an earlier version of the game wrote it.
std::vector<unsigned char> profileRecord(int version, const std::string& password)
{
    // The name takes bytes 4 to 49 and the password 50 to 95, 46 bytes each. The country has 16
    // bytes from 482, and the score fills the last four, 498 to 501. The tests below use these
    // offsets directly.
    std::vector<unsigned char> bytes(502, 0);
    putInt(bytes, 0, version);
    putText(bytes, 4, "ann");
    putText(bytes, 50, password);
    putText(bytes, 96, "ann@example.org");
    putInt(bytes, 478, 1);
    putText(bytes, 482, "DE");
    putInt(bytes, 498, 1200);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The temporary stream is closed at the end of the statement, so a client built next sees the
    // complete file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(VarlinkConfigTest, ReadsItsSettingsByTheLineRules)
{
    // An empty line ends the reading, so the URL after it in the first row is not seen. Keys must
    // match in case and have no space before the colon; spaces in front of the key or the value
    // are skipped. The first colon splits the line, which keeps "a:b" whole, and one "\r" is
    // dropped at the end. Of two equal keys the later wins, so 3 and then 4 gives 4.
    const struct
    {
        const char* text;
        int gameId;
        const char* host;
        const char* path;
        const char* version;
    } cases[] = {
        {"QDX:5\nVLPHPVerNo:2\n\nVarlinkURL:http://h/x\n", 5, nullptr, nullptr, "2"},
        {"   QDX:    12\r\n", 12, nullptr, nullptr, nullptr},
        {"QDX :12\n", 0, nullptr, nullptr, nullptr},
        {"qdx:12\n", 0, nullptr, nullptr, nullptr},
        {"VarlinkURL: http://H/a/b\n", 0, "H", "/a/b", nullptr},
        {"VarlinkURL: http://H\n", 0, "H", "", nullptr},
        {"VarlinkURL: http://h:8080/a:b\n", 0, "h:8080", "/a:b", nullptr},
        {"VarlinkURL: no-slashes\n", 0, nullptr, nullptr, nullptr},
        {"no colon here\nQDX:3\nQDX:4\n", 4, nullptr, nullptr, nullptr},
        {"VLPHPVerNo:a:b\r\r\n", 0, nullptr, nullptr, "a:b\r"},
    };
    for (const auto& c : cases)
    {
        ClientFolders folders(80);
        folders.writeConfig(c.text);
        Varlink client;
        SCOPED_TRACE(c.text);
        EXPECT_EQ(client.getGameId(), c.gameId);
        const auto same = [](const char* got, const char* want) {
            return want == nullptr ? got == nullptr : got != nullptr && std::strcmp(got, want) == 0;
        };
        EXPECT_TRUE(same(client.getWebHost(), c.host)) << (client.getWebHost() ?: "null");
        EXPECT_TRUE(same(client.getWebPath(), c.path)) << (client.getWebPath() ?: "null");
        EXPECT_TRUE(same(client.getScriptVersion(), c.version));
    }
}

TEST(VarlinkConfigTest, EndpointsPortsAndLimits)
{
    ClientFolders folders(80);
    const std::string longValue(300, 'v');
    // The scheme and the path are stripped from the matchmaking address, and one UPNPPort sets
    // both the local and the external port. The value of 300 characters is cut to 255, and the
    // unknown key of 40 characters must do no harm to the settings before it.
    folders.writeConfig("VarlinkMPURL: tcp://mm.example:4000/x\nVarlinkDWURL: http://d/\n"
                        "UPNPPort: 5100\nPINGPort: 5101\nUPNPPortTry: 3\n"
                        "VLPHPVerNo: " +
                        longValue + "\n" + std::string(40, 'K') + ":1\n");
    Varlink client;
    EXPECT_STREQ(client.getMatchmakingHost(), "mm.example");
    EXPECT_EQ(client.getMatchmakingPort(), 4000);
    EXPECT_STREQ(client.getDownloadURL(), "http://d/");
    EXPECT_EQ(client.getLocalAddress()->getPort(), 5100);
    EXPECT_EQ(client.getExternalAddress()->getUdpPort(), 5100);
    EXPECT_EQ(client.getPingAddress()->getPort(), 5101);
    EXPECT_EQ(client.getMappingAttempts(), 3);
    EXPECT_EQ(std::string(client.getScriptVersion()), longValue.substr(0, 255));
}

TEST(VarlinkConfigTest, MissingFileLeavesTheDefaultsAndSendsNothing)
{
    ClientFolders folders(80);
    std::filesystem::remove(folders.data("oconf.bar"));
    nettest::StdoutCapture log;
    Varlink client;
    EXPECT_EQ(client.getWebHost(), nullptr);
    EXPECT_EQ(client.getMappingAttempts(), 0);
    EXPECT_NE(log.text().find("Varlink::LoadConfig() oconf.bar not found \n"), std::string::npos);
    client.sendGetCountry();
    EXPECT_EQ(client.getLastError(), -100);
    // With no request under way, the handler must leave the error of the failed send in place.
    client.handleGetCountry();
    EXPECT_EQ(client.getLastError(), -100);
}

TEST(VarlinkProfileTest, SavesTheRecordWithoutPasswordAndTheCredentialFileApart)
{
    ClientFolders folders(80);
    Varlink client;
    client.sendLogin("ann", "s3cret");
    client.cleanup();
    // SetScore() writes the record by itself; the file is read next without a call to
    // SaveProfile().
    client.SetScore(77);
    const std::vector<unsigned char> bytes = readAll(folders.save("online.sav"));
    ASSERT_EQ(bytes.size(), 502u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[4]), "ann");
    EXPECT_TRUE(std::all_of(bytes.begin() + 50, bytes.begin() + 96,
                            [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(bytes[498], 77);
    const std::string cred = folders.save("online.cred");
    struct stat info;
    ASSERT_EQ(::stat(cred.c_str(), &info), 0);
    // The password file may be read and written by its owner alone, and holds the bare text
    // without a terminator or line break.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::vector<unsigned char> stored = readAll(cred);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "s3cret");

    Varlink again;
    EXPECT_STREQ(again.GetUsername(), "ann");
    EXPECT_STREQ(again.GetPassword(), "s3cret");
    EXPECT_EQ(again.GetScore(), 77);
}

TEST(VarlinkProfileTest, PasswordOfAnOlderFileMovesToTheCredentialFile)
{
    ClientFolders folders(80);
    writeBytes(folders.save("online.sav"), profileRecord(2, "oldpass"));
    Varlink client;
    EXPECT_STREQ(client.GetPassword(), "oldpass");
    EXPECT_STREQ(client.GetCountry(), "DE");
    EXPECT_EQ(client.GetEmailFlag(), 1);
    // Loading leaves the files as they are; the password moves when the profile is saved, which
    // also clears its old field.
    EXPECT_FALSE(std::filesystem::exists(folders.save("online.cred")));
    ASSERT_EQ(client.SaveProfile(), 1);
    const std::vector<unsigned char> bytes = readAll(folders.save("online.sav"));
    EXPECT_TRUE(std::all_of(bytes.begin() + 50, bytes.begin() + 96,
                            [](unsigned char b) { return b == 0; }));
    const std::vector<unsigned char> cred = readAll(folders.save("online.cred"));
    EXPECT_EQ(std::string(cred.begin(), cred.end()), "oldpass");
}

TEST(VarlinkProfileTest, OtherVersionsAndShortFilesReadAsNoProfile)
{
    // Versions 1 and 3 lie on either side of the accepted 2, and three bytes cannot even hold the
    // version number. The client must ignore such a file without rewriting it.
    const std::vector<std::vector<unsigned char>> files = {
        profileRecord(1, ""), {2, 0, 0}, {}, profileRecord(3, "")};
    for (const auto& file : files)
    {
        ClientFolders folders(80);
        writeBytes(folders.save("online.sav"), file);
        Varlink client;
        EXPECT_FALSE(client.IsProfileStored());
        EXPECT_EQ(client.GetScore(), Varlink::kNoScore);
        EXPECT_EQ(readAll(folders.save("online.sav")), file);
    }
}

TEST(VarlinkProfileTest, UnterminatedFieldsAreCutToTheirLength)
{
    ClientFolders folders(80);
    std::vector<unsigned char> bytes = profileRecord(2, "");
    // Both fields are filled to their last byte, so no terminator is left. The client gives up the
    // last character for one: 46 becomes 45 and 16 becomes 15.
    std::fill(bytes.begin() + 4, bytes.begin() + 50, 'n');
    std::fill(bytes.begin() + 482, bytes.begin() + 498, 'c');
    writeBytes(folders.save("online.sav"), bytes);
    Varlink client;
    EXPECT_EQ(std::string(client.GetUsername()), std::string(45, 'n'));
    EXPECT_EQ(std::string(client.GetCountry()), std::string(15, 'c'));
}

TEST(VarlinkProfileTest, EraseEmptiesTheFileAndResetKeepsTheCountry)
{
    ClientFolders folders(80);
    writeBytes(folders.save("online.sav"), profileRecord(2, ""));
    profilefiles::storePassword("pw");
    Varlink client;
    EXPECT_STREQ(client.GetPassword(), "pw");
    // Erasing empties online.sav but keeps the file, and removes online.cred. In memory the
    // country survives, while the name, password and score no longer count as stored, so loading
    // again returns 0.
    ASSERT_EQ(client.EraseProfile(), 1);
    EXPECT_EQ(std::filesystem::file_size(folders.save("online.sav")), 0u);
    EXPECT_FALSE(std::filesystem::exists(folders.save("online.cred")));
    EXPECT_FALSE(client.IsProfileStored());
    EXPECT_STREQ(client.GetPassword(), "");
    EXPECT_STREQ(client.GetCountry(), "DE");
    EXPECT_EQ(client.GetScore(), Varlink::kNoScore);
    EXPECT_EQ(client.LoadProfile(), 0);
}

TEST(VarlinkProfileTest, SaveThatCannotWriteKeepsTheOldFile)
{
    ClientFolders folders(80);
    writeBytes(folders.save("online.sav"), profileRecord(2, ""));
    Varlink client;
    client.SetUsername("bob");
    // Mode 0500 forbids creating or renaming files in the folder. Root is not bound by it, hence
    // the unprivileged run. The mode is set back before returning, and 0 stands for the expected
    // failed save.
    const int result = testsupport::runUnprivileged(folders.save(""),
                                                    [&]
                                                    {
                                                        ::chmod(folders.save("").c_str(), 0500);
                                                        const int saved = client.SaveProfile();
                                                        ::chmod(folders.save("").c_str(), 0700);
                                                        return saved == 0 ? 0 : 1;
                                                    });
    EXPECT_EQ(result, 0);
    const std::vector<unsigned char> bytes = readAll(folders.save("online.sav"));
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[4]), "ann");
}

TEST(VarlinkProfileTest, UserNameIsCutTo45Characters)
{
    ClientFolders folders(80);
    Varlink client;
    client.SetUsername(std::string(60, 'x').c_str());
    EXPECT_EQ(std::string(client.GetUsername()).size(), 45u);
    // Setting a name is enough for this; no save was asked for.
    EXPECT_TRUE(client.IsProfileStored());
}

// The e-mail address is the player's own: neither reading nor writing the
// profile puts it in the log, whatever the level.
TEST(VarlinkProfileTest, LogNeverShowsTheEmailAddress)
{
    ClientFolders folders(80);
    writeBytes(folders.save("online.sav"), profileRecord(2, ""));
    // The capture has to start before the client is built, because the constructor already logs
    // the loading.
    nettest::StdoutCapture log;
    Varlink client;
    ASSERT_STREQ(client.GetEmail(), "ann@example.org");
    client.SetScore(5);
    client.sendRegister("bea", "pw", "FR", "bea@example.net", 1);
    client.cleanup();
    client.SaveProfile();
    Varlink again;
    ASSERT_STREQ(again.GetEmail(), "bea@example.net");
    const std::string text = log.text();
    // The log must contain the save and load entries, otherwise the search below would pass on an
    // empty log.
    ASSERT_NE(text.find("SaveProfile()"), std::string::npos) << text;
    ASSERT_NE(text.find("LoadProfile()"), std::string::npos) << text;
    for (const char* address : {"ann@example.org", "bea@example.net", "example"})
        EXPECT_EQ(text.find(address), std::string::npos) << address << "\n" << text;
}
