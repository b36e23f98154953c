// The engine's hinted allocation and the application's allocation hooks.
#pragma once

#include "irrTypes.h"

#include <cstddef>

namespace irr
{

// Passed with every engine allocation; the engine always passes EMH_DEFAULT.
enum MemHint : u32
{
    EMH_DEFAULT = 0
};

} // namespace irr

// The application's hooks. IrrAlloc returns null when the heap is exhausted;
// its storage is released by IrrFree or by the ordinary global delete.
void* IrrAlloc(std::size_t size, irr::MemHint hint) noexcept;
void IrrFree(void* pointer) noexcept;

// Engine objects come from these and go back through the ordinary delete and
// delete[]; a failed allocation throws std::bad_alloc.
[[nodiscard]] void* operator new(std::size_t size, irr::MemHint hint);
[[nodiscard]] void* operator new[](std::size_t size, irr::MemHint hint);
// Called only when a constructor fails inside a hinted new.
void operator delete(void* pointer, irr::MemHint hint) noexcept;
void operator delete[](void* pointer, irr::MemHint hint) noexcept;
