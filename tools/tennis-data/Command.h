// One verb of the data tool. Each verb lives in its own source file and
// registers itself with TENNIS_DATA_COMMAND, so adding a verb touches no
// other file.
#pragma once

#include <string>
#include <vector>

namespace tennisdata
{

using Args = std::vector<std::string>;

struct Command
{
    const char* name;
    // The synopsis (one or more lines, the first without the program name),
    // then a blank line and the arguments explained, two spaces in.
    const char* usage;
    const char* summary;
    int (*run)(const Args& args);
};

// Registers a verb; returns true so it can initialise a static.
bool registerCommand(const Command& command);

// Prints "usage: tennis-data <usage>" for the verb to standard error and
// returns the exit code for bad arguments, 2.
int usageError(const Command& command);

// The same after a first line "tennis-data VERB: <message>".
int usageError(const Command& command, const std::string& message);

// Prints "tennis-data: <message>" to standard error and returns 1.
int fail(const std::string& message);

} // namespace tennisdata

#define TENNIS_DATA_COMMAND(var, ...)                                                              \
    static const ::tennisdata::Command var{__VA_ARGS__};                                           \
    [[maybe_unused]] static const bool var##_registered = ::tennisdata::registerCommand(var)
