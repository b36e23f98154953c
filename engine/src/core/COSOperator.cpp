#include "COSOperator.h"

namespace irr
{

COSOperator::COSOperator(const c8* operatingSystemVersion) : OperatingSystem(operatingSystemVersion)
{
}

const wchar_t* COSOperator::getOperationSystemVersion() const
{
    return OperatingSystem.c_str();
}

void COSOperator::copyToClipboard(const c8*) const {}

const c8* COSOperator::getTextFromClipboard() const
{
    return nullptr;
}

// Linux has no query for the processor clock; the kernel's tick rate, which
// the clock-rate query would give elsewhere, is no speed in megahertz.
bool COSOperator::getProcessorSpeedMHz(u32*) const
{
    return false;
}

bool COSOperator::getSystemMemory(u32*, u32*) const
{
    return false;
}

} // namespace irr
