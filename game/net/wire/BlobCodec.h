// The packing of the online service's request records: the record's bytes as
// one stream of bits (least significant first), cut into 6-bit groups, each
// written as one character of a table of characters that need no escaping in
// a URL query. The client encodes and the reference server decodes with this
// one table.
#pragma once

#include <string>

namespace blob
{

// Every character is an unreserved URL character.
constexpr char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kTableSize = 64;

// The character of a 6-bit value (only the low six bits count).
char charOf(int value);
// The value of a table character; -1 for any other character.
int valueOf(char character);

// The blob of `length` record bytes into `output` of `capacity` bytes, ended
// by a zero byte: ceil(8 * length / 6) characters. Returns the character
// count, or -1 (with an empty output) when it would not fit.
int encode(const char* record, int length, char* output, int capacity);

// The record back from a blob; false for a character outside the table or a
// length that no record gives.
bool decode(const std::string& text, std::string& record);

} // namespace blob
