// Bounds that keep every walk over a file's node trees finite.
#pragma once

#include "irrTypes.h"

namespace irr::collada
{

inline constexpr u32 MaxNodeDepth = 256;
// Node records visited over all trees, counting a shared subtree each time.
inline constexpr u32 MaxNodeVisits = 65536;

} // namespace irr::collada
