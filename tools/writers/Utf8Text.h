// UTF-8 source text turned into UTF-16 units.
#pragma once

#include <string>

namespace writers
{

// False on malformed, overlong or surrogate sequences; characters above
// U+FFFF become surrogate pairs.
bool utf8ToUtf16(const std::string& utf8, std::u16string& out);

} // namespace writers
