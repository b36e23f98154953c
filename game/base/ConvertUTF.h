// Conversion between UTF-8 and UTF-16 text, character by character.
#pragma once

enum ConversionResult
{
    UTF_OK = 0,             // the whole source converted
    UTF_SOURCE_SHORT = 1,   // the source ends inside a character
    UTF_TARGET_FULL = 2,    // no room in the target for the next character
    UTF_SOURCE_ILLEGAL = 3, // an illegal sequence
};

enum ConversionFlags
{
    UTF_STRICT = 0,
    UTF_LENIENT = 1,
};

// Both convert from *source up to sourceEnd into *target up to targetEnd and
// leave both cursors just behind the last character converted; on a stop the
// source cursor rests on the character that was not converted. Neither
// writes a terminator, and neither writes at or beyond targetEnd.
int ConvertUTF8toUTF16(const unsigned char** source, const unsigned char* sourceEnd,
                       unsigned short** target, unsigned short* targetEnd, int flags);
int ConvertUTF16toUTF8(const unsigned short** source, const unsigned short* sourceEnd,
                       unsigned char** target, unsigned char* targetEnd, int flags);

// Whether the length bytes at source form one legal UTF-8 sequence.
bool isLegalUTF8(const unsigned char* source, int length);
