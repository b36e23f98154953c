// Raw bytes kept as a text of hexadecimal digits.
#pragma once

#include "CStringAttribute.h"

namespace irr
{
namespace io
{

class CBinaryAttribute : public CStringAttribute
{
public:
    CBinaryAttribute(const c8* name, void* data, s32 length);

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace irr
