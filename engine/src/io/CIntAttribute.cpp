/*
 * Holds one s32; the setters convert their input to it, and the getters derive the other types
 * from it on each call.
 */
#include "CIntAttribute.h"

#include "CAttributeImpl.h"

namespace irr
{
namespace io
{

CIntAttribute::CIntAttribute(const c8* name, s32 value) : Value(value)
{
    Name = name;
}

s32 CIntAttribute::getInt()
{
    return Value;
}

// Beyond 24 significant bits the result is rounded: 16777217 is returned as 16777216.
f32 CIntAttribute::getFloat()
{
    return static_cast<f32>(Value);
}

bool CIntAttribute::getBool()
{
    return Value != 0;
}

core::stringw CIntAttribute::getStringW()
{
    return core::stringw(integerText(Value));
}

void CIntAttribute::setInt(s32 value)
{
    Value = value;
}

// The fraction is lost on storing, so getFloat later reports a whole number.
void CIntAttribute::setFloat(f32 value)
{
    Value = truncateToInt(value);
}

void CIntAttribute::setString(const c8* text)
{
    Value = readInteger(text);
}

E_ATTRIBUTE_KIND CIntAttribute::getType() const
{
    return EAK_INT;
}

const wchar_t* CIntAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_INT);
}

} // namespace io
} // namespace irr
