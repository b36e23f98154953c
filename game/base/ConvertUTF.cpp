/*
 * Converts text in both directions one character at a time, on local copies of the two cursors
 * that are written back when the loop ends. From UTF-8, a table gives the length for the lead
 * byte, isLegalUTF8 checks the bytes, decodeUTF8 adds them up, and one or two 16-bit units come
 * out. From UTF-16, a surrogate pair is joined first and the value split into one to four bytes. A
 * character is written in full or not at all, so after UTF_TARGET_FULL a caller can go on with the
 * updated cursors and more room.
 */
#include "ConvertUTF.h"

#include <cstdint>

static constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
static constexpr std::uint32_t kMaxLegalCharacter = 0x10FFFF;
static constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
static constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;
static constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
static constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;
static constexpr std::uint32_t kFirstSupplementary = 0x10000;

// The number of continuation bytes a lead byte announces.
static constexpr unsigned char trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
};

// What the shifted byte sum of a sequence of 1 to 6 bytes exceeds its code point by.
static constexpr std::uint32_t offsetsFromUTF8[6] = {0x00000000, 0x00003080, 0x000E2080,
                                                     0x03C82080, 0xFA082080, 0x82082080};

// The marker of the lead byte of a sequence of 0 to 6 bytes.
static constexpr unsigned char firstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// The length must be the one the lead byte announces, as ConvertUTF8toUTF16 passes it; the two are
// not compared here.
bool isLegalUTF8(const unsigned char* source, int length)
{
    if (length < 1 || length > 4)
        return false;
    const unsigned char lead = source[0];
    if (length >= 4 && (source[3] < 0x80 || source[3] > 0xBF))
        return false;
    if (length >= 3 && (source[2] < 0x80 || source[2] > 0xBF))
        return false;
    if (length >= 2)
    {
        const unsigned char second = source[1];
        if (second > 0xBF)
            return false;
        // Four leads narrow the range of the second byte: after E0 and F0 a lower one would spell
        // a value that fits in fewer bytes, after ED a higher one gives a surrogate, after F4 a
        // value above 10FFFF.
        switch (lead)
        {
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            if (second < 0x80)
                return false;
        }
    }
    // 80 to BF are continuation bytes, C0 and C1 could only spell values below 80 in two bytes,
    // and leads from F5 up lie beyond 10FFFF.
    return !(lead >= 0x80 && lead < 0xC2) && lead <= 0xF4;
}

static std::uint32_t decodeUTF8(const unsigned char* bytes, unsigned extraBytes)
{
    std::uint32_t sum = 0;
    for (unsigned i = 0; i <= extraBytes; ++i)
    {
        if (i > 0)
            sum <<= 6;
        sum += bytes[i];
    }
    // The lead and continuation markers were summed along with the data and are removed in one
    // subtraction. C3 A9: C3 shifted by 6 is 30C0, plus A9 is 3169, less 3080 is E9.
    return sum - offsetsFromUTF8[extraBytes];
}

static bool isSurrogate(std::uint32_t c)
{
    return c >= kHighSurrogateFirst && c <= kLowSurrogateLast;
}

int ConvertUTF8toUTF16(const unsigned char** source, const unsigned char* sourceEnd,
                       unsigned short** target, unsigned short* targetEnd, int flags)
{
    int result = UTF_OK;
    const unsigned char* in = *source;
    unsigned short* out = *target;
    while (in < sourceEnd)
    {
        const unsigned extraBytes = trailingBytesForUTF8[*in];
        // This comes before the legality check, which would otherwise read past sourceEnd. E2 with
        // two bytes left announces two more, and 2 >= 2 stops here. A bad lead such as FF near the
        // end is therefore reported as short, not as illegal.
        if (extraBytes >= static_cast<unsigned>(sourceEnd - in))
        {
            result = UTF_SOURCE_SHORT;
            break;
        }
        if (!isLegalUTF8(in, static_cast<int>(extraBytes + 1)))
        {
            result = UTF_SOURCE_ILLEGAL;
            break;
        }
        const std::uint32_t c = decodeUTF8(in, extraBytes);
        if (out >= targetEnd)
        {
            result = UTF_TARGET_FULL;
            break;
        }
        if (c < kFirstSupplementary || c > kMaxLegalCharacter)
        {
            if (isSurrogate(c) || c > kMaxLegalCharacter)
            {
                if (flags == UTF_STRICT)
                {
                    result = UTF_SOURCE_ILLEGAL;
                    break;
                }
                *out++ = static_cast<unsigned short>(kReplacementCharacter);
            }
            else
                *out++ = static_cast<unsigned short>(c);
        }
        else
        {
            // A pair needs two free units; testing for both first keeps half a pair out of the
            // target.
            if (out + 1 >= targetEnd)
            {
                result = UTF_TARGET_FULL;
                break;
            }
            // 1F600 leaves F600: the upper ten bits 3D give D83D, the lower ten 200 give DE00.
            const std::uint32_t offset = c - kFirstSupplementary;
            *out++ = static_cast<unsigned short>(kHighSurrogateFirst + (offset >> 10));
            *out++ = static_cast<unsigned short>(kLowSurrogateFirst + (offset & 0x3FF));
        }
        in += extraBytes + 1;
    }
    *source = in;
    *target = out;
    return result;
}

// The limits follow from the 7, 11 and 16 data bits that one, two and three bytes can carry. The
// result also picks the lead marker in firstByteMark.
static unsigned bytesForCharacter(std::uint32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < kFirstSupplementary)
        return 3;
    return 4;
}

int ConvertUTF16toUTF8(const unsigned short** source, const unsigned short* sourceEnd,
                       unsigned char** target, unsigned char* targetEnd, int flags)
{
    int result = UTF_OK;
    const unsigned short* in = *source;
    unsigned char* out = *target;
    while (in < sourceEnd)
    {
        // Up to two units are consumed before the room in the target is known, so each stop goes
        // back to this place.
        const unsigned short* start = in;
        std::uint32_t c = *in++;
        if (c >= kHighSurrogateFirst && c <= kHighSurrogateLast)
        {
            // A high surrogate at the very end may have its partner in the next piece of text, so
            // this is reported as short whatever the flags are.
            if (in >= sourceEnd)
            {
                in = start;
                result = UTF_SOURCE_SHORT;
                break;
            }
            const std::uint32_t next = *in;
            // The next unit is only looked at. If it is no low surrogate, it stays in the source
            // and is read as a character of its own in the next round.
            if (next >= kLowSurrogateFirst && next <= kLowSurrogateLast)
            {
                c = ((c - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst) +
                    kFirstSupplementary;
                ++in;
            }
            else if (flags == UTF_STRICT)
            {
                in = start;
                result = UTF_SOURCE_ILLEGAL;
                break;
            }
        }
        else if (flags == UTF_STRICT && c >= kLowSurrogateFirst && c <= kLowSurrogateLast)
        {
            in = start;
            result = UTF_SOURCE_ILLEGAL;
            break;
        }
        if (c > kMaxLegalCharacter)
            c = kReplacementCharacter;
        const unsigned count = bytesForCharacter(c);
        if (count > static_cast<unsigned>(targetEnd - out))
        {
            in = start;
            result = UTF_TARGET_FULL;
            break;
        }
        // Filled from the back, six bits at a time, so that the bits left over belong to the lead
        // byte. 20AC gives AC, then 82, and the remaining 2 becomes E2.
        for (unsigned i = count - 1; i > 0; --i)
        {
            out[i] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            c >>= 6;
        }
        out[0] = static_cast<unsigned char>(c | firstByteMark[count]);
        out += count;
    }
    *source = in;
    *target = out;
    return result;
}
