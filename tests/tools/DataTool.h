// Running the data tool from the tests, and reading what it wrote.
#pragma once

#include "TestSupport.h"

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

// The file's bytes as a string; empty when it does not open.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace datatool
