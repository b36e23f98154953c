// The program's icon, drawn at any size: a tennis ball on a court-blue
// rounded square. The window shows it, and the install puts it among the
// desktop's icons.
#pragma once

#include "PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// The sizes a desktop looks for, smallest first.
constexpr std::uint32_t iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// An RGBA picture of `size` x `size` pixels (size 1 to 1024), each pixel the
// mean of 4 x 4 samples so that edges stay smooth at 16 pixels too.
PngImage makeIcon(std::uint32_t size);

// "tennis-SIZE.png" for every one of iconSizes in the folder, which must exist.
bool writeIcons(const std::string& folder, std::string& error);

} // namespace writers
