// Profile fixtures written by the data tool, read by the online client, and
// the tool's dump of them.
#include "OnlineFixtures.h"
#include "net/online/Varlink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using onlinetest::ClientFolders;

namespace
{

// Checks the tennis-data tool and the Varlink client against each other. The tool runs as a
// separate program and writes online.sav into the folders the client uses; a Varlink built
// afterwards loads the file in its constructor. Exit codes come from runCommand(), while output()
// gathers the printed text for the dump checks.
std::string tool()
{
    return (testsupport::binDir() / "tennis-data").string();
}

// Merges stderr into the text, so a refusal can be searched like normal output. The exit status is
// dropped, and a pipe that cannot be opened gives an empty string.
std::string output(const std::string& command)
{
    std::string text;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    char chunk[256];
    while (pipe != nullptr && std::fgets(chunk, sizeof(chunk), pipe) != nullptr)
        text += chunk;
    if (pipe != nullptr)
        ::pclose(pipe);
    return text;
}

} // namespace

TEST(OnlineFixtureTest, ToolWritesWhatTheClientReads)
{
    ClientFolders folders(80);
    const std::string path = folders.save("online.sav");
    ASSERT_EQ(testsupport::runCommand(tool() + " online new " + path +
                                      " --name ann --email a@b.org --flag 1 --country SE"
                                      " --score 4321 --password legacy"),
              0);
    EXPECT_EQ(std::filesystem::file_size(path), 502u);
    const std::string dump = output(tool() + " online dump " + path);
    EXPECT_NE(dump.find("user name: ann\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("score: 4321\n"), std::string::npos);
    // The dump must leave the password out, although the client below still reads it back.
    EXPECT_EQ(dump.find("legacy"), std::string::npos);

    Varlink client;
    EXPECT_STREQ(client.GetUsername(), "ann");
    EXPECT_STREQ(client.GetEmail(), "a@b.org");
    EXPECT_EQ(client.GetEmailFlag(), 1);
    EXPECT_STREQ(client.GetCountry(), "SE");
    EXPECT_EQ(client.GetScore(), 4321);
    EXPECT_STREQ(client.GetPassword(), "legacy");
}

TEST(OnlineFixtureTest, DumpRefusesWhatTheClientIgnores)
{
    testsupport::TempDir dir;
    const std::string old = dir.file("old.sav");
    ASSERT_EQ(testsupport::runCommand(tool() + " online new " + old + " --version 1"), 0);
    EXPECT_NE(output(tool() + " online dump " + old).find("version 1"), std::string::npos);
    std::ofstream(dir.file("empty.sav")).close();
    EXPECT_NE(output(tool() + " online dump " + dir.file("empty.sav")).find("no profile"),
              std::string::npos);
    // Fifty characters exceed the 45 that the client keeps of a name, and the tool must fail here
    // rather than cut it.
    EXPECT_NE(testsupport::runCommand(tool() + " online new " + old + " --name " +
                                      std::string(50, 'n') + " >/dev/null 2>&1"),
              0);
}

TEST(OnlineFixtureTest, BundledConfigurationNamesTheReferenceServer)
{
    ClientFolders folders(80);
    std::ifstream in(testsupport::sourceDir() / "data" / "oconf.bar", std::ios::binary);
    // The bundled file has to be in place before the client is built, because the constructor
    // reads it.
    folders.writeConfig(std::string(std::istreambuf_iterator<char>(in), {}));
    Varlink client;
    EXPECT_STREQ(client.getWebHost(), "127.0.0.1:8780");
    EXPECT_STREQ(client.getWebPath(), "/tennis/web");
    EXPECT_STREQ(client.getMatchmakingHost(), "127.0.0.1");
    EXPECT_EQ(client.getMatchmakingPort(), 8781);
    // Any positive id will do: a configuration without the setting leaves the id at 0, and the
    // script version below at null.
    EXPECT_GT(client.getGameId(), 0);
    EXPECT_NE(client.getScriptVersion(), nullptr);
    EXPECT_EQ(client.getLocalAddress()->getPort(), 8782);
    EXPECT_EQ(client.getPingAddress()->getPort(), 8783);
    EXPECT_GT(client.getMappingAttempts(), 0);
}
