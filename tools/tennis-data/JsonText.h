// One way for the data tool to turn a JSON source text into a tree.

#pragma once

#include "base/DynamicJson.h"

#include <string>
#include <string_view>

namespace tennisdata
{

// Parses text into root. The error names source when one is given; the
// reader counts in ints, so a text beyond INT_MAX bytes is refused.
bool parseJsonText(std::string_view text, DynamicJson& root, const std::string& source,
                   std::string& error);

} // namespace tennisdata
