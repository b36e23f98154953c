// Opening a file of the writable folder for reading. Whatever else sits
// under its name (a FIFO, a device, a folder, a link) is refused, never
// waited on: opening a FIFO nothing writes to would block the game for ever.
#pragma once

#include <cstdio>
#include <string>

// A descriptor open for reading on the regular file at `path`, or -1 with
// errno set: ENOENT when nothing is there, EINVAL when something other than
// a regular file is.
int openRegularFile(const char* path);

// The same as a stream for reading bytes; null with errno set.
std::FILE* openRegularStream(const char* path);

// Why an open failed, from its errno, for a log line.
std::string openFailureReason(int error);
