// A float attribute value.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

// Keeps a single f32 that each setter declared here overwrites, so no trace remains of the type a
// value came from. The using line keeps the base's other setString overloads visible beside the
// override.
class CFloatAttribute : public IAttribute
{
public:
    CFloatAttribute(const c8* name, f32 value);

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
    f32 Value;
};

} // namespace io
} // namespace irr
