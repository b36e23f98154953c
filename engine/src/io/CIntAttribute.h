// A 32-bit signed integer attribute value.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

// Keeps a single s32 that each setter declared here overwrites, so a float or text is reduced to
// an integer at once, not when read. The using line keeps the base's other setString overloads
// visible.
class CIntAttribute : public IAttribute
{
public:
    CIntAttribute(const c8* name, s32 value);

    using IAttribute::setString;

    s32 getInt() override;
    f32 getFloat() override;
    bool getBool() override;
    core::stringw getStringW() override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setString(const c8* text) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

private:
    s32 Value;
};

} // namespace io
} // namespace irr
