// In-place heap sort by the element's operator<.
#pragma once

#include "irrTypes.h"

#include <utility>

namespace irr::core
{

// The heap numbers the elements from 1: position p is elements[p - 1], and
// the children of p are 2p and 2p + 1. Sifts position `node` down within
// positions 1..last, leaving the same arrangement as the classic sift-down
// (move the larger child up while the value is less than it), but with one
// comparison per level: descend along the larger children to a leaf, then
// climb back to where the value belongs.
template <class T> inline void heapSiftDown(T* elements, s32 node, s32 last)
{
    T value = std::move(elements[node - 1]);
    s32 hole = node;
    s32 child = hole * 2;
    for (; child < last; child = hole * 2)
    {
        child += elements[child - 1] < elements[child] ? 1 : 0;
        elements[hole - 1] = std::move(elements[child - 1]);
        hole = child;
    }
    if (child == last)
    {
        elements[hole - 1] = std::move(elements[child - 1]);
        hole = child;
    }
    while (hole > node)
    {
        const s32 parent = hole / 2;
        if (value < elements[parent - 1])
            break;
        elements[hole - 1] = std::move(elements[parent - 1]);
        hole = parent;
    }
    elements[hole - 1] = std::move(value);
}

// Ascending; equal elements keep no particular order.
template <class T> inline void heapsort(T* elements, s32 count)
{
    if (count < 2)
        return;
    for (s32 node = count / 2; node >= 1; --node)
        heapSiftDown(elements, node, count);
    for (s32 last = count; last > 1; --last)
    {
        std::swap(elements[0], elements[last - 1]);
        heapSiftDown(elements, 1, last - 1);
    }
}

} // namespace irr::core
