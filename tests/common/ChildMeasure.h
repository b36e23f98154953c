// A shell command run as a child of its own, measured alone: its wall time,
// its processor time and, when asked, its peak resident memory.
//
// The peak is the command's own: the high-water mark of each program it
// runs, read while that program exits. wait4's ru_maxrss cannot give
// it, because the kernel carries a process's peak across exec: a child forked
// (or spawned with vfork's shared memory) from a large parent reports at least
// the parent's size, whatever the command uses.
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
    // The largest peak resident memory among the processes of the command
    // (the shell and the programs it runs, each counted alone: threads share
    // their process's); 0 when it was not asked for or could not be read.
    // A process that outlives the command is not waited for.
    double peakMiB = 0.0;
};

enum class ChildPeak
{
    unmeasured,
    // The child runs traced until its exit, so that its own high-water mark
    // can be read before the kernel frees its memory; a program that traces
    // itself (a leak checker stopping its threads) cannot run so.
    measured,
};

ChildMeasure measureCommand(const std::string& command, ChildPeak peak = ChildPeak::unmeasured);

// This executable's own path, to run it again as a floor of its own.
std::string selfExecutable();

} // namespace testsupport
