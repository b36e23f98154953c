/*
 * Wraps the C library's memory, text, file, clock and random calls behind plain functions with int
 * sizes. Formatted text and log lines both run through formatInto, which writes by way of
 * BoundedText and so cannot pass the end of its buffer. Open files live in the shared table
 * s_files, and callers hold only slot numbers, which fileOf checks and resolves on each use. Time
 * comes from s_timeSource when one is set and otherwise from the monotonic clock. The thin text
 * wrappers pass their pointers straight on, so those must not be null.
 */
#include "VLApi.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace
{

constexpr int kLogBufferSize = 1024;

// Appends to a bounded buffer, always leaving room for the terminator.
class BoundedText
{
public:
    BoundedText(char* buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}

    // A character that would take the terminator's place is dropped. With a capacity of 4, "abcde"
    // is kept as "abc".
    void put(char c)
    {
        if (count_ + 1 < capacity_)
            buffer_[count_++] = c;
    }
    void put(const char* text)
    {
        while (*text != '\0')
            put(*text++);
    }
    int finish()
    {
        if (capacity_ > 0)
            buffer_[count_] = '\0';
        return count_;
    }

private:
    char* buffer_;
    int capacity_;
    int count_ = 0;
};

// Walks the format once and reads an argument only for a conversion it knows. An unknown
// conversion is skipped together with its letter and takes no argument, so the arguments passed
// must match the known conversions alone.
int formatInto(char* buffer, int capacity, const char* format, va_list args, bool withChar)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    BoundedText out(buffer, capacity);
    if (format == nullptr)
        return out.finish();
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            out.put(*p);
            continue;
        }
        const char conversion = *++p;
        // A lone "%" at the end stops here, before the loop could step past the terminator.
        if (conversion == '\0')
            break;
        if (conversion == 'd')
        {
            // The longest int, -2147483648, needs 11 characters and a terminator.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", va_arg(args, int));
            out.put(digits);
        }
        else if (conversion == 's')
        {
            const char* text = va_arg(args, const char*);
            if (text != nullptr)
                out.put(text);
        }
        else if (conversion == 'c' && withChar)
        {
            out.put(static_cast<char>(va_arg(args, int)));
        }
    }
    return out.finish();
}

int monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so the count wraps about every 49.7 days and can be negative;
    // differences should go through VL_API_ELAPSED.
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

VLTimeSource s_timeSource = nullptr;
std::FILE* s_files[VL_FILE_SLOTS] = {};

// Gives null for a handle out of range and for a slot that is not open, so callers need one check
// for both.
std::FILE* fileOf(int handle)
{
    if (handle < 1 || handle > VL_FILE_SLOTS)
        return nullptr;
    return s_files[handle - 1];
}

} // namespace

void* VL_API_MALLOC(int size)
{
    // A size of 0 or less still asks for one byte, so null here means that the allocation failed.
    return std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1u);
}

void VL_API_FREE(void* block)
{
    std::free(block);
}

void* VL_API_MEMSET(void* block, int value, int count)
{
    // A negative count would turn into a huge size_t in the cast, so it is treated as nothing to
    // do, as in the other counted wrappers.
    return count > 0 ? std::memset(block, value, static_cast<std::size_t>(count)) : block;
}

void* VL_API_MEMCPY(void* destination, const void* source, int count)
{
    return count > 0 ? std::memcpy(destination, source, static_cast<std::size_t>(count))
                     : destination;
}

int VL_API_STRLEN(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

int VL_API_STRCMP(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

int VL_API_STRNCMP(const char* a, const char* b, int count)
{
    return count > 0 ? std::strncmp(a, b, static_cast<std::size_t>(count)) : 0;
}

char* VL_API_STRNEW(const char* text)
{
    const int length = VL_API_STRLEN(text);
    char* copy = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (copy != nullptr)
        std::memcpy(copy, text, static_cast<std::size_t>(length));
    return copy;
}

char* VL_API_STRCPY(char* destination, const char* source)
{
    return std::strcpy(destination, source);
}

char* VL_API_STRNCPY(char* destination, const char* source, int count)
{
    // As with strncpy, a source of count or more characters leaves the destination without a
    // terminator.
    return count > 0 ? std::strncpy(destination, source, static_cast<std::size_t>(count))
                     : destination;
}

char* VL_API_STRCAT(char* destination, const char* source)
{
    return std::strcat(destination, source);
}

char* VL_API_STRTRIM(char* text)
{
    int skip = 0;
    while (text[skip] == ' ')
        ++skip;
    // The ranges overlap, hence memmove, and the + 1 brings the terminator along. For "  ab", skip
    // is 2 and three bytes move.
    if (skip > 0)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

char* VL_API_STRSTR(const char* text, const char* pattern)
{
    return const_cast<char*>(std::strstr(text, pattern));
}

char* VL_API_STRCHRFIND(const char* text, char character, int n)
{
    const char* p = text;
    for (int found = 0; found < n; ++found)
    {
        // For "a,b,c" with ',' and n 2, p ends on "c". strchr also finds the terminator when asked
        // for '\0', and the check below keeps p from stepping beyond the text.
        p = std::strchr(p, character);
        if (p == nullptr || *p == '\0')
            return nullptr;
        ++p;
    }
    return const_cast<char*>(p);
}

char* VL_API_STRCHR(const char* text, char character, int mode)
{
    return const_cast<char*>(mode == 1 ? std::strchr(text, character)
                                       : std::strrchr(text, character));
}

char* VL_API_ITOA(int value, char* buffer, int base)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36)
    {
        buffer[0] = '\0';
        return buffer;
    }
    // The magnitude as unsigned, so that the most negative value negates too.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Base 2 needs the most digits, 32 for a 32-bit magnitude.
    char reversed[33];
    int count = 0;
    // The digits come out lowest first and are turned round below: -10 in base 2 collects 0, 1, 0,
    // 1 and is written as "-1010". Testing at the end of the loop gives "0" for zero.
    do
    {
        reversed[count++] = kDigits[magnitude % static_cast<std::uint32_t>(base)];
        magnitude /= static_cast<std::uint32_t>(base);
    } while (magnitude != 0);
    int out = 0;
    if (value < 0)
        buffer[out++] = '-';
    while (count > 0)
        buffer[out++] = reversed[--count];
    buffer[out] = '\0';
    return buffer;
}

int VL_API_ATOI(const char* text)
{
    return std::atoi(text);
}

int VL_API_SPRINTF(char* buffer, int capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = formatInto(buffer, capacity, format, args, true);
    va_end(args);
    return count;
}

void VL_DEBUG_OUT(const char* format, ...)
{
    char message[kLogBufferSize] = {};
    va_list args;
    va_start(args, format);
    // Passing false leaves "%c" unknown here, so a log call must not supply an argument for it.
    int count = formatInto(message, kLogBufferSize, format, args, false);
    va_end(args);
    // One message is one line: the line breaks inside it become spaces.
    while (count > 0 && (message[count - 1] == '\n' || message[count - 1] == '\r'))
        message[--count] = '\0';
    // Trailing breaks are already gone, so "a\nb\n" is logged as "a b".
    for (int i = 0; i < count; ++i)
    {
        if (message[i] == '\n' || message[i] == '\r')
            message[i] = ' ';
    }
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int VL_API_PARSE_DATA(const char* text, char* output, int capacity, int index, char separator)
{
    if (output == nullptr || capacity <= 0)
        return -1;
    output[0] = '\0';
    if (text == nullptr || index < 0)
        return -1;
    int start = 0;
    for (int field = 0; field < index; ++field)
    {
        const char* end = std::strchr(text + start, separator);
        // strchr finds the terminator for a '\0' separator, and going on from there would read
        // past the text, so only field 0 can be had with it.
        if (end == nullptr || separator == '\0')
            return -1;
        start = static_cast<int>(end - text) + 1;
    }
    int length = 0;
    while (text[start + length] != '\0' && text[start + length] != separator)
        ++length;
    if (length == 0)
        return -1;
    const int kept = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(output, text + start, static_cast<std::size_t>(kept));
    output[kept] = '\0';
    // For "a,bc,d", index 1 and ',', start moves to 2, the output becomes "bc" and 2 is returned.
    // The position is the same when the output was cut.
    return start;
}

int VL_API_FILE_OPEN(const char* path, const char* mode)
{
    for (int slot = 0; slot < VL_FILE_SLOTS; ++slot)
    {
        if (s_files[slot] != nullptr)
            continue;
        s_files[slot] = std::fopen(path, mode);
        // A failed open leaves the slot null, so it stays free for the next call. The result 0
        // covers that case as well as a full table.
        return s_files[slot] != nullptr ? slot + 1 : 0;
    }
    return 0;
}

int VL_API_FILE_CLOSE(int handle)
{
    std::FILE* file = fileOf(handle);
    if (file == nullptr)
        return EOF;
    // The slot is freed before closing, so the handle is finished even when fclose reports an
    // error.
    s_files[handle - 1] = nullptr;
    return std::fclose(file);
}

int VL_API_FILE_READ(void* buffer, int itemSize, int itemCount, int handle)
{
    std::FILE* file = fileOf(handle);
    if (file == nullptr || itemSize <= 0 || itemCount <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, static_cast<std::size_t>(itemSize),
                                       static_cast<std::size_t>(itemCount), file));
}

int VL_API_FILE_WRITE(const void* buffer, int itemSize, int itemCount, int handle)
{
    std::FILE* file = fileOf(handle);
    if (file == nullptr || itemSize <= 0 || itemCount <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, static_cast<std::size_t>(itemSize),
                                        static_cast<std::size_t>(itemCount), file));
}

int VL_API_FILE_GET_LENGTH(int handle)
{
    std::FILE* file = fileOf(handle);
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    // Any earlier read or write position is lost here, so the length is best asked before reading.
    std::fseek(file, 0, SEEK_SET);
    return static_cast<int>(length);
}

int VL_API_GET_TIME()
{
    // A time of day modulo 65536 s runs backwards at its wrap; a monotonic
    // count read through VL_API_ELAPSED does not.
    const int now = s_timeSource != nullptr ? s_timeSource() : monotonicMilliseconds();
    // Reserved readings become 1, which shifts the time by at most two milliseconds.
    return now == 0 || now == -1 ? 1 : now;
}

void VL_API_SET_TIME_SOURCE(VLTimeSource source)
{
    s_timeSource = source;
}

int VL_API_GET_RANDOM(const char* text)
{
    // A generator of its own: reseeding the process's `rand` every call would
    // make the game's other users of `rand` repeat themselves.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    std::uint32_t value = static_cast<std::uint32_t>(generator());
    if (text != nullptr)
    {
        // Bytes from 0x80 up count as negative: 0xE9 adds -23. The unsigned sum wraps without
        // overflow.
        for (const char* p = text; *p != '\0'; ++p)
            value += static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(*p)));
    }
    return static_cast<int>(value);
}
