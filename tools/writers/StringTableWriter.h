// String table files: a 2-byte header, then per string a uint16
// little-endian byte length and the UTF-16LE text (no terminator).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// The longest string a table holds, in UTF-16 units.
inline constexpr std::size_t MaxTableStringUnits = 2047;

// The source text: UTF-8, one string per line (string i on line i + 1); in a
// line, "\n" stands for a line feed and "\\" for a backslash. A final line
// break ends the last string. False with a message (naming the line) on
// invalid UTF-8, an unknown escape or a string that is too long.
bool parseStringSource(const std::string& utf8, std::vector<std::u16string>& strings,
                       std::string& error);

// False with a message when a string is longer than MaxTableStringUnits.
bool encodeStringTable(const std::vector<std::u16string>& strings, std::vector<std::uint8_t>& bytes,
                       std::string& error, std::uint16_t header = 0);

bool writeStringTable(const std::vector<std::u16string>& strings, const std::string& path,
                      std::string& error);

} // namespace writers
