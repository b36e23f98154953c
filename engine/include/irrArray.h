// The engine's dynamic array: growth step, sorted flag, heap sort, binary search.
#pragma once

#include "heapsort.h"
#include "irrAllocator.h"
#include "irrTypes.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace irr::core
{

// Owns its elements (pointers stored in it are not grabbed). Indexing is not
// checked. Every addition clears the sorted flag; sort() and binary_search
// set it, and set_sorted overrides it for callers that keep the order.
// A full array doubles (plus one) as it grows.
template <class T, typename TAlloc = irrAllocator<T>> class array
{
public:
    array() = default;

    // Reserves startCount elements; the array stays empty.
    explicit array(u32 startCount) { reallocate(startCount); }

    array(const array& other) { *this = other; }

    array(array&& other) noexcept { takeFrom(other); }

    ~array() { releaseStorage(); }

    array& operator=(const array& other)
    {
        if (this == &other)
            return *this;
        releaseStorage();
        Data = other.Allocated ? Allocator.allocate(other.Allocated) : nullptr;
        Allocated = other.Allocated;
        Used = other.Used;
        FreeWhenDestroyed = true;
        IsSorted = other.IsSorted;
        GrowthStep = other.GrowthStep;
        for (u32 i = 0; i < Used; ++i)
            Allocator.construct(Data + i, other.Data[i]);
        return *this;
    }

    array& operator=(array&& other) noexcept
    {
        if (this == &other)
            return *this;
        releaseStorage();
        takeFrom(other);
        return *this;
    }

    bool operator==(const array& other) const
    {
        if (Used != other.Used)
            return false;
        for (u32 i = 0; i < Used; ++i)
            if (!(Data[i] == other.Data[i]))
                return false;
        return true;
    }

    bool operator!=(const array& other) const { return !(*this == other); }

    // Rounds n up to a multiple of the growth step; keeps the first n elements.
    void reallocate(u32 n)
    {
        if (GrowthStep > 1 && n % GrowthStep != 0)
            n += GrowthStep - n % GrowthStep;
        if (n == Allocated)
            return;
        T* previous = Data;
        Data = n ? Allocator.allocate(n) : nullptr;
        const u32 keep = Used < n ? Used : n;
        moveElements(Data, previous, keep);
        for (u32 i = keep; i < Used; ++i)
            Allocator.destruct(previous + i);
        if (previous && FreeWhenDestroyed)
            Allocator.deallocate(previous);
        // Storage we allocated ourselves is ours to free, whoever owned the old.
        FreeWhenDestroyed = true;
        Allocated = n;
        if (Used > n)
            Used = n;
    }

    void push_back(const T& element)
    {
        const u32 used = Used;
        if (used + 1 > Allocated) [[unlikely]]
        {
            // The element may live in this array's storage, which moves now.
            appendAfterGrowing(T(element));
            return;
        }
        Allocator.construct(Data + used, element);
        Used = used + 1;
        IsSorted = false;
    }

    void push_back(T&& element)
    {
        const u32 used = Used;
        if (used + 1 > Allocated) [[unlikely]]
        {
            appendAfterGrowing(T(std::move(element)));
            return;
        }
        Allocator.construct(Data + used, std::move(element));
        Used = used + 1;
        IsSorted = false;
    }

    void push_front(const T& element) { insert(element, 0); }

    // Inserts before `index` (index == size() appends).
    void insert(const T& element, u32 index = 0)
    {
        IRR_ASSERT(index <= Used);
        T copy(element);
        if (Used + 1 > Allocated)
            reallocate(Used * 2 + 1);
        if (index == Used)
        {
            Allocator.construct(Data + Used, std::move(copy));
        }
        else
        {
            Allocator.construct(Data + Used, std::move(Data[Used - 1]));
            for (u32 i = Used - 1; i > index; --i)
                Data[i] = std::move(Data[i - 1]);
            Data[index] = std::move(copy);
        }
        ++Used;
        IsSorted = false;
    }

    // Destroys the elements and frees the storage.
    void clear()
    {
        releaseStorage();
        Data = nullptr;
        Allocated = Used = 0;
        IsSorted = true;
        FreeWhenDestroyed = true;
    }

    // Takes over external storage; with freeWhenDestroyed the array frees it
    // through its allocator.
    void set_pointer(T* newPointer, u32 size, bool isSorted = false, bool freeWhenDestroyed = true)
    {
        releaseStorage();
        Data = newPointer;
        Allocated = Used = size;
        IsSorted = isSorted;
        FreeWhenDestroyed = freeWhenDestroyed;
    }

    // False: the array neither destroys its elements nor frees its storage.
    void set_free_when_destroyed(bool freeWhenDestroyed) { FreeWhenDestroyed = freeWhenDestroyed; }

    // Grows the storage when needed. New elements are default-initialised
    // (plain values stay uninitialised); dropped ones are destroyed.
    void set_used(u32 usedNow)
    {
        if (usedNow > Allocated)
            reallocate(usedNow);
        for (u32 i = Used; i < usedNow; ++i)
            new (static_cast<void*>(Data + i)) T;
        for (u32 i = usedNow; i < Used; ++i)
            Allocator.destruct(Data + i);
        Used = usedNow;
    }

    void set_sorted(bool isSorted) { IsSorted = isSorted; }

    // The multiple that reallocate rounds to; 1 (none) by default.
    void setGrowthStep(u32 step) { GrowthStep = step; }
    u32 getGrowthStep() const { return GrowthStep; }

    T& operator[](u32 index) { return Data[index]; }
    const T& operator[](u32 index) const { return Data[index]; }

    // The array must not be empty.
    T& getLast() { return Data[Used - 1]; }
    const T& getLast() const { return Data[Used - 1]; }

    T* pointer() { return Data; }
    const T* const_pointer() const { return Data; }

    u32 size() const { return Used; }
    u32 allocated_size() const { return Allocated; }
    bool empty() const { return Used == 0; }
    bool isSorted() const { return IsSorted; }

    T* begin() { return Data; }
    T* end() { return Data + Used; }
    const T* begin() const { return Data; }
    const T* end() const { return Data + Used; }

    // Heap sort by operator<: equal elements may change places.
    void sort()
    {
        if (IsSorted)
            return;
        heapsort(Data, static_cast<s32>(Used));
        IsSorted = true;
    }

    // Sorts first; returns the index of an element equal to `element` (neither
    // is less than the other), or -1.
    s32 binary_search(const T& element)
    {
        if (!IsSorted && &element >= Data && &element < Data + Used)
        {
            // Sorting moves the elements, and with them an element sought by reference.
            const T sought(element);
            sort();
            return binary_search(sought, 0, static_cast<s32>(Used) - 1);
        }
        sort();
        return binary_search(element, 0, static_cast<s32>(Used) - 1);
    }

    // Searches the already sorted range [left, right].
    s32 binary_search(const T& element, s32 left, s32 right) const
    {
        if (Used == 0 || left > right)
            return -1;
        while (left <= right)
        {
            const s32 mid = left + (right - left) / 2;
            if (element < Data[mid])
                right = mid - 1;
            else if (Data[mid] < element)
                left = mid + 1;
            else
                return mid;
        }
        return -1;
    }

    // The first (or, in reverse, the last) equal element's index, or -1.
    s32 linear_search(const T& element) const
    {
        for (u32 i = 0; i < Used; ++i)
            if (element == Data[i])
                return static_cast<s32>(i);
        return -1;
    }

    s32 linear_reverse_search(const T& element) const
    {
        for (u32 i = Used; i > 0; --i)
            if (element == Data[i - 1])
                return static_cast<s32>(i - 1);
        return -1;
    }

    // Later elements move up by one, keeping their order.
    void erase(u32 index) { erase(index, 1); }

    void erase(u32 index, u32 count)
    {
        IRR_ASSERT(index <= Used && count <= Used - index);
        if (count == 0)
            return;
        for (u32 i = index; i + count < Used; ++i)
            Data[i] = std::move(Data[i + count]);
        for (u32 i = Used - count; i < Used; ++i)
            Allocator.destruct(Data + i);
        Used -= count;
    }

    // Swaps the storage, flags and growth steps; no element is copied.
    void swap(array& other) noexcept
    {
        std::swap(Data, other.Data);
        std::swap(Allocated, other.Allocated);
        std::swap(Used, other.Used);
        std::swap(FreeWhenDestroyed, other.FreeWhenDestroyed);
        std::swap(IsSorted, other.IsSorted);
        std::swap(GrowthStep, other.GrowthStep);
    }

private:
    void appendAfterGrowing(T&& element)
    {
        reallocate(Used * 2 + 1);
        Allocator.construct(Data + Used, std::move(element));
        ++Used;
        IsSorted = false;
    }

    void moveElements(T* target, T* source, u32 count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count)
                std::memcpy(static_cast<void*>(target), static_cast<const void*>(source),
                            count * sizeof(T));
        }
        else
        {
            for (u32 i = 0; i < count; ++i)
            {
                Allocator.construct(target + i, std::move(source[i]));
                Allocator.destruct(source + i);
            }
        }
    }

    void releaseStorage()
    {
        if (!FreeWhenDestroyed)
            return;
        for (u32 i = 0; i < Used; ++i)
            Allocator.destruct(Data + i);
        if (Data)
            Allocator.deallocate(Data);
    }

    void takeFrom(array& other)
    {
        Data = other.Data;
        Allocated = other.Allocated;
        Used = other.Used;
        FreeWhenDestroyed = other.FreeWhenDestroyed;
        IsSorted = other.IsSorted;
        GrowthStep = other.GrowthStep;
        other.Data = nullptr;
        other.Allocated = other.Used = 0;
        other.FreeWhenDestroyed = true;
        other.IsSorted = true;
    }

    T* Data = nullptr;
    u32 Allocated = 0;
    u32 Used = 0;
    bool FreeWhenDestroyed = true;
    bool IsSorted = true;
    TAlloc Allocator;
    u32 GrowthStep = 1;
};

} // namespace irr::core
