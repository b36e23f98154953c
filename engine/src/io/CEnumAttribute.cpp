/*
 * Keeps the current literal as text beside the list of known literals. The text is the only state
 * for the choice: number getters search the list for it, and number setters copy an entry from the
 * list into it. Either can change without the other, so the text need not be in the list.
 */
#include "CEnumAttribute.h"

#include "CAttributeImpl.h"

namespace irr
{
namespace io
{

CEnumAttribute::CEnumAttribute(const c8* name, const c8* literal, const c8* const* literals)
{
    Name = name;
    setEnum(literal, literals);
}

s32 CEnumAttribute::getInt()
{
    // The first match wins. With the list "none", "add" and the text "ADD", the result is 1, while
    // getString still returns "ADD".
    for (u32 i = 0; i < EnumLiterals.size(); ++i)
        if (equalsIgnoreCase(EnumLiterals[i].c_str(), Value.c_str()))
            return static_cast<s32>(i);
    return -1;
}

f32 CEnumAttribute::getFloat()
{
    return static_cast<f32>(getInt());
}

bool CEnumAttribute::getBool()
{
    return getInt() != 0;
}

core::stringc CEnumAttribute::getString()
{
    return Value;
}

core::stringw CEnumAttribute::getStringW()
{
    return core::stringw(Value);
}

const c8* CEnumAttribute::getEnum()
{
    return Value.c_str();
}

void CEnumAttribute::setInt(s32 index)
{
    // The sign is tested before the cast, since -1 as u32 would be a huge index. An index outside
    // the list clears the text.
    if (index >= 0 && static_cast<u32>(index) < EnumLiterals.size())
        Value = EnumLiterals[static_cast<u32>(index)];
    else
        Value = "";
}

void CEnumAttribute::setFloat(f32 index)
{
    setInt(truncateToInt(index));
}

void CEnumAttribute::setString(const c8* text)
{
    Value = text ? text : "";
}

void CEnumAttribute::setEnum(const c8* literal, const c8* const* literals)
{
    // A null list keeps the literals already held and changes only the text.
    if (literals)
    {
        // A new list replaces the old one: appending to it would mix two
        // lists and shift the positions that getInt reports.
        EnumLiterals.clear();
        u32 count = 0;
        while (literals[count])
            ++count;
        EnumLiterals.reallocate(count);
        for (u32 i = 0; i < count; ++i)
            EnumLiterals.push_back(core::stringc(literals[i]));
    }
    setString(literal);
}

E_ATTRIBUTE_KIND CEnumAttribute::getType() const
{
    return EAK_ENUM;
}

const wchar_t* CEnumAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_ENUM);
}

} // namespace io
} // namespace irr
