// Decodes a PNG file for the tests' checks.
#pragma once

#include <irrTypes.h>

#include <string>
#include <vector>

namespace testsupport
{

// RGBA, top row first. False when the file is not an 8-bit RGBA PNG.
bool readRgbaPng(const std::string& path, std::vector<irr::u8>& rgba, irr::s32& width,
                 irr::s32& height);

} // namespace testsupport
