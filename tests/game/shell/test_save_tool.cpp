// The data tool's save and json verbs.
#include "SaveFileWriter.h"
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using testsupport::binDir;
using testsupport::runCommand;

namespace
{

std::string tool()
{
    return (binDir() / "tennis-data").string();
}

// Binary mode keeps the bytes as they are, so the result also serves to compare save files. A file
// that cannot be opened reads as an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SaveTool, WritesAndDumpsAFreshFile)
{
    testsupport::TempDir folder;
    const std::string save = folder.file("fresh.sav");
    const std::string out = folder.file("dump.txt");
    // With no profile given, all slots are empty and the current profile is -1.
    ASSERT_EQ(runCommand(tool() + " save new " + save), 0);
    EXPECT_EQ(std::filesystem::file_size(save), 2556u);
    ASSERT_EQ(runCommand(tool() + " save dump " + save + " > " + out), 0);
    const std::string dump = readText(out);
    EXPECT_NE(dump.find("version: i\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("current profile: -1\n"), std::string::npos);
    EXPECT_NE(dump.find("profile 3: \"\""), std::string::npos);
    EXPECT_EQ(dump.find("file sz"), std::string::npos) << "diagnostics stay out of the dump";
}

TEST(SaveTool, DumpsAnOldLayoutUpgradedWithoutChangingIt)
{
    testsupport::TempDir folder;
    // An image in the older 'R' layout with one profile, marked as used in slot 0 and made
    // current.
    writers::SaveImage image;
    image.version = 'R';
    image.curUserId = 0;
    image.used[0] = 1;
    image.profiles[0].name = "Ada";
    image.profiles[0].totalScore = 42;
    const std::string save = folder.file("old.sav");
    std::string error;
    ASSERT_TRUE(writers::writeSaveFile(image, save, error)) << error;
    const std::string out = folder.file("dump.txt");
    ASSERT_EQ(runCommand(tool() + " save dump " + save + " > " + out), 0);
    const std::string dump = readText(out);
    EXPECT_NE(dump.find("profile 0: \"Ada\"\n  total score: 42"), std::string::npos) << dump;
    EXPECT_NE(dump.find("first entry: 1"), std::string::npos);
    // The upgrade happens in memory only: the file keeps its old 2540 bytes, where a fresh one has
    // 2556.
    EXPECT_EQ(std::filesystem::file_size(save), 2540u);
}

TEST(SaveTool, JsonPrintsTheTreeOrTheError)
{
    testsupport::TempDir folder;
    const std::string good = folder.file("good.json");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool runs.
    std::ofstream(good) << "{\"b\": [1, true, null], \"a\": {\"s\": \"x\"}}";
    const std::string out = folder.file("tree.txt");
    ASSERT_EQ(runCommand(tool() + " json " + good + " > " + out), 0);
    // The keys come out as a, then b, although the file has them the other way round, and each
    // level is indented by two spaces.
    EXPECT_EQ(readText(out), "{\n  \"a\": {\n    \"s\": \"x\"\n  }\n  \"b\": [\n    1\n    true\n"
                             "    null\n  ]\n}\n");

    const std::string bad = folder.file("bad.json");
    std::ofstream(bad) << "{\"a\": 0e5}";
    EXPECT_EQ(runCommand(tool() + " json " + bad + " > /dev/null 2>&1"), 1);

    // A file cannot send escape sequences to the terminal through the tree.
    const std::string hostile = folder.file("hostile.json");
    std::ofstream(hostile) << "{\"k\\u001b\": \"\\u001b[2J\\\"\\u00e9\"}";
    ASSERT_EQ(runCommand(tool() + " json " + hostile + " > " + out), 0);
    EXPECT_EQ(readText(out), "{\n  \"k\\x1b\": \"\\x1b[2J\\\"\xc3\xa9\"\n}\n");
}

// The exit status tells the two kinds of failure apart: 2 for a command line that makes no sense,
// 1 for a proper command whose file cannot be read.
TEST(SaveTool, BadArgumentsPrintUsage)
{
    for (const char* args : {"save", "save new", "save dump", "save frob x", "json", "json a b"})
        EXPECT_EQ(runCommand(tool() + " " + args + " > /dev/null 2>&1"), 2) << args;
    EXPECT_EQ(runCommand(tool() + " save dump /nonexistent/x > /dev/null 2>&1"), 1);
    EXPECT_EQ(runCommand(tool() + " json /nonexistent/x > /dev/null 2>&1"), 1);
}

TEST(SaveTool, NewMakesTheLanguageAndProfilesAsTheGameDoes)
{
    testsupport::TempDir folder;
    const std::string save = folder.file("made.sav");
    const std::string out = folder.file("dump.txt");
    ASSERT_EQ(runCommand(tool() + " save new " + save + " --language 5 --profile Ada --profile Bo"),
              0);
    ASSERT_EQ(runCommand(tool() + " save dump " + save + " > " + out), 0);
    const std::string dump = readText(out);
    EXPECT_NE(dump.find("language: 5\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("current profile: 0\n"), std::string::npos) << "the first is current";
    EXPECT_NE(dump.find("used: 1 1 0 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("profile 0: \"Ada\""), std::string::npos);
    EXPECT_NE(dump.find("profile 1: \"Bo\""), std::string::npos);

    // Language 5 was accepted above and 6 is past the end. The others are a missing name, an
    // unknown option, a name of 16 characters, which is too long, and a fifth profile for four
    // slots.
    for (const char* refused :
         {"--language 6", "--language x", "--profile", "--colour 1", "--profile 0123456789abcdef",
          "--profile a --profile b --profile c --profile d --profile e"})
        EXPECT_EQ(runCommand(tool() + " save new " + folder.file("no.sav") + " " + refused +
                             " > /dev/null 2>&1"),
                  2)
            << refused;
}

TEST(SaveTool, EditSetsFieldsByTheirDumpNamesAndRefusesTheRest)
{
    testsupport::TempDir folder;
    const std::string save = folder.file("edit.sav");
    const std::string out = folder.file("dump.txt");
    ASSERT_EQ(runCommand(tool() + " save new " + save + " --profile Ada"), 0);
    // A field is named by its label in the dump, with underscores allowed for spaces as in
    // hand_type. The single quotes are for the shell, so that a name with spaces stays one
    // argument.
    ASSERT_EQ(runCommand(tool() + " save edit " + save +
                         " 'music volume=40' hand_type=1 'profile 0 name=Cyd'"
                         " 'profile 0 wins=1 2 3 4 5 6 7 8 9 10' 'profile 2 game type=2'"),
              0);
    ASSERT_EQ(runCommand(tool() + " save dump " + save + " > " + out), 0);
    const std::string dump = readText(out);
    // The sound volume was not edited and must keep its default of 75.
    for (const char* line : {"music volume: 40\n", "hand type: 1\n", "profile 0: \"Cyd\"",
                             "  wins: 1 2 3 4 5 6 7 8 9 10\n", "sound volume: 75\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    EXPECT_EQ(dump.find("game type: 1"), std::string::npos);

    // Taken after the good edit, so the comparison below covers the whole file byte for byte
    // across every refusal.
    const std::string before = readText(save);
    // Refused are values out of range, a list with 2 of its 10 numbers, a fifth profile, an empty
    // name, an unknown field, a field without a value, and a field of the whole save asked for
    // under a profile.
    for (const char* refused :
         {"language=6", "'music volume=101'", "colour=1", "'profile 0 wins=1 2'",
          "'profile 4 name=X'", "'profile 0 name='", "difficulty", "'profile 0 language=1'"})
        EXPECT_EQ(runCommand(tool() + " save edit " + save + " " + refused + " > /dev/null 2>&1"),
                  2)
            << refused;
    EXPECT_EQ(readText(save), before) << "a refused edit writes nothing";
    // The edit itself is valid, so the missing file gives 1 and not the 2 of a bad argument.
    EXPECT_EQ(runCommand(tool() + " save edit " + folder.file("none.sav") +
                         " language=1 > /dev/null 2>&1"),
              1);
}

TEST(SaveTool, EditSetsACareerToStartFromAnyStage)
{
    testsupport::TempDir folder;
    const std::string save = folder.file("career.sav");
    const std::string out = folder.file("dump.txt");
    ASSERT_EQ(runCommand(tool() + " save new " + save + " --profile Ada"), 0);
    // Every career field is set in a single command. The events list needs all 15 numbers, and the
    // offset takes two.
    ASSERT_EQ(runCommand(tool() + " save edit " + save +
                         " profile_0_career_order=6"
                         " 'profile 0 career events=3 3 3 3 3 3 3 1 1 0 0 0 0 0 0'"
                         " 'profile 0 career last event=8' 'profile 0 career offset=115 45'"
                         " 'profile 0 career player=2' 'profile 0 career tournament player=7'"
                         " 'profile 0 career need select=0'"),
              0);
    ASSERT_EQ(runCommand(tool() + " save dump " + save + " > " + out), 0);
    const std::string dump = readText(out);
    // The dump gathers several fields in one line: 2/7 is the player and the tournament player,
    // and in 0/1 only the first number was edited.
    for (const char* line : {"  career: in draw 0/0, players 2/7, need select 0/1, order 6, "
                             "offset 115 45, last event 8\n",
                             "  events: 3 3 3 3 3 3 3 1 1 0 0 0 0 0 0\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    // Events are numbered 0 to 14, so 15 is refused as the last one, and an event's value may be 3
    // but not 4. The bare career_order fails because it names no profile.
    for (const char* refused :
         {"'profile 0 career order=11'", "'profile 0 career events=4 0 0 0 0 0 0 0 0 0 0 0 0 0 0'",
          "'profile 0 career last event=15'", "'profile 0 career need select=2'",
          "'profile 0 career player=10'", "career_order=3"})
        EXPECT_EQ(runCommand(tool() + " save edit " + save + " " + refused + " > /dev/null 2>&1"),
                  2)
            << refused;
}
