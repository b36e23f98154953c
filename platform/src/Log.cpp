/*
 * Formats one line, cutting it to 1023 characters, and passes it to the sink set by setLogSink(),
 * or to stderr while that is null.
 */
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>

namespace platform
{

static LogSink currentSink = nullptr;

void setLogSink(LogSink sink)
{
    currentSink = sink;
}

void logLine(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (currentSink)
        currentSink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

} // namespace platform
