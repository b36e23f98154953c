/*
 * Builds a text attribute from raw bytes: setBinary stores them through the base, and the type
 * queries answer EAK_BINARY.
 */
#include "CBinaryAttribute.h"

namespace irr
{
namespace io
{

CBinaryAttribute::CBinaryAttribute(const c8* name, void* data, s32 length) : CStringAttribute(name)
{
    setBinary(data, length);
}

E_ATTRIBUTE_KIND CBinaryAttribute::getType() const
{
    return EAK_BINARY;
}

const wchar_t* CBinaryAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_BINARY);
}

} // namespace io
} // namespace irr
