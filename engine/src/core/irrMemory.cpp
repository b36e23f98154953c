#include "irrMemory.h"

#include <new>

// The engine releases hinted allocations with the ordinary delete and
// delete[]. Storage taken from malloc would then be returned to the wrong
// allocator, so the hooks draw from the allocation functions those
// operators release to.
void* IrrAlloc(std::size_t size, irr::MemHint) noexcept
{
    return ::operator new(size, std::nothrow);
}

void IrrFree(void* pointer) noexcept
{
    ::operator delete(pointer);
}

void* operator new(std::size_t size, irr::MemHint hint)
{
    void* storage = IrrAlloc(size, hint);
    if (!storage)
        throw std::bad_alloc();
    return storage;
}

// Array storage must come from the array allocation function, which the
// ordinary delete[] releases to; the scalar hook cannot provide it.
void* operator new[](std::size_t size, irr::MemHint)
{
    return ::operator new[](size);
}

void operator delete(void* pointer, irr::MemHint) noexcept
{
    IrrFree(pointer);
}

void operator delete[](void* pointer, irr::MemHint) noexcept
{
    ::operator delete[](pointer);
}
