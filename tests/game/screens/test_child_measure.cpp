// The benchmarks' measure of a child process: its peak memory is the
// child's own, however large the parent that starts it has grown, and the
// traced child still gets its signals and gives its exit status.
#include "ChildMeasure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kGrowMiB = "TENNIS_TEST_CHILD_GROW_MIB";

// Run again with the variable set, this executable touches that many MiB
// and ends at once.
const bool grown = []
{
    if (const char* mib = std::getenv(kGrowMiB))
    {
        const std::size_t bytes = std::strtoul(mib, nullptr, 10) << 20;
        volatile char* block = static_cast<volatile char*>(std::malloc(bytes));
        if (!block)
            std::_Exit(1);
        for (std::size_t i = 0; i < bytes; i += 4096)
            block[i] = 1;
        std::_Exit(0);
    }
    return false;
}();

} // namespace

TEST(ChildMeasure, APeakIsTheChildsOwnWhateverTheParentsSize)
{
    // The parent holds 256 MiB, every page of it resident, while it measures.
    std::vector<char> parent(std::size_t(256) << 20);
    std::memset(parent.data(), 1, parent.size());

    const testsupport::ChildMeasure small =
        testsupport::measureCommand("exec true", testsupport::ChildPeak::measured);
    ASSERT_EQ(small.status, 0);
    EXPECT_GT(small.peakMiB, 0.0);
    EXPECT_LT(small.peakMiB, 64.0) << "the parent's size counted as the child's";

    // The program may be the shell's own process or a child of the shell.
    const std::string grow = std::string(kGrowMiB) + "=160 ";
    const std::string self = testsupport::selfExecutable();
    for (const std::string& command :
         {grow + "exec " + self, grow + self + " > /dev/null 2>&1; true"})
    {
        const testsupport::ChildMeasure large =
            testsupport::measureCommand(command, testsupport::ChildPeak::measured);
        ASSERT_EQ(large.status, 0) << command;
        EXPECT_GT(large.peakMiB, 160.0) << command;
        EXPECT_LT(large.peakMiB, 256.0 + 160.0) << command << ": the parent's size counted";
    }
    EXPECT_EQ(parent[parent.size() / 2], 1);
}

TEST(ChildMeasure, ATracedChildGetsItsSignalsAndGivesItsStatus)
{
    const struct
    {
        const char* command;
        int status;
    } cases[] = {
        {"exit 3", 3},
        {"trap 'exit 4' USR1; kill -USR1 $$; exit 0", 4},
        {"kill -TERM $$", -1},
    };
    for (const auto& c : cases)
        for (const testsupport::ChildPeak peak :
             {testsupport::ChildPeak::measured, testsupport::ChildPeak::unmeasured})
        {
            const testsupport::ChildMeasure run = testsupport::measureCommand(c.command, peak);
            EXPECT_EQ(run.status, c.status) << c.command;
            EXPECT_EQ(run.peakMiB > 0.0, peak == testsupport::ChildPeak::measured) << c.command;
        }
}
