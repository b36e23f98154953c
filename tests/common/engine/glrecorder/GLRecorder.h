// Records the GL calls that change render state, while switched on, by
// standing in for those entry points in the test executable and passing
// each call on to the real GL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace glrecorder
{

struct Call
{
    std::string name;
    double args[4];
};

// Forgets earlier calls and starts recording.
void start();
void stop();
const std::vector<Call>& calls();
std::size_t count(const std::string& name);
// Calls of that name whose first argument is `first`.
std::size_t count(const std::string& name, double first);
// One line per call, for failure messages.
std::string describe();

} // namespace glrecorder
