// "strings.pak": the text tables of data/strings, and their reading, which
// the sprite fonts share to learn the characters the texts use.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

// One source table, "NAME.LANG.txt", read into its strings.
struct StringTable
{
    std::string name;
    std::string language;
    std::vector<std::u16string> strings;
};

// Every table of data/strings in name order; false with a message naming the
// file on a bad name or a bad line.
bool loadStringTables(const std::filesystem::path& dataDir, std::vector<StringTable>& tables,
                      std::string& error);

// A text table source: "INDEX<tab>TEXT" lines ('#' starts a comment line);
// in a text "\n" is a line feed and "\\" a backslash (the markup ^H, ^h and
// the Japanese | are written as they are). Skipped indices hold empty
// strings. False with a message naming the line on a repeated or reserved
// index, a bad escape, invalid UTF-8 or a text of 2048 units or more.
bool parseIndexedStrings(const std::string& utf8, std::vector<std::u16string>& strings,
                         std::string& error);

// "strings.pak": every table of data/strings, as NAME.LANG.bin.
bool generateStringContent(const std::filesystem::path& dataDir,
                           std::vector<writers::ZipEntry>& entries, std::string& error);

} // namespace tennisdata
