// An enumeration attribute value: the current literal and the literal list.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

class CEnumAttribute : public IAttribute
{
public:
    // The literal list ends with a null pointer and may itself be null.
    CEnumAttribute(const c8* name, const c8* literal, const c8* const* literals);

    using IAttribute::setString;

    // The position in the list of the current literal, case-blind; -1 when absent.
    s32 getInt() override;
    f32 getFloat() override;
    bool getBool() override;
    core::stringc getString() override;
    core::stringw getStringW() override;
    const c8* getEnum() override;

    void setInt(s32 index) override;
    void setFloat(f32 index) override;
    // Makes the text current without checking it against the list.
    void setString(const c8* text) override;
    void setEnum(const c8* literal, const c8* const* literals) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

    const core::array<core::stringc>& getLiterals() const { return EnumLiterals; }

private:
    core::stringc Value;
    core::array<core::stringc> EnumLiterals;
};

} // namespace io
} // namespace irr
