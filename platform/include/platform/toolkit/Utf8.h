// UTF-8 text to code points, for the text engine and the text views.
#pragma once

#include <string>
#include <string_view>

namespace toolkit
{

// Malformed, overlong, surrogate or out-of-range sequences each become one
// U+FFFD, and decoding goes on at the next byte; never reads past the end.
std::u32string decodeUtf8(std::string_view text);
// Code points to UTF-8; invalid code points become U+FFFD.
std::string encodeUtf8(std::u32string_view text);

} // namespace toolkit
