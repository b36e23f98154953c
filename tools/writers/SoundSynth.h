// The game's own sounds, made from readable descriptions in data/sound/:
// effects synthesised from oscillators, noise, filters and envelopes with
// fixed seeds; umpire lines spoken by espeak-ng; music rendered from a text
// score. The same sources always give the same bytes.
#pragma once

#include "ZipWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace writers
{

struct SoundFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Effects 5-63 and the crowd from "effects.txt" (16-bit mono WAVE).
bool makeEffectSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                      std::string& error);
// Umpire lines and score calls from "voices.txt", spoken by espeak-ng.
bool makeVoiceSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                     std::string& error);
// The five ".mis" pieces from "music.txt" (44100 Hz stereo).
bool makeMusicSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                     std::string& error);

// The bundle's generator: effects and voice lines as archive entries, from
// DATA_DIR/sound.
bool generateSoundEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                          std::string& error);

} // namespace writers
