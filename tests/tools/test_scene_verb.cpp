// The data tool's scene verb: one court's files, one named scene file, the
// same bytes the bundle holds; a faulty court description or a name the
// match does not use fails with a message.
#include "DataTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using datatool::readText;

// Runs the scene verb in its two forms, a whole court written into a folder and one named file,
// and compares what they write with each other and with the built pack. The commands read the
// source tree's data folder through data(), except where a test passes a folder of its own.
// Refusals are told apart by exit status: 2 for a command line that makes no sense, 1 for data
// that cannot be used.
int run(const std::string& arguments)
{
    return testsupport::runCommand(datatool::tool() + " " + arguments);
}

// Starts with a space so that it can be appended straight to a command's last argument.
std::string data()
{
    return " --data " + (testsupport::sourceDir() / "data").string();
}

TEST(SceneVerb, ACourtsFilesAreWrittenUnderTheirAssetNames)
{
    testsupport::TempDir dir;
    ASSERT_EQ(run("scene court 4 " + dir.file("red") + data()), 0);
    // file_size throws when the file is missing, so this covers existence as well as a plausible
    // size. The spelling "outter" is part of the asset name and has to stay.
    for (const char* name : {"red_inner.bdae", "red_outter.bdae", "red_reactor.bdae"})
        EXPECT_GT(fs::file_size(dir.file(std::string("red/") + name)), 1000u) << name;
    // Court 2 keeps its stands in its inner file: no outer file.
    ASSERT_EQ(run("scene court 2 " + dir.file("grass") + data()), 0);
    // Counting the entries catches a file too many, which the two name checks below would not
    // notice.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.file("grass")))
        ++files;
    EXPECT_EQ(files, 2u);
    EXPECT_TRUE(fs::exists(dir.file("grass/Grass1_All.bdae")));
    EXPECT_TRUE(fs::exists(dir.file("grass/Grass1_reactor.bdae")));
}

TEST(SceneVerb, ANamedFileIsTheBundlesAndDumpsThroughTheEngine)
{
    testsupport::TempDir dir;
    ASSERT_EQ(run("scene court 4 " + dir.file("red") + data()), 0);
    ASSERT_EQ(run("scene red_reactor.bdae " + dir.file("reactor.bdae") + data()), 0);
    EXPECT_EQ(readText(dir.file("reactor.bdae")), readText(dir.file("red/red_reactor.bdae")));
    ASSERT_EQ(run("scene area.bdae " + dir.file("area.bdae") + data()), 0);
    // The pack has to be built before this test runs, since the bundled copy is read from it.
    const std::string playfield = (testsupport::binDir() / "playfield.pak").string();
    ASSERT_EQ(run("cat area.bdae --mount " + playfield + " > " + dir.file("bundled.bdae")), 0);
    EXPECT_EQ(readText(dir.file("area.bdae")), readText(dir.file("bundled.bdae")));
    // Here the mount is the temporary folder, so the engine reads the area.bdae just written and
    // not the one in the pack.
    ASSERT_EQ(
        run("bdae dump area.bdae --mount " + dir.path().string() + " > " + dir.file("dump.txt")),
        0);
    const std::string dump = readText(dir.file("dump.txt"));
    EXPECT_NE(dump.find("node \"area_3\""), std::string::npos) << dump;
}

TEST(SceneVerb, BadArgumentsAndFaultySourcesAreRefused)
{
    testsupport::TempDir dir;
    struct Case
    {
        std::string arguments;
        int status;
    };
    // Court 7 and court x fail as bad arguments, like a missing output path or a --data without
    // its value. Only the last case is a well-formed command, and it fails because its data folder
    // does not exist.
    const Case cases[] = {{"scene court 7 " + dir.file("out") + data(), 2},
                          {"scene court x " + dir.file("out") + data(), 2},
                          {"scene player_m1.bdae " + dir.file("out.bdae") + data(), 2},
                          {"scene court 1" + data(), 2},
                          {"scene court 1 " + dir.file("out") + " --data", 2},
                          {"scene court 1 " + dir.file("out") + " --data " + dir.file("none"), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(run(c.arguments + " 2> /dev/null"), c.status) << c.arguments;

    // A description whose court does not fit its ground, one with a court
    // too few, and one whose texture tag would leave the data folder.
    const std::string source =
        readText((testsupport::sourceDir() / "data/match/courts.json").string());
    // Each call starts again from the untouched source and changes the first match only, so one
    // fault is tested at a time. The error file is overwritten by each call and must be read
    // before the next one.
    auto faulty = [&](const std::string& from, const std::string& to)
    {
        std::string text = source;
        const std::size_t at = text.find(from);
        // An ASSERT cannot be used in a lambda that returns a value. If the text is not found, the
        // replace below throws and ends the test.
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        fs::create_directories(dir.file("bad/match"));
        std::ofstream(dir.file("bad/match/courts.json"), std::ios::trunc) << text;
        return run("scene court 0 " + dir.file("out") + " --data " + dir.file("bad") + " 2> " +
                   dir.file("error.txt"));
    };
    EXPECT_EQ(faulty("\"groundWidth\": 18.29", "\"groundWidth\": 9.0"), 1);
    EXPECT_NE(readText(dir.file("error.txt")).find("must fit"), std::string::npos);
    EXPECT_EQ(faulty("\"tag\": \"grass2\"", "\"tag\": \"../grass2\""), 1);
    EXPECT_NE(readText(dir.file("error.txt")).find("\"tag\""), std::string::npos);
    // The command asks for court 0, yet a wrong index in a later entry still fails it: the whole
    // list is checked, not just the court wanted.
    EXPECT_EQ(faulty("{\"index\": 6,", "{\"index\": 5,"), 1);
    EXPECT_NE(readText(dir.file("error.txt")).find("\"index\" must be 6"), std::string::npos);
    EXPECT_EQ(faulty("\"light\": \"night\"", "\"light\": \"dusk\""), 1);
    EXPECT_NE(readText(dir.file("error.txt")).find("\"light\""), std::string::npos);
}

} // namespace
