// A run of pointers in one block of engine storage: the block, its used
// count and its capacity, sixteen bytes in all. The scene tree keeps each
// node's children in one, so that the frame's walks read a node's children
// one after another instead of following a link to each.
#pragma once

#include "irrMemory.h"
#include "irrTypes.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace irr::core
{

template <class T> class pointerArray
{
    static_assert(std::is_pointer_v<T>, "pointerArray holds pointers only");

public:
    pointerArray() = default;
    pointerArray(const pointerArray& other) { *this = other; }
    pointerArray(pointerArray&& other) noexcept { swap(other); }
    ~pointerArray() { ::operator delete(Data); }

    pointerArray& operator=(const pointerArray& other)
    {
        if (this == &other)
            return *this;
        clear();
        reserve(other.Used);
        if (other.Used)
            std::memcpy(Data, other.Data, other.Used * sizeof(T));
        Used = other.Used;
        return *this;
    }
    pointerArray& operator=(pointerArray&& other) noexcept
    {
        pointerArray taken(std::move(other));
        swap(taken);
        return *this;
    }

    u32 size() const { return Used; }
    u32 getSize() const { return Used; }
    bool empty() const { return Used == 0; }

    T* begin() { return Data; }
    T* end() { return Data + Used; }
    const T* begin() const { return Data; }
    const T* end() const { return Data + Used; }

    T& operator[](u32 index) { return Data[index]; }
    const T& operator[](u32 index) const { return Data[index]; }

    void push_back(T element)
    {
        if (Used == Allocated)
            reserve(Allocated ? Allocated * 2 : 4);
        Data[Used++] = element;
    }

    // The first index holding the element, or -1.
    s32 indexOf(T element) const
    {
        for (u32 i = 0; i < Used; ++i)
            if (Data[i] == element)
                return static_cast<s32>(i);
        return -1;
    }

    // Keeps the order of the entries after it.
    void erase(u32 index)
    {
        if (index >= Used)
            return;
        std::memmove(Data + index, Data + index + 1, (Used - index - 1) * sizeof(T));
        --Used;
    }

    // Forgets the entries and keeps the block.
    void clear() { Used = 0; }

    void swap(pointerArray& other) noexcept
    {
        std::swap(Data, other.Data);
        std::swap(Used, other.Used);
        std::swap(Allocated, other.Allocated);
    }

private:
    void reserve(u32 count)
    {
        if (count <= Allocated)
            return;
        T* block = static_cast<T*>(operator new(count * sizeof(T), EMH_DEFAULT));
        if (Used)
            std::memcpy(block, Data, Used * sizeof(T));
        ::operator delete(Data);
        Data = block;
        Allocated = count;
    }

    T* Data = nullptr;
    u32 Used = 0;
    u32 Allocated = 0;
};

} // namespace irr::core
