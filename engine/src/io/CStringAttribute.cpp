/*
 * Keeps a text value as either a narrow or a wide string, chosen by the constructor through
 * IsWide. Text setters convert what they get to that kind, and numbers are stored as text and
 * parsed again when read.
 */
#include "CStringAttribute.h"

#include "CAttributeImpl.h"

namespace irr
{
namespace io
{

CStringAttribute::CStringAttribute(const c8* name) : IsWide(false)
{
    Name = name;
}

CStringAttribute::CStringAttribute(const c8* name, const c8* text) : IsWide(false)
{
    Name = name;
    setString(text);
}

CStringAttribute::CStringAttribute(const c8* name, const wchar_t* text) : IsWide(true)
{
    Name = name;
    // IsWide must be set before this call, because setString picks the string to fill by it.
    setString(text);
}

s32 CStringAttribute::getInt()
{
    return readInteger(getString().c_str());
}

f32 CStringAttribute::getFloat()
{
    return readFloat(getString().c_str());
}

// Only the word "true", in any letter case, counts; "1" gives false.
bool CStringAttribute::getBool()
{
    if (IsWide)
        return equalsIgnoreCase(ValueW.c_str(), L"true");
    return equalsIgnoreCase(Value.c_str(), "true");
}

core::stringc CStringAttribute::getString()
{
    return IsWide ? core::stringc(ValueW) : Value;
}

core::stringw CStringAttribute::getStringW()
{
    return IsWide ? ValueW : core::stringw(Value);
}

void CStringAttribute::getBinary(void* outData, s32 maxLength)
{
    textToBinary(Value.c_str(), outData, maxLength);
}

// Passes narrow text on, which setString widens when the value is wide.
void CStringAttribute::setInt(s32 value)
{
    setString(integerText(value).c_str());
}

void CStringAttribute::setFloat(f32 value)
{
    setString(floatText(value).c_str());
}

// Null is stored as an empty text.
void CStringAttribute::setString(const c8* text)
{
    if (IsWide)
        ValueW = text ? text : "";
    else
        Value = text ? text : "";
}

void CStringAttribute::setString(const wchar_t* text)
{
    if (IsWide)
        ValueW = text ? text : L"";
    else
        Value = text ? text : L"";
}

void CStringAttribute::setBinary(void* data, s32 length)
{
    Value = binaryToText(data, length);
}

E_ATTRIBUTE_KIND CStringAttribute::getType() const
{
    return EAK_STRING;
}

const wchar_t* CStringAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_STRING);
}

} // namespace io
} // namespace irr
