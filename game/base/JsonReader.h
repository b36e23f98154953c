// Characters from a memory block that the caller owns.
#pragma once

#include "JReader.h"

class JsonReader : public JReader
{
public:
    JsonReader(const void* data, int size);

    // Bytes from 0x80 up come out negative, so the text must be ASCII.
    int read() override;
    long read(void* buffer, long n) override;
    explicit operator bool() const override { return position < size; }

private:
    int size;
    int position = 0;
    const unsigned char* data;
};
