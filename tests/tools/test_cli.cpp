// The data tool's command line: unknown verbs and bad arguments fail cleanly.
#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::binDir;
using testsupport::runCommand;

namespace
{

std::string tool() { return (binDir() / "tennis-data").string(); }

struct CliCase
{
    const char* args;
    int exitCode;
};

class DataToolCli : public ::testing::TestWithParam<CliCase>
{
};

TEST_P(DataToolCli, ExitCode)
{
    const CliCase& c = GetParam();
    EXPECT_EQ(runCommand(tool() + " " + c.args + " >/dev/null 2>&1"), c.exitCode) << c.args;
}

INSTANTIATE_TEST_SUITE_P(Verbs, DataToolCli,
                         ::testing::Values(CliCase{"", 2}, CliCase{"help", 0},
                                           CliCase{"no-such-verb", 2}, CliCase{"bundle", 2},
                                           CliCase{"bundle /nonexistent/x /tmp/y", 1}));

} // namespace
