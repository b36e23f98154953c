// The OS operator: the kernel version text; no clipboard, no machine queries.
#pragma once

#include "IOSOperator.h"
#include "irrString.h"

namespace irr
{

class COSOperator : public IOSOperator
{
public:
    // Widens each byte of the text by sign extension; null gives "".
    explicit COSOperator(const c8* operatingSystemVersion);

    const wchar_t* getOperationSystemVersion() const override;
    void copyToClipboard(const c8* text) const override;
    const c8* getTextFromClipboard() const override;
    bool getProcessorSpeedMHz(u32* megahertz) const override;
    bool getSystemMemory(u32* total, u32* available) const override;

private:
    core::stringw OperatingSystem;
};

} // namespace irr
