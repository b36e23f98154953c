// The header of a ".mis" music file: a WAVE header of 44 bytes (46 after an
// 18-byte format chunk) before interleaved signed 16-bit samples.
#pragma once

#include "irrTypes.h"

#include <cstddef>

struct MusicHeader
{
    irr::u32 formatChunkSize = 0;
    irr::s32 channels = 0;
    // -1 in the file means 44100.
    irr::s32 sampleRate = 0;
    irr::s32 byteRate = 0;
    // Where the samples begin: 44, or 46 after an 18-byte format chunk.
    irr::s32 dataStart = 0;
    // The sample bytes the data chunk claims, from the four bytes before them.
    irr::u32 dataSize = 0;
};

inline constexpr std::size_t kMusicHeaderMaxSize = 46;

// Reads and checks the header from the file's first bytes. False, with a
// reason, when it is short or names a layout the stream cannot size safely.
bool readMusicHeader(const irr::u8* bytes, std::size_t size, MusicHeader& header,
                     const char*& reason);
