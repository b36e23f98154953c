// The operating-system queries of the engine.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{

class IOSOperator : public virtual IReferenceCounted
{
public:
    virtual ~IOSOperator() = default;

    virtual const wchar_t* getOperationSystemVersion() const = 0;
    virtual void copyToClipboard(const c8* text) const = 0;
    // Null when the clipboard holds no text.
    virtual const c8* getTextFromClipboard() const = 0;
    // False, writing nothing, when the value is not known.
    virtual bool getProcessorSpeedMHz(u32* megahertz) const = 0;
    virtual bool getSystemMemory(u32* total, u32* available) const = 0;
};

} // namespace irr
