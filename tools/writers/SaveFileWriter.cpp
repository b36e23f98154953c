/*
 * Builds a save-file image in memory and hands it to the output file helper. The buffer is
 * zero-filled at its final size, then the header words and four profile blocks are written at
 * fixed offsets, so bytes no field covers stay zero. The version character picks the block size
 * and whether the newest profile fields are written.
 */
#include "SaveFileWriter.h"

#include "OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace writers
{

// One version byte padded to 4, nine words and four used bytes: 4 + 36 + 4 = 44.
static constexpr std::size_t kHeaderSize = 44;
static constexpr std::size_t kBlockSize = 628;
static constexpr std::size_t kOldBlockSize = 624;

static void putWord(std::vector<std::uint8_t>& out, std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// `at` is the block's first byte. With the 624-byte block, offsets 624 and 625 would already lie
// outside it, so `current` must match the block size.
static void putProfile(std::vector<std::uint8_t>& out, std::size_t at, const SaveProfile& p,
                       bool current)
{
    putWord(out, at, p.slot);
    // Longer names are cut at 16 bytes, since the total score follows directly at offset 20.
    std::memcpy(out.data() + at + 4, p.name.data(), std::min<std::size_t>(p.name.size(), 16));
    putWord(out, at + 20, p.totalScore);
    for (int i = 0; i < 10; ++i)
        putWord(out, at + 24 + 4 * i, p.rankPoints[i]);
    putWord(out, at + 144, p.lastMatchWon);
    putWord(out, at + 152, p.gameType);
    out[at + 188] = p.flags[0];
    out[at + 189] = p.flags[1];
    out[at + 200] = p.flags[2];
    out[at + 201] = p.flags[3];
    putWord(out, at + 204, p.curOrder);
    if (current)
    {
        out[at + 624] = p.firstEntry;
        out[at + 625] = p.tutorialFlags;
    }
}

std::vector<std::uint8_t> encodeSaveImage(const SaveImage& image)
{
    // Every version but 'R' gets the longer block. Blocks then start at 44, 672, 1300 and 1928,
    // and the image ends at 2556 before any trailing zeros.
    const bool current = image.version != 'R';
    const std::size_t block = current ? kBlockSize : kOldBlockSize;
    std::vector<std::uint8_t> out(kHeaderSize + 4 * block + image.trailingZeros, 0);
    out[0] = static_cast<std::uint8_t>(image.version);
    const std::int32_t words[] = {image.curUserId,   image.languageID, image.musicVolume,
                                  image.soundVolume, image.difficulty, image.servUnitType,
                                  image.controlType, image.handType,   image.reorientationType};
    for (std::size_t i = 0; i < std::size(words); ++i)
        putWord(out, 4 + 4 * i, words[i]);
    std::memcpy(out.data() + 40, image.used, 4);
    for (std::size_t n = 0; n < 4; ++n)
        putProfile(out, kHeaderSize + block * n, image.profiles[n], current);
    return out;
}

bool writeSaveFile(const SaveImage& image, const std::string& path, std::string& error)
{
    return writeOutputFile(path, encodeSaveImage(image), error);
}

} // namespace writers
