// One-line diagnostics of the platform layer. They go to standard error until
// the program hands them to its own logger.
#pragma once

namespace platform
{

using LogSink = void (*)(const char* line);

// A null sink restores standard error.
void setLogSink(LogSink sink);

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
