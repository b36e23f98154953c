// A bool attribute value.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

class CBoolAttribute : public IAttribute
{
public:
    CBoolAttribute(const c8* name, bool value);

    using IAttribute::setString;

    s32 getInt() override;
    f32 getFloat() override;
    bool getBool() override;
    core::stringw getStringW() override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setBool(bool value) override;
    // Only the exact text "true" gives true.
    void setString(const c8* text) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

private:
    bool Value;
};

} // namespace io
} // namespace irr
