// A shell command run as a child of its own, measured alone: its wall time,
// its processor time and its peak resident memory (wait4's figures for that
// child only, so that runs never mix).
#pragma once

#include <string>

namespace testsupport
{

struct ChildMeasure
{
    // The exit status; -1 when the command could not run or was killed.
    int status = -1;
    double wallSeconds = 0.0;
    // User and system time of the child and everything it waited for.
    double cpuSeconds = 0.0;
    double peakMiB = 0.0;
};

ChildMeasure measureCommand(const std::string& command);

// This executable's own path, to run it again as a floor of its own.
std::string selfExecutable();

} // namespace testsupport
