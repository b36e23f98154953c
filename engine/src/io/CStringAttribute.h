// A text attribute value, kept in 8-bit or in wide characters.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

// The mode is fixed by the constructor: only the text of that mode is used.
// Binary data always lives in the 8-bit text, as hexadecimal digits.
class CStringAttribute : public IAttribute
{
public:
    CStringAttribute(const c8* name, const c8* text);
    CStringAttribute(const c8* name, const wchar_t* text);

    s32 getInt() override;
    f32 getFloat() override;
    bool getBool() override;
    core::stringc getString() override;
    core::stringw getStringW() override;
    void getBinary(void* outData, s32 maxLength) override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setString(const c8* text) override;
    void setString(const wchar_t* text) override;
    void setBinary(void* data, s32 length) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

    bool isWide() const { return IsWide; }

protected:
    // 8-bit mode with an empty text, for values that fill the text themselves.
    explicit CStringAttribute(const c8* name);

private:
    bool IsWide;
    core::stringc Value;
    core::stringw ValueW;
};

} // namespace io
} // namespace irr
