// The allocator object that every engine container embeds.
#pragma once

#include "irrMemory.h"

#include <cstddef>
#include <new>
#include <utility>

namespace irr::core
{

// Its storage operations are virtual so that a container can be given an
// allocator that draws from somewhere else.
template <typename T> class irrAllocator
{
public:
    virtual ~irrAllocator() = default;

    T* allocate(std::size_t count) { return static_cast<T*>(internal_new(count * sizeof(T))); }

    void deallocate(T* pointer) { internal_delete(pointer); }

    void construct(T* pointer, const T& element) { new (static_cast<void*>(pointer)) T(element); }

    void construct(T* pointer, T&& element)
    {
        new (static_cast<void*>(pointer)) T(std::move(element));
    }

    void destruct(T* pointer) { pointer->~T(); }

protected:
    virtual void* internal_new(std::size_t bytes) { return operator new(bytes, EMH_DEFAULT); }

    virtual void internal_delete(void* pointer) { ::operator delete(pointer); }
};

} // namespace irr::core
