// Writes save-file images of the three layouts ('i' current, 'Y' and 'R'
// older), for fixtures of the save record's start-up check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

struct SaveProfile
{
    std::int32_t slot = 0;
    std::string name; // at most 16 bytes; 16 leaves it unterminated
    std::int32_t totalScore = 0;
    std::int32_t rankPoints[10] = {};
    std::int32_t lastMatchWon = 0;
    std::int32_t gameType = 0;            // the game type last entered
    std::uint8_t flags[4] = {0, 0, 1, 1}; // the draw and need-select bytes
    std::int32_t curOrder = 1;
    std::uint8_t firstEntry = 1;    // current layout only
    std::uint8_t tutorialFlags = 0; // current layout only
};

struct SaveImage
{
    char version = 'i';
    std::int32_t curUserId = -1;
    std::int32_t languageID = -1;
    std::int32_t musicVolume = 75;
    std::int32_t soundVolume = 75;
    std::int32_t difficulty = 0;
    std::int32_t servUnitType = 0;
    std::int32_t controlType = 0;
    std::int32_t handType = 0;
    std::int32_t reorientationType = 1;
    std::uint8_t used[4] = {};
    SaveProfile profiles[4];
    // Extra zero bytes after the blocks (an upgraded 'R' file carries one block more).
    std::size_t trailingZeros = 0;
};

// The 44-byte header and four blocks: 628 bytes each for 'i' and 'Y', 624 for 'R'.
std::vector<std::uint8_t> encodeSaveImage(const SaveImage& image);

bool writeSaveFile(const SaveImage& image, const std::string& path, std::string& error);

} // namespace writers
