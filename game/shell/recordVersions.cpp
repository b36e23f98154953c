// The start-up check of the save file: keeps a current file, upgrades the
// two older layouts and recreates anything else.
#include "record.h"

#include "RecordLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// upgradedImage writes this byte at offset 0, and inititalize compares the loaded header's version
// with the three values here to pick its path.
static constexpr irr::c8 kCurrentVersion = 'i';
static constexpr irr::c8 kLayout142 = 'Y';
static constexpr irr::c8 kLayout112 = 'R';

// The 'R' layout's limits, compared unsigned as stored.
static constexpr irr::u32 kOldMaxVolume = 100;
// The stored value must be below this count, so 0 to 2 pass; the volume limit above is inclusive,
// so 100 passes.
static constexpr irr::u32 kOldDifficulties = 3;
static constexpr irr::u32 kOldControlTypes = 3;
static constexpr long kOldNameOffset = 4;
static constexpr long kNameSize = 16;

// Puts four bytes together lowest first, whatever the host's byte order: 64 00 00 00 in hex gives
// 100. Each byte is widened before its shift, so a high top byte does not run into the sign of an
// int. The caller must make sure that offset + 3 is readable.
static irr::u32 wordAt(const irr::u8* bytes, long offset)
{
    return static_cast<irr::u32>(bytes[offset]) | static_cast<irr::u32>(bytes[offset + 1]) << 8 |
           static_cast<irr::u32>(bytes[offset + 2]) << 16 |
           static_cast<irr::u32>(bytes[offset + 3]) << 24;
}

// Looks for a zero in bytes 4 to 19 of the block. A name that fills all 16 bytes without one
// fails, since reading it as a string would run on into the next field.
static bool nameEndsInside(const irr::u8* block)
{
    return std::memchr(block + kOldNameOffset, 0, kNameSize) != nullptr;
}

static bool isFlag(irr::u32 value)
{
    return value <= 1;
}

// Needs a whole block, because it reads as far as byte 201. The first word is compared unsigned,
// so a stored -1 becomes a huge number and fails the limit.
static bool oldBlockIsValid(const irr::u8* block)
{
    return wordAt(block, 0) < record::MAX_USER_NUM && nameEndsInside(block) &&
           wordAt(block, 152) == 0 && isFlag(wordAt(block, 144)) && isFlag(block[188]) &&
           isFlag(block[189]) && isFlag(block[200]) && isFlag(block[201]);
}

// A file that cannot be opened gives an empty string, which oldFileIsValid then turns down for its
// size.
static std::string readFileBytes(const std::string& path)
{
    std::string bytes;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return bytes;
    char chunk[1024];
    std::size_t count;
    // The size test bounds the memory used: the string ends at most one chunk beyond
    // kUpgradedFileSize, however long the file is.
    while ((count = std::fread(chunk, 1, sizeof(chunk), in)) > 0 &&
           bytes.size() <= static_cast<std::size_t>(record::kUpgradedFileSize))
        bytes.append(chunk, count);
    std::fclose(in);
    return bytes;
}

static bool oldFileIsValid(const std::string& old)
{
    // The header fields below are read at fixed offsets without further checks, so this test has
    // to come first.
    if (old.size() < static_cast<std::size_t>(record::kHeaderSize))
        return false;
    const irr::u8* bytes = reinterpret_cast<const irr::u8*>(old.data());
    if (wordAt(bytes, 16) > kOldMaxVolume || wordAt(bytes, 20) >= kOldDifficulties ||
        wordAt(bytes, 28) >= kOldControlTypes)
        return false;
    const auto blockAt = [&](long slot) -> const irr::u8*
    {
        // Slot 0 starts right after the header and each later slot one old block further on. A
        // block that is not wholly in the file gives null.
        const std::size_t offset =
            static_cast<std::size_t>(record::kHeaderSize + record::kOldBlockSize * slot);
        if (old.size() < offset + static_cast<std::size_t>(record::kOldBlockSize))
            return nullptr;
        return bytes + offset;
    };
    // Each used block is checked where it lies: reading them one after the
    // other checked the wrong bytes whenever an earlier slot was unused.
    for (long slot = 0; slot < record::MAX_USER_NUM; ++slot)
    {
        // Byte 40 + slot marks a used slot. An unused one may hold anything or be missing from the
        // file without making it invalid.
        if (bytes[40 + slot] == 0)
            continue;
        const irr::u8* block = blockAt(slot);
        if (block == nullptr || !oldBlockIsValid(block))
            return false;
    }
    const irr::s32 current = static_cast<irr::s32>(wordAt(bytes, 4));
    // No current profile is a sound state: checking a block before the file's
    // start threw every profile of such a file away.
    if (current == -1)
        return true;
    // The range is tested before blockAt, where a negative slot would turn into an enormous
    // unsigned offset.
    if (current < 0 || current >= record::MAX_USER_NUM)
        return false;
    // The loop skips slots marked unused, so the current profile gets its own check that the block
    // is there and its name ends.
    const irr::u8* block = blockAt(current);
    return block != nullptr && nameEndsInside(block);
}

// Builds the new file in memory from a file that oldFileIsValid has accepted; the fixed copies
// rely on its size check. Header bytes 4 to 27 and 32 to 43 keep their places, while 28 to 31 stay
// zero.
static std::string upgradedImage(const std::string& old)
{
    std::string image(static_cast<std::size_t>(record::kUpgradedFileSize), '\0');
    image[0] = kCurrentVersion;
    std::memcpy(image.data() + 4, old.data() + 4, 24);
    std::memcpy(image.data() + 32, old.data() + 32, 12);
    for (long slot = 0; slot < record::MAX_USER_NUM; ++slot)
    {
        // The two layouts space their blocks differently, so every slot after the first moves:
        // slot 2 goes from two old blocks past the header to two new blocks past it.
        const std::size_t from =
            static_cast<std::size_t>(record::kHeaderSize + record::kOldBlockSize * slot);
        const std::size_t to =
            static_cast<std::size_t>(record::kHeaderSize + record::kBlockSize * slot);
        // An unused last slot may be cut short or absent: the length is clipped to what the file
        // holds, and a start beyond its end, on which copy would throw, is skipped.
        if (from < old.size())
            old.copy(image.data() + to,
                     std::min<std::size_t>(record::kOldBlockSize, old.size() - from), from);
        // Written after the copy, so these two values hold for every slot, used or not.
        image[to + 624] = 1;
        image[to + 625] = 0;
    }
    return image;
}

// The new image is complete before replaceFile is called. False means either invalid data or a
// failed replacement, and inititalize answers both with a fresh file.
bool record::upgradeOldLayout()
{
    const std::string old = readFileBytes(filePath());
    if (!oldFileIsValid(old))
    {
        std::printf("----------- V112 DATA ERROR ----------\n");
        return false;
    }
    if (!replaceFile(upgradedImage(old)))
        return false;
    std::printf("--------------- v112 to CURRENT VERSION -------\n");
    return true;
}

bool record::createFreshFile()
{
    gameSetting header;
    header.version = kCurrentVersion;
    // -1 stands for no current profile, the state oldFileIsValid also accepts.
    header.curUserId = -1;
    header.languageID = -1;
    header.musicVolume = 75;
    header.soundVolume = 75;
    header.reorientationType = 1;
    irr::u8 bytes[kHeaderSize];
    encodeGameSetting(header, bytes);
    std::string image(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    for (int slot = 0; slot < MAX_USER_NUM; ++slot)
    {
        userSetting block;
        freshUserSetting(slot, block);
        irr::u8 blockBytes[kBlockSize];
        encodeUserSetting(block, blockBytes);
        image.append(reinterpret_cast<const char*>(blockBytes), sizeof(blockBytes));
    }
    // One write, so a crash never leaves a half-made file behind.
    return replaceFile(image);
}

// The text goes to the log alone; inititalize decides by the version byte itself.
static const char* versionName(irr::c8 version)
{
    switch (version)
    {
    case kLayout142:
        return "BAD_RECORD_VERSION";
    case kLayout112:
        return "GOLD_RECORD_VERSION";
    case kCurrentVersion:
        return "NEW_RECORD_VERSION";
    default:
        return "BAD VERSION DATA";
    }
}

// Judges the size first, then the version byte together with the size. Each path either keeps the
// file, rewrites it or ends in createFreshFile.
void record::inititalize()
{
    if (!getFileHandle())
    {
        createFreshFile();
        return;
    }
    // Stays -1 when the seek fails, which leads to a fresh file below.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    closeFile();
    std::printf("------- file sz = %d\n", static_cast<int>(size));
    std::printf("------- processGold sz = %d\n", static_cast<int>(kUpgradedFileSize));
    std::printf("------- non_processGold sz = %d\n", static_cast<int>(kFileSize));
    if (size < 0 || size > kUpgradedFileSize)
    {
        createFreshFile();
        return;
    }
    gameSetting header;
    load(header);
    std::printf("%s\n", versionName(header.version));
    // A cut-short file used to be taken as it stood, its missing profiles read as zeros.
    const bool complete = size >= kFileSize;
    // For this layout only the version changes and the header is saved again; the profile blocks
    // are not converted.
    if (header.version == kLayout142 && size != kUpgradedFileSize && complete)
    {
        header.version = kCurrentVersion;
        save(header);
        std::printf("--------------- v142 to CURRENT VERSION -------\n");
        return;
    }
    // Completeness is not asked for here, because upgradeOldLayout checks the old blocks slot by
    // slot.
    if (header.version == kLayout112 && size != kUpgradedFileSize)
    {
        if (!upgradeOldLayout())
            createFreshFile();
        return;
    }
    if (header.version == kCurrentVersion && complete)
    {
        std::printf("--------------- CURRENT VERSION -------\n");
        return;
    }
    // Reached by an unknown version, by a short file of the current or 'Y' version, and by a 'Y'
    // or 'R' file that already has the upgraded size.
    std::printf("--------------- BAD DATA -------\n");
    createFreshFile();
}
