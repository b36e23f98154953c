// An untyped pointer of the caller's, not owned.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace io
{

class CUserPointerAttribute : public IAttribute
{
public:
    CUserPointerAttribute(const c8* name, void* pointer);

    using IAttribute::getString;
    using IAttribute::setString;

    void* getUserPointer() override;
    // The low 32 bits of the pointer.
    s32 getInt() override;
    bool getBool() override;

    void setUserPointer(void* pointer) override;
    // Reads "0x" and hexadecimal digits; any other text keeps the pointer.
    void setString(const c8* text) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

    // "0x" and the pointer's lower-case hexadecimal digits, cut to fit a
    // buffer of `bufferSize` characters with its terminator.
    virtual void getString(c8* buffer, s32 bufferSize);

private:
    void* Value;
};

} // namespace io
} // namespace irr
