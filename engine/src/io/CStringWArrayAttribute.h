// An array of wide texts; it has no text form of its own.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

class CStringWArrayAttribute : public IAttribute
{
public:
    CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value);

    core::array<core::stringw> getArray() override;
    void setArray(core::array<core::stringw> value) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

private:
    core::array<core::stringw> Value;
};

} // namespace io
} // namespace irr
