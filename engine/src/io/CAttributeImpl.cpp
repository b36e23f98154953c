/*
 * Converts numbers and raw bytes to text and back for the attribute values, with a defined result
 * for input that a plain cast or copy could not handle.
 */
#include "CAttributeImpl.h"

#include "fast_atof.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace irr
{
namespace io
{

s32 truncateToInt(f32 value)
{
    if (std::isnan(value))
        return 0;
    // A float holds 2147483648 exactly but not 2147483647, so the limit is tested with >= against
    // the first value that no longer fits.
    if (value >= 2147483648.0f)
        return 2147483647;
    // Written as a subtraction because the literal 2147483648 does not fit in an s32.
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<s32>(value);
}

u32 truncateToUnsigned(f32 value)
{
    // The negated comparison is also true for NaN, which a test for <= 0 would let through.
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<u32>(value);
}

core::stringc integerText(s32 value)
{
    return core::stringc(value);
}

core::stringc floatText(f32 value)
{
    c8 text[255];
    std::snprintf(text, sizeof(text), "%0.6f", static_cast<f64>(value));
    return core::stringc(text);
}

s32 readInteger(const c8* text)
{
    return core::fast_atoi(text);
}

f32 readFloat(const c8* text)
{
    return core::fast_atof(text);
}

static c8 hexDigit(u32 value)
{
    return static_cast<c8>(value < 10 ? '0' + value : 'a' + value - 10);
}

static u8 hexValue(c8 c)
{
    if (c >= '0' && c <= '9')
        return static_cast<u8>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<u8>(c - 'a' + 10);
    // Characters that hexDigit does not produce, upper-case letters among them, count as 0.
    return 0;
}

core::stringc binaryToText(const void* data, s32 length)
{
    core::stringc digits;
    // A null buffer with a length would otherwise be read from.
    if (!data || length <= 0)
        return digits;
    const u8* bytes = static_cast<const u8*>(data);
    // Two digits per byte and the terminator: byte 0x2F becomes 2f.
    digits.reallocate(static_cast<u32>(length) * 2 + 1);
    for (s32 i = 0; i < length; ++i)
    {
        digits.append(hexDigit(bytes[i] >> 4));
        digits.append(hexDigit(bytes[i] & 0x0F));
    }
    return digits;
}

void textToBinary(const c8* text, void* output, s32 length)
{
    if (!output || length <= 0)
        return;
    u8* bytes = static_cast<u8*>(output);
    for (s32 i = 0; i < length; ++i)
        bytes[i] = 0;
    if (!text)
        return;
    // With std::size_t, 2 * p cannot overflow as an s32 would for lengths above 1073741824.
    for (std::size_t p = 0; p < static_cast<std::size_t>(length) && text[2 * p]; ++p)
    {
        const u8 high = static_cast<u8>(hexValue(text[2 * p]) << 4);
        // A lone last digit fills the high four bits: abc gives the bytes 0xAB and 0xC0.
        if (!text[2 * p + 1])
        {
            bytes[p] = high;
            return;
        }
        bytes[p] = static_cast<u8>(high + hexValue(text[2 * p + 1]));
    }
}

} // namespace io
} // namespace irr
