// Controllers build their source or base mesh, which may be a controller in
// turn; a chain that leads back to itself would otherwise build without end.
#pragma once

#include "irrTypes.h"

namespace irr::collada
{

class SControllerDepth
{
public:
    static constexpr u32 Max = 8;
    SControllerDepth() { ++depth(); }
    ~SControllerDepth() { --depth(); }
    SControllerDepth(const SControllerDepth&) = delete;
    SControllerDepth& operator=(const SControllerDepth&) = delete;
    // False once the chain is too long to go on.
    bool allowed() const { return depth() <= Max; }

private:
    static u32& depth()
    {
        static u32 value = 0;
        return value;
    }
};

} // namespace irr::collada
