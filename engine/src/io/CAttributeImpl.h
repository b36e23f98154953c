// Text and number rules shared by the attribute values.
#pragma once

#include "irrString.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{

// Truncates toward zero; values beyond the 32-bit range give the nearest
// limit and NaN gives 0, where a plain conversion would be undefined.
s32 truncateToInt(f32 value);

// Truncates toward zero into 0 .. 4294967295; negative values and NaN give 0.
u32 truncateToUnsigned(f32 value);

// Decimal digits with a '-' for negative values.
core::stringc integerText(s32 value);

// Fixed notation with six decimals ("%0.6f").
core::stringc floatText(f32 value);

// Leading white space, an optional sign and digits; 0 without a number, and
// the nearest limit for a number beyond the 32-bit range.
s32 readInteger(const c8* text);

// The engine's decimal reading from the start of the text; 0 for null.
f32 readFloat(const c8* text);

// Two lower-case hexadecimal digits per byte, the high four bits first.
core::stringc binaryToText(const void* data, s32 length);

// Clears the first `length` bytes of the output, then decodes digit pairs
// from the text without writing past `length` bytes.
void textToBinary(const c8* text, void* output, s32 length);

// Equal when both texts have the same length and every pair of characters
// matches with A to Z taken as a to z.
template <class T> bool equalsIgnoreCase(const T* left, const T* right)
{
    if (!left || !right)
        return false;
    const auto lower = [](T c)
    { return (c >= T('A') && c <= T('Z')) ? T(c - T('A') + T('a')) : c; };
    for (; *left && *right; ++left, ++right)
        if (lower(*left) != lower(*right))
            return false;
    return !*left && !*right;
}

// Copies the text and its terminator into a buffer of `bufferSize`
// characters, cutting the text to fit; a size of 0 or less writes nothing.
template <class T> void copyText(const core::string<T>& text, T* buffer, s32 bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    const u32 room = static_cast<u32>(bufferSize) - 1;
    const u32 count = text.size() < room ? text.size() : room;
    for (u32 i = 0; i < count; ++i)
        buffer[i] = text.c_str()[i];
    buffer[count] = 0;
}

} // namespace io
} // namespace irr
