// The data tool's command line: unknown verbs and bad arguments fail cleanly,
// every verb explains itself, and options take their value either way.
#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::binDir;
using testsupport::runCommand;

namespace
{

// Runs the data tool with good and bad command lines and checks its exit status and what it
// prints. Each run goes through runTool(), which catches the two streams in separate files and
// returns them with the status, so a test can tell help text from error messages.
std::string tool()
{
    return (binDir() / "tennis-data").string();
}

// The status of `tennis-data ARGS`, with what it printed on each stream.
struct Result
{
    int status;
    std::string out;
    std::string errors;
};

// Every call has its own temporary folder, so runs do not mix their output. The files are read
// into the result before the folder object goes out of scope.
Result runTool(const std::string& args)
{
    testsupport::TempDir folder;
    std::string out = folder.file("out.txt"), errors = folder.file("errors.txt");
    int status = runCommand(tool() + " " + args + " >" + out + " 2>" + errors);
    return {status, testsupport::readTextFile(out), testsupport::readTextFile(errors)};
}

// Kept by hand: the help test covers only the verbs named here.
const char* const verbs[] = {"bdae",  "btex", "bundle", "cat",  "font", "icons",
                             "image", "json", "ls",     "pack", "save"};

} // namespace

// Status 2 means the command line itself is wrong, 1 that a well-formed command failed at its
// work, as with folders that do not exist. An empty command line is an error, while asking for
// help is not.
TEST(DataToolCli, ExitCodes)
{
    struct Case
    {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"", 2},
        {"help", 0},
        {"--version", 0},
        {"no-such-verb", 2},
        {"help no-such-verb", 2},
        {"help btex extra", 2},
        {"bundle", 2},
        {"bundle /nonexistent/x /nonexistent/y", 1},
        {"btex in.png out.btex --format=nope", 2},
        {"btex in.png", 2},
        {"save", 2},
        {"save load x", 2},
        {"font small out.png", 2},
        {"image --info", 2},
        {"icons", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTool(c.args).status, c.status) << c.args;
}

TEST(DataToolCli, EveryVerbExplainsItsArguments)
{
    for (const char* verb : verbs)
    {
        Result asked = runTool(std::string("help ") + verb);
        ASSERT_EQ(asked.status, 0) << verb << ": " << asked.errors;
        EXPECT_NE(asked.out.find(std::string("usage: tennis-data ") + verb), std::string::npos)
            << asked.out;
        // The synopsis, a blank line, then each argument explained.
        EXPECT_NE(asked.out.find("\n\n  ", asked.out.find("usage:")), std::string::npos)
            << asked.out;
    }
    // --help anywhere among a verb's arguments says the same and runs nothing.
    for (const char* args : {"btex --help", "btex in.png --help out.btex"})
    {
        Result flagged = runTool(args);
        EXPECT_EQ(flagged.status, 0) << args;
        EXPECT_EQ(flagged.out, runTool("help btex").out) << args;
    }
}

// The value follows a space here; the `=` form of the same mistake is among the exit codes above.
TEST(DataToolCli, AnUnknownTextureFormatIsAUsageErrorListingTheFormats)
{
    Result result = runTool("btex in.png out.btex --format nope");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("unknown texture format 'nope'"), std::string::npos)
        << result.errors;
    for (const char* format :
         {"rgba8888", "rgba4444", "rgba5551", "bgra5551", "rgb565", "rgb888", "l8", "la88"})
        EXPECT_NE(result.errors.find(format), std::string::npos) << format;
}

TEST(DataToolCli, UnknownVerbsSayWhereToLook)
{
    Result result = runTool("no-such-verb");
    // Compares the whole stream, so an extra line or a missing newline fails too.
    EXPECT_EQ(result.errors,
              "tennis-data: unknown command 'no-such-verb'. Try 'tennis-data help'.\n");
}

TEST(DataToolCli, TakesOptionValuesWithAnEqualsSign)
{
    testsupport::TempDir folder;
    std::string icons = folder.file("icons");
    // The icons verb supplies a real PNG to convert, which saves this test a fixture.
    ASSERT_EQ(runTool("icons " + icons).status, 0);
    std::string icon = icons + "/tennis-16.png";
    for (const std::string& format :
         {std::string("--format=rgb565"), std::string("--format rgb565")})
    {
        std::string out = folder.file("out.btex");
        Result result = runTool("btex " + icon + " " + out + " " + format);
        EXPECT_EQ(result.status, 0) << format << ": " << result.errors;
        EXPECT_TRUE(std::filesystem::is_regular_file(out)) << format;
        // Both forms write to the same path; without this, the second check could be met by the
        // file from the first.
        std::filesystem::remove(out);
    }
}
