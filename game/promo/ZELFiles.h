// Where the module's files are found and how they are read and written: the
// program's data folder (the application's resources) first, then the
// writable folder (the documents folder), with bounded little-endian reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zel
{

constexpr std::size_t kPathSize = 255;

// With `documents`, the name inside the writable folder; otherwise an
// absolute name as it is, and any other the path of the resource of that
// name, or the name as given when there is no such resource. False, with an
// empty output, when the path does not fit.
bool GetFileName(const char* name, bool documents, char (&path)[kPathSize]);
// The resource of that name, else the file of the writable folder, opened
// for binary reading; null when neither opens.
std::FILE* openFile(const char* name);
bool fileExists(const char* name);
// Whether the writable folder holds a file of that name.
bool documentExists(const char* name);

// A name the writable folder may hold: letters, digits, '_', '-' and '.',
// not starting with '.', at most `longest` bytes and not empty.
bool isPlainFileName(const std::string& name, std::size_t longest = 255);

// Writes the bytes to a temporary file beside the writable folder's file,
// flushes it and renames it over the file, so a failed write leaves the old
// copy whole. False, with a log line, on any failure.
bool writeDocument(const char* name, const void* data, std::size_t size);
// Moves one file of the writable folder to another name, replacing it.
bool renameDocument(const char* from, const char* to);
bool removeDocument(const char* name);

// Exact reads: false when the file ends first.
bool readBytes(std::FILE* file, void* data, std::size_t size);
bool readInt32(std::FILE* file, std::int32_t& value);
bool readUInt8(std::FILE* file, std::uint8_t& value);
// The bytes left from the current position to the end; -1 when unknown.
long bytesLeft(std::FILE* file);
// Reads a length-prefixed block (signed 32-bit count, then the bytes) into
// the buffer; false, with a log line naming `what`, when the count is
// negative, exceeds the capacity or the bytes left in the file.
bool readBlock(std::FILE* file, std::uint8_t* buffer, std::size_t capacity, std::size_t& length,
               const char* what);
// Skips a length-prefixed block, bounded the same way.
bool skipBlock(std::FILE* file, std::size_t capacity, const char* what);

void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zel

namespace zel
{
// Whether the file's MD5 digest, as 32 upper-case hexadecimal digits, is the
// text given; false when the file does not open or exceeds the buffer.
bool MD5Matches(const char* name, const char* md5);
// The digest of the bytes as 32 upper-case hexadecimal digits.
std::string md5Text(const void* data, std::size_t size);
} // namespace zel
