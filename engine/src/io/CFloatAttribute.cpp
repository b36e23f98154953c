/*
 * Holds one float; the setters convert their input to it, and the getters convert it back on each
 * call, with shared helpers for text and truncation.
 */
#include "CFloatAttribute.h"

#include "CAttributeImpl.h"

namespace irr
{
namespace io
{

CFloatAttribute::CFloatAttribute(const c8* name, f32 value) : Value(value)
{
    Name = name;
}

s32 CFloatAttribute::getInt()
{
    return truncateToInt(Value);
}

f32 CFloatAttribute::getFloat()
{
    return Value;
}

// Fractions count as true, so 0.25 gives true.
bool CFloatAttribute::getBool()
{
    return Value != 0.0f;
}

core::stringw CFloatAttribute::getStringW()
{
    return core::stringw(floatText(Value));
}

// An f32 has 24 significant bits, so large integers are rounded: 16777217 becomes 16777216.
void CFloatAttribute::setInt(s32 value)
{
    Value = static_cast<f32>(value);
}

void CFloatAttribute::setFloat(f32 value)
{
    Value = value;
}

void CFloatAttribute::setString(const c8* text)
{
    Value = readFloat(text);
}

E_ATTRIBUTE_KIND CFloatAttribute::getType() const
{
    return EAK_FLOAT;
}

const wchar_t* CFloatAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_FLOAT);
}

} // namespace io
} // namespace irr
