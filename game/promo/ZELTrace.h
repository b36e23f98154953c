// The module's debug trace: "[Debug n]" and the message on standard output,
// for the levels that the mask lets through.
#pragma once

namespace zel
{

// Levels: 1 downloader, 2 textures, 4 link resolver, 8 data loading, 16 game
// records, 32 configuration, 64 record release, 128 screens and object
// release, 256 notifications.
constexpr int kTraceMask = 0x1F1;

// n of "[Debug n]": one more than the bit number of the level's highest set
// bit; 0 for level 0.
int traceNumber(int level);

void trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace zel
