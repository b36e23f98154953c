// Copying a text into a fixed field of the online client.
#pragma once

#include "net/wire/VLApi.h"

// The text, cut to the field's capacity less one, the rest of the field zero.
inline void copyCut(char* destination, int capacity, const char* source)
{
    VL_API_MEMSET(destination, 0, capacity);
    if (source != nullptr)
        VL_API_STRNCPY(destination, source, capacity - 1);
    destination[capacity - 1] = '\0';
}
