/*
 * Converts between UTF-8 bytes and UTF-32 code points. Neither direction fails on bad input: what
 * can't stand for a character becomes U+FFFD. Decoding reads the length from the lead byte,
 * gathers the continuation bytes and then checks the finished value; encoding picks the length
 * from the value.
 */
#include "platform/toolkit/Utf8.h"

namespace toolkit
{

namespace
{

constexpr char32_t Replacement = 0xFFFD;

bool continuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

} // namespace

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    // Each step uses at least one byte and adds one code point, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        // The least value that needs this many bytes. A smaller one is an overlong form and is
        // refused: C0 80 gives 0, below 0x80.
        char32_t minimum = 0;
        if (lead < 0x80u)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0u) == 0xC0u)
        {
            length = 2;
            code = lead & 0x1Fu;
            minimum = 0x80;
        }
        else if ((lead & 0xF0u) == 0xE0u)
        {
            length = 3;
            code = lead & 0x0Fu;
            minimum = 0x800;
        }
        else if ((lead & 0xF8u) == 0xF0u)
        {
            length = 4;
            code = lead & 0x07u;
            minimum = 0x10000;
        }
        // The length is still 0 for a stray continuation byte or a lead of F8 and above. The end
        // is checked before the loop, so a sequence cut short is not read past the text.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            valid = continuation(byte);
            // Each byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            code = (code << 6) | (byte & 0x3Fu);
        }
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid)
        {
            // Just the one byte is skipped, so good text right after it survives: E2 41 gives
            // U+FFFD and then A.
            out.push_back(Replacement);
            ++i;
            continue;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t code : text)
    {
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = Replacement;
        if (code < 0x80)
        {
            out.push_back(static_cast<char>(code));
        }
        else if (code < 0x800)
        {
            // For example, U+00E9 has 3 above its low six bits and 0x29 in them, which gives C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

} // namespace toolkit
