/*
 * Stores a bare pointer and converts it to and from hexadecimal text. What getString() writes,
 * setString() reads back to the same pointer, provided the buffer held the whole text.
 */
#include "CUserPointerAttribute.h"

#include "CAttributeImpl.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace irr
{
namespace io
{

CUserPointerAttribute::CUserPointerAttribute(const c8* name, void* pointer) : Value(pointer)
{
    Name = name;
}

void* CUserPointerAttribute::getUserPointer()
{
    return Value;
}

s32 CUserPointerAttribute::getInt()
{
    return static_cast<s32>(static_cast<u32>(reinterpret_cast<std::uintptr_t>(Value)));
}

bool CUserPointerAttribute::getBool()
{
    return Value != nullptr;
}

void CUserPointerAttribute::setUserPointer(void* pointer)
{
    Value = pointer;
}

static bool readHexDigit(c8 c, std::uintptr_t& digit)
{
    if (c >= '0' && c <= '9')
        digit = static_cast<std::uintptr_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uintptr_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uintptr_t>(c - 'A' + 10);
    else
        return false;
    return true;
}

void CUserPointerAttribute::setString(const c8* text)
{
    if (!text || text[0] != '0' || text[1] != 'x')
        return;
    const c8* digits = text + 2;
    // Each digit shifts the value by four bits: "0x1f" gives 1, then 1 * 16 + 15 = 31. Reading
    // stops at the first character that is not a digit, so "0x1f z" also gives 31.
    std::uintptr_t value = 0;
    std::uintptr_t digit = 0;
    u32 count = 0;
    // All the bits of a 64-bit pointer are read; digits beyond them saturate.
    for (; readHexDigit(*digits, digit); ++digits, ++count)
        value = value > (UINTPTR_MAX >> 4) ? UINTPTR_MAX : (value << 4) | digit;
    // Without a digit after "0x" the old pointer stays, while "0x0" has one and sets null.
    if (count)
        Value = reinterpret_cast<void*>(value);
}

void CUserPointerAttribute::getString(c8* buffer, s32 bufferSize)
{
    // Room for "0x", two digits per byte and the terminator: 19 characters for an 8-byte pointer.
    c8 text[2 + 2 * sizeof(std::uintptr_t) + 1];
    // Every bit of the pointer, where a 32-bit format would drop the high half.
    std::snprintf(text, sizeof(text), "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(Value));
    copyText(core::stringc(text), buffer, bufferSize);
}

E_ATTRIBUTE_KIND CUserPointerAttribute::getType() const
{
    return EAK_USER_POINTER;
}

const wchar_t* CUserPointerAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_USER_POINTER);
}

} // namespace io
} // namespace irr
