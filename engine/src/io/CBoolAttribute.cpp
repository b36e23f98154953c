/*
 * Holds one bool and turns it into numbers or text on request, while the setters reduce other
 * types to true or false. What was set is therefore not kept: after setInt(5), getInt returns 1.
 */
#include "CBoolAttribute.h"

#include <cstring>

namespace irr
{
namespace io
{

CBoolAttribute::CBoolAttribute(const c8* name, bool value) : Value(value)
{
    Name = name;
}

s32 CBoolAttribute::getInt()
{
    return Value ? 1 : 0;
}

f32 CBoolAttribute::getFloat()
{
    return Value ? 1.0f : 0.0f;
}

bool CBoolAttribute::getBool()
{
    return Value;
}

core::stringw CBoolAttribute::getStringW()
{
    return core::stringw(Value ? L"true" : L"false");
}

void CBoolAttribute::setInt(s32 value)
{
    Value = value != 0;
}

// Both zeros give false; a NaN compares unequal to zero and gives true.
void CBoolAttribute::setFloat(f32 value)
{
    Value = value != 0.0f;
}

void CBoolAttribute::setBool(bool value)
{
    Value = value;
}

// The null test must come first, as strcmp may not be given null.
void CBoolAttribute::setString(const c8* text)
{
    Value = text && std::strcmp(text, "true") == 0;
}

E_ATTRIBUTE_KIND CBoolAttribute::getType() const
{
    return EAK_BOOL;
}

const wchar_t* CBoolAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_BOOL);
}

} // namespace io
} // namespace irr
