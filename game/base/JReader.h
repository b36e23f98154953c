// A source of characters for the JSON text reader.
#pragma once

class JReader
{
public:
    virtual ~JReader() = default;
    // The next character.
    virtual int read() = 0;
    // Copies up to n characters into buffer; returns the count.
    virtual long read(void* buffer, long n) = 0;
    // Whether characters remain.
    virtual explicit operator bool() const = 0;
};
