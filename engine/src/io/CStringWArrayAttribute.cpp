/*
 * Keeps an attribute's list of wide texts by value: reading hands out a copy and setting replaces
 * the whole list, so a caller changes one entry by reading, editing and setting the list back.
 */
#include "CStringWArrayAttribute.h"

#include <utility>

namespace irr
{
namespace io
{

CStringWArrayAttribute::CStringWArrayAttribute(const c8* name,
                                               const core::array<core::stringw>& value)
    : Value(value)
{
    Name = name;
}

core::array<core::stringw> CStringWArrayAttribute::getArray()
{
    return Value;
}

void CStringWArrayAttribute::setArray(core::array<core::stringw> value)
{
    Value = std::move(value);
}

E_ATTRIBUTE_KIND CStringWArrayAttribute::getType() const
{
    return EAK_STRINGWARRAY;
}

const wchar_t* CStringWArrayAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_STRINGWARRAY);
}

} // namespace io
} // namespace irr
