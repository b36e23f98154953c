// An allocator that counts what the engine containers take and give back.
#pragma once

#include "irrAllocator.h"

#include <cstddef>

namespace coretest
{

// The totals are static and shared by the allocators of every element type, so a test resets them
// just before the part it measures.
struct AllocationCounts
{
    static inline int allocations = 0;
    static inline int releases = 0;
    static inline std::size_t lastBytes = 0;

    static void reset()
    {
        allocations = 0;
        releases = 0;
        lastBytes = 0;
    }
};

template <typename T> class CountingAllocator : public irr::core::irrAllocator<T>
{
protected:
    void* internal_new(std::size_t bytes) override
    {
        ++AllocationCounts::allocations;
        AllocationCounts::lastBytes = bytes;
        return irr::core::irrAllocator<T>::internal_new(bytes);
    }

    // A null pointer is passed on but not counted, which keeps releases comparable with
    // allocations.
    void internal_delete(void* pointer) override
    {
        if (pointer)
            ++AllocationCounts::releases;
        irr::core::irrAllocator<T>::internal_delete(pointer);
    }
};

} // namespace coretest
