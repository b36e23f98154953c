// The portability layer of the network services: the only place where they
// reach the platform's memory, text, file, clock and random services. The
// game and the reference server link the same layer.
#pragma once

#include <cstdint>

// Memory.
void* VL_API_MALLOC(int size);
void VL_API_FREE(void* block);
void* VL_API_MEMSET(void* block, int value, int count);
void* VL_API_MEMCPY(void* destination, const void* source, int count);

// Texts.
int VL_API_STRLEN(const char* text);
int VL_API_STRCMP(const char* a, const char* b);
int VL_API_STRNCMP(const char* a, const char* b, int count);
// A zero-filled copy of length + 1 bytes; the caller frees it with VL_API_FREE.
char* VL_API_STRNEW(const char* text);
char* VL_API_STRCPY(char* destination, const char* source);
char* VL_API_STRNCPY(char* destination, const char* source, int count);
char* VL_API_STRCAT(char* destination, const char* source);
// Removes the spaces at the start, in place.
char* VL_API_STRTRIM(char* text);
char* VL_API_STRSTR(const char* text, const char* pattern);
// Just after the n-th occurrence of the character; null when there are fewer;
// the text itself for n 0.
char* VL_API_STRCHRFIND(const char* text, char character, int n);
// Mode 1: the first occurrence; any other mode: the last; null when absent.
char* VL_API_STRCHR(const char* text, char character, int mode);
// The value in the base (2 to 36, upper-case digits), "-" first when negative.
// The buffer holds 34 bytes for any value in any base.
char* VL_API_ITOA(int value, char* buffer, int base);
int VL_API_ATOI(const char* text);

// Formats "%d" (int), "%s" (text, nothing for null) and "%c" (int as one
// character) into the buffer of the given capacity; "%" followed by anything
// else writes nothing. The text is always ended and cut to fit. Returns the
// count of characters written, the terminator not counted.
int VL_API_SPRINTF(char* buffer, int capacity, const char* format, ...);

// One log line on standard output; knows "%d" and "%s"; cut at 1023 characters.
void VL_DEBUG_OUT(const char* format, ...);

// Field `index` (from 0) of a text of fields ended by the separator, into the
// output of the given capacity, always ended (cut to fit). Returns the
// position of the field's first character in the text, or -1 when the field is
// empty or absent (the output is then empty).
int VL_API_PARSE_DATA(const char* text, char* output, int capacity, int index, char separator);

// Files: eight slots; a handle is the slot number + 1, 0 means none.
constexpr int VL_FILE_SLOTS = 8;
int VL_API_FILE_OPEN(const char* path, const char* mode);
int VL_API_FILE_CLOSE(int handle);
int VL_API_FILE_READ(void* buffer, int itemSize, int itemCount, int handle);
int VL_API_FILE_WRITE(const void* buffer, int itemSize, int itemCount, int handle);
// The length in bytes; leaves the position at the start. -1 for a bad handle.
int VL_API_FILE_GET_LENGTH(int handle);

// The millisecond clock: a signed 32-bit count that wraps. It never reads 0
// or -1, which callers keep for "none" and "failed".
int VL_API_GET_TIME();
// Replaces the clock that VL_API_GET_TIME reads; null restores the
// process's monotonic clock.
using VLTimeSource = int (*)();
void VL_API_SET_TIME_SOURCE(VLTimeSource source);
// Milliseconds from one VL_API_GET_TIME reading to a later one, right across
// the clock's wrap.
inline std::uint32_t VL_API_ELAPSED(int since, int now)
{
    return static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(since);
}
inline std::uint32_t VL_API_ELAPSED(int since)
{
    return VL_API_ELAPSED(since, VL_API_GET_TIME());
}

// A number seeded by the current second, plus the sum of the text's bytes
// (read as signed) when a text is given: the same text in the same second
// gives the same number. The process's `rand` sequence is left alone.
int VL_API_GET_RANDOM(const char* text);
