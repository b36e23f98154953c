// Running the data tool from the tests, and reading what it wrote.
#pragma once

#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace datatool
{

// The built `tennis-data`.
inline std::string tool()
{
    return (testsupport::binDir() / "tennis-data").string();
}

// A copy of the repository's data folder at `to`: the bundle is made only
// from every one of its sources.
inline void copyDataFolder(const std::filesystem::path& to)
{
    std::filesystem::copy(testsupport::sourceDir() / "data", to,
                          std::filesystem::copy_options::recursive);
}

// The file's bytes as a string; empty when it does not open.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace datatool
