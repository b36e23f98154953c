// Scratch space for per-draw temporary arrays, taken and returned without
// the general allocator. Blocks come off a 64 KB stack; they may be returned
// in any order, and returned space is reused once everything above it has
// been returned too. Main thread only.
#pragma once

#include "irrTypes.h"

namespace irr
{

// At least `bytes` bytes, 4-byte aligned and not cleared; null when the
// heap has no room (or for a negative size).
f32* allocProcessBuffer(s32 bytes);

// Takes a pointer returned by allocProcessBuffer, once.
void releaseProcessBuffer(void* buffer);

} // namespace irr
