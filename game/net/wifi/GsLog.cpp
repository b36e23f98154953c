/*
 * Builds a log line in one local buffer and hands it to the stream in a single write, after
 * cutting the text to the room the stamp leaves.
 */
#include "GsLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace wifi
{

namespace
{

constexpr int kLineLimit = 255;
constexpr int kStampBufferSize = 256;

} // namespace

void g_time_str(char* buffer, int* length)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A count of 0 means the stamp did not fit; the terminator then leaves an empty text.
    const std::size_t count =
        std::strftime(buffer, kStampBufferSize, "[%d-%b-%Y %H:%M:%S]", &local);
    buffer[count] = '\0';
    if (length != nullptr)
        *length = static_cast<int>(count);
}

void GS_ERR(const char* format, ...)
{
    char line[kStampBufferSize];
    int length = 0;
    g_time_str(line, &length);
    line[length++] = ' ';
    // Room for the text, leaving one place for the line break.
    const int room = kLineLimit - length;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line + length, static_cast<std::size_t>(room), format, args);
    va_end(args);
    // vsnprintf gives the length the uncut text would have. With a stamp of 22 characters and the
    // space, room is 232: a text of 300 adds 231, and the line break makes 255.
    if (written > 0)
        length += written < room ? written : room - 1;
    line[length++] = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
    std::fflush(stdout);
}

} // namespace wifi
