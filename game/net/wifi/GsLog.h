// The log of the WiFi layer: one time-stamped line on standard output.
#pragma once

namespace wifi
{

// The stamp "[%d-%b-%Y %H:%M:%S]" in local time, into a 256-byte buffer;
// gives its length.
void g_time_str(char* buffer, int* length);

// The stamp, a space, the printf-formatted text and a line break, flushed;
// the whole line at most 255 characters (the text is cut to fit).
void GS_ERR(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace wifi
