// Whole files of the mounted data, read through the device's file system.
#pragma once

#include <cstdint>
#include <vector>

// False, with a log line naming the file (unless quiet), when there is no
// device or the file does not open or cannot be read whole.
bool readDataFile(const char* name, std::vector<std::uint8_t>& bytes, bool quiet = false);
