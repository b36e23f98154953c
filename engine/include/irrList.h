// The engine's doubly linked list: first entry, last entry and size; each
// entry holds the next entry, the previous entry and the element.
#pragma once

#include "irrMemory.h"
#include "irrTypes.h"

#include <utility>

namespace irr::core
{

// Stores copies of elements in separately allocated entries linked in both directions. First and
// Last are both null exactly when the list is empty, and Size is adjusted with every link or
// unlink. Iterators are bare entry pointers with null as the end, so they survive insertions and
// the erasure of other entries. The list owns its entries: clear, which assignment and the
// destructor also use, frees them.
template <class T> class list
{
    struct SKListNode
    {
        SKListNode* Next;
        SKListNode* Prev;
        T Element;
    };

public:
    class ConstIterator;

    class Iterator
    {
    public:
        Iterator() = default;

        // Stepping past the last entry gives null, which equals end(). An iterator already at the
        // end must not be stepped.
        Iterator& operator++()
        {
            Current = Current->Next;
            return *this;
        }
        // Cannot step back from end(), which holds no entry; start a reverse walk at getLast().
        // Stepping back from the first entry gives null, so such a walk also finishes at end().
        Iterator& operator--()
        {
            Current = Current->Prev;
            return *this;
        }
        bool operator==(const Iterator& other) const { return Current == other.Current; }
        bool operator!=(const Iterator& other) const { return Current != other.Current; }
        T& operator*() const { return Current->Element; }
        T* operator->() const { return &Current->Element; }

    private:
        explicit Iterator(SKListNode* node) : Current(node) {}

        SKListNode* Current = nullptr;
        friend class list<T>;
        friend class ConstIterator;
    };

    class ConstIterator
    {
    public:
        ConstIterator() = default;
        // Deliberately not explicit, so an Iterator can be passed or compared where a
        // ConstIterator is expected.
        ConstIterator(const Iterator& iterator) : Current(iterator.Current) {}

        ConstIterator& operator++()
        {
            Current = Current->Next;
            return *this;
        }
        ConstIterator& operator--()
        {
            Current = Current->Prev;
            return *this;
        }
        bool operator==(const ConstIterator& other) const { return Current == other.Current; }
        bool operator!=(const ConstIterator& other) const { return Current != other.Current; }
        const T& operator*() const { return Current->Element; }
        const T* operator->() const { return &Current->Element; }

    private:
        explicit ConstIterator(const SKListNode* node) : Current(node) {}

        const SKListNode* Current = nullptr;
        friend class list<T>;
    };

    list() = default;

    // The member initialisers have already made this list empty, so the clear() inside the
    // assignment finds nothing to free.
    list(const list& other) { *this = other; }

    ~list() { clear(); }

    list& operator=(const list& other)
    {
        // Without this test, clear() would free the very entries about to be copied.
        if (this == &other)
            return *this;
        clear();
        for (const SKListNode* node = other.First; node; node = node->Next)
            push_back(node->Element);
        return *this;
    }

    u32 getSize() const { return Size; }
    u32 size() const { return Size; }
    bool empty() const { return First == nullptr; }

    void clear()
    {
        while (First)
        {
            // Read before the delete, since the link is gone with the entry.
            SKListNode* next = First->Next;
            delete First;
            First = next;
        }
        Last = nullptr;
        Size = 0;
    }

    // Links a new entry after the last.
    void push_back(const T& element)
    {
        // The element is copied before any link changes, so it may refer to an element of this
        // same list.
        SKListNode* node = new (EMH_DEFAULT) SKListNode{nullptr, Last, element};
        if (Last)
            Last->Next = node;
        else
            First = node;
        Last = node;
        ++Size;
    }

    void push_front(const T& element)
    {
        SKListNode* node = new (EMH_DEFAULT) SKListNode{First, nullptr, element};
        if (First)
            First->Prev = node;
        else
            Last = node;
        First = node;
        ++Size;
    }

    Iterator begin() { return Iterator(First); }
    Iterator end() { return Iterator(nullptr); }
    ConstIterator begin() const { return ConstIterator(First); }
    ConstIterator end() const { return ConstIterator(nullptr); }
    Iterator getLast() { return Iterator(Last); }
    ConstIterator getLast() const { return ConstIterator(Last); }

    // Unlinks and frees the entry; returns the entry that followed it.
    Iterator erase(Iterator& position)
    {
        // The position must refer to an entry of this list, not end(), because the entry is read
        // at once.
        SKListNode* node = position.Current;
        SKListNode* next = node->Next;
        if (node->Prev)
            node->Prev->Next = next;
        else
            First = next;
        if (next)
            next->Prev = node->Prev;
        else
            Last = node->Prev;
        delete node;
        --Size;
        // The caller's iterator would otherwise point at freed memory. Loops continue with the
        // returned one: it = entries.erase(it), without another ++.
        position.Current = nullptr;
        return Iterator(next);
    }

    // Entries stay where they are, so an iterator keeps its element but now walks the other list.
    void swap(list& other) noexcept
    {
        std::swap(First, other.First);
        std::swap(Last, other.Last);
        std::swap(Size, other.Size);
    }

private:
    SKListNode* First = nullptr;
    SKListNode* Last = nullptr;
    u32 Size = 0;
};

} // namespace irr::core
