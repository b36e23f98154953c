// The engine string, 8-bit or wide, with a small inline buffer.
#pragma once

#include "irrAllocator.h"
#include "irrTypes.h"

#include <cstdio>
#include <type_traits>
#include <utility>

namespace irr::core
{

// Converts one character between widths: narrowing keeps the low 8 bits,
// widening sign-extends the 8-bit character.
template <typename To, typename From> constexpr To convertCharacter(From c)
{
    if constexpr (sizeof(To) == 1 && sizeof(From) > 1)
        return static_cast<To>(static_cast<unsigned char>(static_cast<u32>(c) & 0xFFu));
    else if constexpr (sizeof(To) > 1 && sizeof(From) == 1)
        return static_cast<To>(static_cast<signed char>(c));
    else
        return static_cast<To>(c);
}

// Up to 14 characters (15 elements with the terminator) live in the object;
// longer text takes exactly its length plus one element from the allocator.
// Counts include the terminator: the length is used - 1.
template <typename T, typename TAlloc = irrAllocator<T>> class string
{
public:
    static constexpr u32 InlineElements = 15;

    string() { InlineBuffer[0] = 0; }

    string(const string& other) { copyFrom(other.Array, other.Used); }

    string(string&& other) noexcept { takeFrom(other); }

    template <class B, class A> string(const string<B, A>& other)
    {
        InlineBuffer[0] = 0;
        *this = other.c_str();
    }

    // A null text gives the empty string.
    template <class B> string(const B* text)
    {
        InlineBuffer[0] = 0;
        *this = text;
    }

    // At most `length` characters of the text; stops early at a terminator.
    template <class B> string(const B* text, u32 length)
    {
        InlineBuffer[0] = 0;
        if (!text)
            return;
        u32 count = 0;
        while (count < length && text[count])
            ++count;
        reallocate(count + 1);
        for (u32 i = 0; i < count; ++i)
            Array[i] = convertCharacter<T>(text[i]);
        Array[count] = 0;
        Used = count + 1;
    }

    explicit string(s32 number) { fromNumber("%d", number); }
    explicit string(u32 number) { fromNumber("%u", number); }
    explicit string(f64 number) { fromNumber("%0.6f", number); }

    ~string() { releaseBuffer(Array); }

    string& operator=(const string& other)
    {
        if (this == &other)
            return *this;
        releaseBuffer(Array);
        copyFrom(other.Array, other.Used);
        return *this;
    }

    string& operator=(string&& other) noexcept
    {
        if (this == &other)
            return *this;
        releaseBuffer(Array);
        takeFrom(other);
        return *this;
    }

    template <class B, class A> string& operator=(const string<B, A>& other)
    {
        return *this = other.c_str();
    }

    // A null text empties the string but keeps its buffer.
    template <class B> string& operator=(const B* text)
    {
        if (!text)
        {
            Array[0] = 0;
            Used = 1;
            return *this;
        }
        if (static_cast<const void*>(text) == static_cast<const void*>(Array))
            return *this;
        const u32 needed = lengthOf(text) + 1;
        T* previous = Array;
        T* fresh = acquire(needed);
        // Forward copy up to the terminator: a text inside our own buffer lies
        // at or after its start.
        for (u32 i = 0;; ++i)
        {
            fresh[i] = convertCharacter<T>(text[i]);
            if (!text[i])
                break;
        }
        Array = fresh;
        Allocated = Used = needed;
        if (previous != fresh)
            releaseBuffer(previous);
        return *this;
    }

    // Moves to a buffer of n elements, keeping what fits.
    void reallocate(u32 n)
    {
        if (n == 0)
            n = 1;
        T* previous = Array;
        T* fresh = acquire(n);
        if (fresh != previous)
        {
            const u32 keep = n < Used ? n : Used;
            for (u32 i = 0; i < keep; ++i)
                fresh[i] = previous[i];
            releaseBuffer(previous);
        }
        Array = fresh;
        Allocated = n;
        if (Used > n)
        {
            Used = n;
            // A cut string would otherwise lose its terminator.
            Array[Used - 1] = 0;
        }
    }

    string operator+(const string& other) const
    {
        string result(*this);
        result.append(other);
        return result;
    }

    template <class B> string operator+(const B* text) const
    {
        string result(*this);
        result.append(text);
        return result;
    }

    string& operator+=(const string& other)
    {
        append(other);
        return *this;
    }

    template <class B> string& operator+=(const B* text)
    {
        append(text);
        return *this;
    }

    string& operator+=(T character)
    {
        append(character);
        return *this;
    }

    string& operator+=(s32 number) { return *this += string(number); }
    string& operator+=(u32 number) { return *this += string(number); }
    string& operator+=(f64 number) { return *this += string(number); }

    void append(T character)
    {
        const T text[2] = {character, 0};
        appendElements(text, 1);
    }

    void append(const string& other) { appendElements(other.Array, other.Used - 1); }

    // At most `length` characters of the other string.
    void append(const string& other, u32 length)
    {
        const u32 available = other.Used - 1;
        appendElements(other.Array, length < available ? length : available);
    }

    template <class B> void append(const B* text)
    {
        if (!text)
            return;
        if constexpr (std::is_same_v<B, T>)
            appendElements(text, lengthOf(text));
        else
            append(string(text));
    }

    T& operator[](u32 index)
    {
        IRR_ASSERT(index < Used);
        return Array[index];
    }

    const T& operator[](u32 index) const
    {
        IRR_ASSERT(index < Used);
        return Array[index];
    }

    bool operator==(const string& other) const
    {
        if (Used != other.Used)
            return false;
        for (u32 i = 0; i < Used; ++i)
            if (Array[i] != other.Array[i])
                return false;
        return true;
    }

    // Equal when every character and the terminator match; null never does.
    bool operator==(const T* text) const
    {
        if (!text)
            return false;
        u32 i = 0;
        for (; Array[i] && text[i]; ++i)
            if (Array[i] != text[i])
                return false;
        return !Array[i] && !text[i];
    }

    bool operator!=(const string& other) const { return !(*this == other); }
    bool operator!=(const T* text) const { return !(*this == text); }

    // Characters compare as signed values; a string that ends first is less.
    bool operator<(const string& other) const
    {
        using Signed = std::make_signed_t<T>;
        const u32 common = Used < other.Used ? Used - 1 : other.Used - 1;
        for (u32 i = 0; i < common; ++i)
        {
            const Signed a = static_cast<Signed>(Array[i]);
            const Signed b = static_cast<Signed>(other.Array[i]);
            if (a != b)
                return a < b;
        }
        return Used < other.Used;
    }

    bool operator>(const string& other) const { return other < *this; }

    u32 size() const { return Used - 1; }
    bool empty() const { return Used == 1; }
    const T* c_str() const { return Array; }

    // Only the letters A to Z change.
    void make_lower()
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            Array[i] = lowerCase(Array[i]);
    }

    void make_upper()
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            if (Array[i] >= T('a') && Array[i] <= T('z'))
                Array[i] = static_cast<T>(Array[i] - T('a') + T('A'));
    }

    bool equals_ignore_case(const string& other) const
    {
        if (Used != other.Used)
            return false;
        for (u32 i = 0; i < Used; ++i)
            if (lowerCase(Array[i]) != lowerCase(other.Array[i]))
                return false;
        return true;
    }

    // Compares A to Z without case, otherwise like operator<.
    bool lower_ignore_case(const string& other) const
    {
        using Signed = std::make_signed_t<T>;
        const u32 common = Used < other.Used ? Used - 1 : other.Used - 1;
        for (u32 i = 0; i < common; ++i)
        {
            const Signed a = static_cast<Signed>(lowerCase(Array[i]));
            const Signed b = static_cast<Signed>(lowerCase(other.Array[i]));
            if (a != b)
                return a < b;
        }
        return Used < other.Used;
    }

    // True when the first n characters match (both strings must hold them).
    bool equalsn(const string& other, u32 n) const
    {
        for (u32 i = 0; i < n; ++i)
        {
            if (i + 1 >= Used || i + 1 >= other.Used)
                return false;
            if (Array[i] != other.Array[i])
                return false;
        }
        return true;
    }

    bool equalsn(const T* text, u32 n) const
    {
        if (!text)
            return false;
        for (u32 i = 0; i < n; ++i)
        {
            if (i + 1 >= Used || !text[i] || Array[i] != text[i])
                return false;
        }
        return true;
    }

    // Index of the character, or -1.
    s32 findFirst(T character) const { return findNext(character, 0); }

    s32 findNext(T character, u32 start) const
    {
        for (u32 i = start; i + 1 < Used; ++i)
            if (Array[i] == character)
                return static_cast<s32>(i);
        return -1;
    }

    s32 findLast(T character) const
    {
        for (u32 i = Used - 1; i > 0; --i)
            if (Array[i - 1] == character)
                return static_cast<s32>(i - 1);
        return -1;
    }

    // Index of the first character that is one of `characters`, or -1.
    s32 findFirstChar(const T* characters, u32 count) const
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            if (isOneOf(Array[i], characters, count))
                return static_cast<s32>(i);
        return -1;
    }

    s32 findLastChar(const T* characters, u32 count) const
    {
        for (u32 i = Used - 1; i > 0; --i)
            if (isOneOf(Array[i - 1], characters, count))
                return static_cast<s32>(i - 1);
        return -1;
    }

    // Index of the first occurrence of the text at or after `start`, or -1.
    s32 find(const T* text, u32 start = 0) const
    {
        if (!text || !text[0])
            return -1;
        const u32 length = lengthOf(text);
        for (u32 i = start; i + length < Used; ++i)
        {
            u32 j = 0;
            while (j < length && Array[i + j] == text[j])
                ++j;
            if (j == length)
                return static_cast<s32>(i);
        }
        return -1;
    }

    // Up to `length` characters from `begin`; a negative length means to the end.
    string subString(u32 begin, s32 length = -1) const
    {
        const u32 available = begin < Used - 1 ? Used - 1 - begin : 0;
        const u32 count = (length < 0 || static_cast<u32>(length) > available)
                              ? available
                              : static_cast<u32>(length);
        return string(Array + (available ? begin : 0), count);
    }

    void erase(u32 index)
    {
        IRR_ASSERT(index + 1 < Used);
        for (u32 i = index; i + 1 < Used; ++i)
            Array[i] = Array[i + 1];
        --Used;
    }

    void replace(T from, T to)
    {
        for (u32 i = 0; i + 1 < Used; ++i)
            if (Array[i] == from)
                Array[i] = to;
    }

    // Removes blanks, tabs and line breaks from both ends.
    string& trim()
    {
        const T blanks[] = {T(' '), T('\t'), T('\n'), T('\r')};
        u32 first = 0;
        while (first + 1 < Used && isOneOf(Array[first], blanks, 4))
            ++first;
        u32 end = Used - 1;
        while (end > first && isOneOf(Array[end - 1], blanks, 4))
            --end;
        if (first != 0 || end != Used - 1)
            *this = subString(first, static_cast<s32>(end - first));
        return *this;
    }

private:
    template <class B> static u32 lengthOf(const B* text)
    {
        u32 length = 0;
        while (text[length])
            ++length;
        return length;
    }

    static T lowerCase(T c)
    {
        return (c >= T('A') && c <= T('Z')) ? static_cast<T>(c - T('A') + T('a')) : c;
    }

    static bool isOneOf(T c, const T* characters, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            if (characters[i] == c)
                return true;
        return false;
    }

    T* acquire(u32 n) { return n <= InlineElements ? InlineBuffer : Allocator.allocate(n); }

    void releaseBuffer(T* buffer)
    {
        if (buffer != InlineBuffer)
            Allocator.deallocate(buffer);
    }

    // Fills a string whose buffer holds nothing of value.
    void copyFrom(const T* elements, u32 count)
    {
        Array = acquire(count);
        for (u32 i = 0; i < count; ++i)
            Array[i] = elements[i];
        Allocated = Used = count;
    }

    void takeFrom(string& other)
    {
        if (other.Array == other.InlineBuffer)
        {
            copyFrom(other.Array, other.Used);
            return;
        }
        Array = other.Array;
        Allocated = other.Allocated;
        Used = other.Used;
        other.Array = other.InlineBuffer;
        other.InlineBuffer[0] = 0;
        other.Allocated = other.Used = 1;
    }

    // Grows to exactly the new length; the source may lie in our own buffer,
    // so the old buffer is released only after the copy.
    void appendElements(const T* elements, u32 count)
    {
        if (count == 0)
            return;
        const u32 needed = Used + count;
        T* previous = Array;
        T* target = Array;
        if (needed > Allocated)
        {
            target = acquire(needed);
            if (target != previous)
                for (u32 i = 0; i + 1 < Used; ++i)
                    target[i] = previous[i];
        }
        for (u32 i = 0; i < count; ++i)
            target[Used - 1 + i] = elements[i];
        target[needed - 1] = 0;
        if (target != previous)
            releaseBuffer(previous);
        Array = target;
        if (needed > Allocated)
            Allocated = needed;
        Used = needed;
    }

    template <class N> void fromNumber(const char* format, N number)
    {
        InlineBuffer[0] = 0;
        char text[64];
        std::snprintf(text, sizeof(text), format, number);
        *this = text;
    }

    T* Array = InlineBuffer;
    u32 Allocated = 1;
    u32 Used = 1;
    TAlloc Allocator;
    T InlineBuffer[16];
};

template <class T, class A> inline string<T, A> operator+(const T* text, const string<T, A>& right)
{
    string<T, A> result(text);
    result.append(right);
    return result;
}

using stringc = string<c8>;
using stringw = string<wchar_t>;

} // namespace irr::core
