/*
 * Serves a caller-owned memory block as a source of characters: both reads advance one shared
 * position, and the block must outlive the reader.
 */
#include "JsonReader.h"

#include <cstring>

JsonReader::JsonReader(const void* block, int blockSize)
    : size(block != nullptr && blockSize > 0 ? blockSize : 0),
      data(static_cast<const unsigned char*>(block))
{
}

int JsonReader::read()
{
    if (data == nullptr || position >= size)
        return 0;
    return static_cast<signed char>(data[position++]);
}

long JsonReader::read(void* buffer, long n)
{
    if (data == nullptr || buffer == nullptr || n <= 0)
        return 0;
    const long left = size - position;
    // With 10 bytes left, a request for 64 copies and returns 10.
    const long count = n < left ? n : left;
    std::memcpy(buffer, data + position, static_cast<std::size_t>(count));
    position += static_cast<int>(count);
    return count;
}
