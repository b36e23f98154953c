/*
 * Turns record bytes into URL-safe text and back through a small bit accumulator. Encoding feeds
 * in eight bits and takes out six; decoding does the reverse, and both work from the low end, so
 * the two must change together. Failure is reported by return value.
 */
#include "BlobCodec.h"

namespace blob
{

char charOf(int value)
{
    return kTable[value & 63];
}

int valueOf(char character)
{
    for (int i = 0; i < kTableSize; ++i)
        if (kTable[i] == character)
            return i;
    return -1;
}

int encode(const char* record, int length, char* output, int capacity)
{
    if (output == nullptr || capacity <= 0)
        return -1;
    // Emptied before the remaining checks, so a bad length or a short buffer still leaves a
    // terminated string.
    output[0] = '\0';
    if (length < 0 || (length > 0 && record == nullptr))
        return -1;
    // Rounds up: 1 byte gives 13 / 6 = 2 characters, 3 bytes give 29 / 6 = 4. The wide type keeps
    // 8 * length from overflowing.
    const long long characters = (8LL * length + 5) / 6;
    if (characters + 1 > capacity)
        return -1;
    unsigned bits = 0;
    int held = 0;
    int written = 0;
    for (int i = 0; i < length; ++i)
    {
        bits |= static_cast<unsigned>(static_cast<unsigned char>(record[i])) << held;
        held += 8;
        while (held >= 6)
        {
            output[written++] = charOf(static_cast<int>(bits & 63u));
            bits >>= 6;
            held -= 6;
        }
    }
    if (held > 0)
        output[written++] = charOf(static_cast<int>(bits & 63u));
    output[written] = '\0';
    return written;
}

bool decode(const std::string& text, std::string& record)
{
    record.clear();
    // Lengths 1, 5, 9... carry fewer than eight bits in their last group
    // beyond a whole record: no record encodes to them.
    if (text.size() % 4 == 1)
        return false;
    unsigned bits = 0;
    int held = 0;
    for (char character : text)
    {
        const int value = valueOf(character);
        if (value < 0)
            return false;
        bits |= static_cast<unsigned>(value) << held;
        held += 6;
        if (held >= 8)
        {
            record.push_back(static_cast<char>(bits & 0xFFu));
            bits >>= 8;
            held -= 8;
        }
    }
    return true;
}

} // namespace blob
