// The made content of the bundle's archives, each generator in the bundle
// command's form: it adds entries to an archive from the sources in the data
// folder, or gives false with a message.
#pragma once

#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tennisdata
{

using Entries = std::vector<writers::ZipEntry>;

// "texture.pak": the crosshair sheets and the match's marker textures.
bool generateTextureContent(const std::filesystem::path& dataDir, Entries& entries,
                            std::string& error);
// "sprites.pak": every sheet of data/sheets, the sprite fonts of
// data/fonts.json, "charTable.txt" and the default font image.
bool generateSpriteContent(const std::filesystem::path& dataDir, Entries& entries,
                           std::string& error);
// "a2d.pak": the clips of data/a2d/clips.json.
bool generateClipContent(const std::filesystem::path& dataDir, Entries& entries,
                         std::string& error);
// "strings.pak": every table of data/strings, as NAME.LANG.bin.
bool generateStringContent(const std::filesystem::path& dataDir, Entries& entries,
                           std::string& error);

// A text table source: "INDEX<tab>TEXT" lines ('#' starts a comment line);
// in a text "\n" is a line feed and "\\" a backslash (the markup ^H, ^h and
// the Japanese | are written as they are). Skipped indices hold empty
// strings. False with a message naming the line on a repeated or reserved
// index, a bad escape, invalid UTF-8 or a text of 2048 units or more.
bool parseIndexedStrings(const std::string& utf8, std::vector<std::u16string>& strings,
                         std::string& error);

// The character list of the sprite fonts for the texts of the tables: a box
// character that no text uses, printable ASCII, then every other character
// of the texts in code order. False when a text uses the box character.
bool buildCharacterList(const std::vector<std::vector<std::u16string>>& tables,
                        std::u16string& characters, std::string& error);

} // namespace tennisdata
