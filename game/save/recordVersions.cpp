// The start-up check of the save file: keeps a current file, upgrades the
// two older layouts and recreates anything else.
#include "record.h"

#include "RecordLayout.h"
#include "base/RegularFile.h"

#include "os.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static constexpr irr::c8 kCurrentVersion = 'i';
static constexpr irr::c8 kLayout142 = 'Y';
static constexpr irr::c8 kLayout112 = 'R';

// The 'R' layout's limits, compared unsigned as stored.
static constexpr irr::u32 kOldMaxVolume = 100;
static constexpr irr::u32 kOldDifficulties = 3;
static constexpr irr::u32 kOldControlTypes = 3;
static constexpr long kOldNameOffset = 4;
static constexpr long kNameSize = 16;

static irr::u32 wordAt(const irr::u8* bytes, long offset)
{
    return static_cast<irr::u32>(bytes[offset]) | static_cast<irr::u32>(bytes[offset + 1]) << 8 |
           static_cast<irr::u32>(bytes[offset + 2]) << 16 |
           static_cast<irr::u32>(bytes[offset + 3]) << 24;
}

static bool nameEndsInside(const irr::u8* block)
{
    return std::memchr(block + kOldNameOffset, 0, kNameSize) != nullptr;
}

static bool isFlag(irr::u32 value)
{
    return value <= 1;
}

static bool oldBlockIsValid(const irr::u8* block)
{
    return wordAt(block, 0) < record::MAX_USER_NUM && nameEndsInside(block) &&
           wordAt(block, 152) == 0 && isFlag(wordAt(block, 144)) && isFlag(block[188]) &&
           isFlag(block[189]) && isFlag(block[200]) && isFlag(block[201]);
}

static bool oldFileIsValid(const std::string& old)
{
    if (old.size() < static_cast<std::size_t>(record::kHeaderSize))
        return false;
    const irr::u8* bytes = reinterpret_cast<const irr::u8*>(old.data());
    if (wordAt(bytes, 16) > kOldMaxVolume || wordAt(bytes, 20) >= kOldDifficulties ||
        wordAt(bytes, 28) >= kOldControlTypes)
        return false;
    const auto blockAt = [&](long slot) -> const irr::u8*
    {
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
    if (current < 0 || current >= record::MAX_USER_NUM)
        return false;
    const irr::u8* block = blockAt(current);
    return block != nullptr && nameEndsInside(block);
}

static std::string upgradedImage(const std::string& old)
{
    std::string image(static_cast<std::size_t>(record::kUpgradedFileSize), '\0');
    image[0] = kCurrentVersion;
    std::memcpy(image.data() + 4, old.data() + 4, 24);
    std::memcpy(image.data() + 32, old.data() + 32, 12);
    for (long slot = 0; slot < record::MAX_USER_NUM; ++slot)
    {
        const std::size_t from =
            static_cast<std::size_t>(record::kHeaderSize + record::kOldBlockSize * slot);
        const std::size_t to =
            static_cast<std::size_t>(record::kHeaderSize + record::kBlockSize * slot);
        if (from < old.size())
            old.copy(image.data() + to,
                     std::min<std::size_t>(record::kOldBlockSize, old.size() - from), from);
        image[to + 624] = 1;
        image[to + 625] = 0;
    }
    return image;
}

// False when the old file fails its check.
bool record::upgradeOldLayout(const std::string& old)
{
    if (!oldFileIsValid(old))
    {
        std::printf("----------- V112 DATA ERROR ----------\n");
        return false;
    }
    const std::string image = upgradedImage(old);
    if (!replaceFile(image))
    {
        // A sound file that cannot be rewritten (made read-only) is still
        // played, upgraded in memory.
        memoryImage = image;
        unreadable = true;
        startupResult = Startup::Unreadable;
        return true;
    }
    std::printf("--------------- v112 to CURRENT VERSION -------\n");
    startupResult = Startup::Upgraded;
    return true;
}

std::string record::freshImage()
{
    gameSetting header;
    header.version = kCurrentVersion;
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
    return image;
}

bool record::createFreshFile()
{
    // One write, so a crash never leaves a half-made file behind.
    return replaceFile(freshImage());
}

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

// The file as it is on disk, up to one byte more than a save file can hold,
// and its size on disk; false with errno set when it cannot be opened or
// read, or is no regular file: a FIFO under its name blocked the game in the
// open for ever.
static bool readSaveFile(const std::string& path, std::string& bytes, long& size)
{
    std::FILE* in = openRegularStream(path.c_str());
    if (in == nullptr)
        return false;
    struct stat status;
    const bool measured = ::fstat(::fileno(in), &status) == 0;
    bytes.assign(static_cast<std::size_t>(record::kUpgradedFileSize) + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    const bool read = std::ferror(in) == 0;
    const int error = errno;
    std::fclose(in);
    errno = error;
    size = measured && status.st_size > static_cast<off_t>(bytes.size())
               ? static_cast<long>(status.st_size)
               : static_cast<long>(bytes.size());
    return read;
}

void record::runInMemory()
{
    memoryImage = freshImage();
    unreadable = true;
    startupResult = Startup::Unreadable;
}

// A full disk at the very first start was later reported as a file that
// could not be read.
void record::runWithoutAFile()
{
    runInMemory();
    unwritable = true;
}

// How many set-aside copies are kept: ".bad", then ".bad.1" and on.
static constexpr int kKeptBadCopies = 10;

static std::string badCopyName(const std::string& path, int index)
{
    // Appended piece by piece: a literal joined to a temporary string draws
    // GCC 12's -Wrestrict false positive.
    std::string name = path + ".bad";
    if (index != 0)
    {
        name += '.';
        name += std::to_string(index);
    }
    return name;
}

static bool nameIsTaken(const std::string& name)
{
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0;
}

// The name for the next copy: one past the newest. With every name taken
// the oldest copy goes and the others move down one, so the names still run
// from the oldest to the newest.
static std::string nextBadCopyName(const std::string& path)
{
    int newest = -1;
    for (int index = 0; index < kKeptBadCopies; ++index)
        if (nameIsTaken(badCopyName(path, index)))
            newest = index;
    if (newest + 1 < kKeptBadCopies)
        return badCopyName(path, newest + 1);
    const std::string oldest = badCopyName(path, 0);
    if (::unlink(oldest.c_str()) == 0)
        irr::os::Printer::log("The oldest set-aside save file is removed", oldest.c_str(),
                              irr::ELL_WARNING);
    int free = 0;
    for (int index = 1; index < kKeptBadCopies; ++index)
    {
        const std::string name = badCopyName(path, index);
        if (!nameIsTaken(name))
            continue;
        // A copy that cannot move keeps its name; the newer ones go after it.
        if (std::rename(name.c_str(), badCopyName(path, free).c_str()) == 0)
            ++free;
        else
            free = index + 1;
    }
    return badCopyName(path, free);
}

// The player's data is never thrown away unseen: an unusable file moves
// beside its place, under a name of its own, before a fresh one is written.
// Every unusable file used to become ".bad", losing the one kept before.
bool record::keepBadCopy(const std::string& path)
{
    const std::string bad = nextBadCopyName(path);
    if (std::rename(path.c_str(), bad.c_str()) != 0)
    {
        const std::string reason = bad + ": " + std::strerror(errno);
        irr::os::Printer::log("The save file cannot be used nor kept aside; it is left as it is",
                              reason.c_str(), irr::ELL_ERROR);
        return false;
    }
    irr::os::Printer::log("The save file cannot be used; it is kept as", bad.c_str(),
                          irr::ELL_WARNING);
    return true;
}

void record::inititalize()
{
    closeFile();
    unreadable = false;
    unwritable = false;
    memoryImage.clear();
    startupResult = Startup::Kept;
    const std::string path = filePath();
    // What a save interrupted by a crash left behind.
    if (!path.empty())
        ::unlink((path + ".tmp").c_str());
    std::string bytes;
    long size = 0;
    if (path.empty() || !readSaveFile(path, bytes, size))
    {
        if (path.empty() || errno == ENOENT)
        {
            startupResult = Startup::Created;
            // Without a file the game still runs, on a fresh record.
            if (!createFreshFile())
                runWithoutAFile();
            return;
        }
        // Permission denied, too many open files, an I/O error, a FIFO: the
        // file is still the player's, and a fresh one must not replace it.
        const std::string reason = path + ": " + openFailureReason(errno);
        irr::os::Printer::log("Cannot read the save file; the game goes on without saving",
                              reason.c_str(), irr::ELL_ERROR);
        runInMemory();
        return;
    }
    std::printf("------- file sz = %ld\n", size);
    std::printf("------- processGold sz = %d\n", static_cast<int>(kUpgradedFileSize));
    std::printf("------- non_processGold sz = %d\n", static_cast<int>(kFileSize));
    if (size <= kUpgradedFileSize)
    {
        irr::u8 headerBytes[kHeaderSize] = {};
        bytes.copy(reinterpret_cast<char*>(headerBytes), sizeof(headerBytes));
        gameSetting header;
        decodeGameSetting(headerBytes, header);
        std::printf("%s\n", versionName(header.version));
        // A cut-short 'Y' or 'i' file is read for what it holds, the missing
        // bytes as zeros, each block validated as it is loaded.
        if (header.version == kLayout142 && size != kUpgradedFileSize)
        {
            load(header);
            header.version = kCurrentVersion;
            const bool saved = save(header);
            std::printf("--------------- v142 to CURRENT VERSION -------\n");
            startupResult = saved ? Startup::Upgraded : Startup::Kept;
            return;
        }
        if (header.version == kLayout112 && size != kUpgradedFileSize)
        {
            if (upgradeOldLayout(bytes))
                return;
        }
        else if (header.version == kCurrentVersion)
        {
            std::printf("--------------- CURRENT VERSION -------\n");
            return;
        }
        else
            std::printf("--------------- BAD DATA -------\n");
    }
    if (!keepBadCopy(path))
    {
        runInMemory();
        return;
    }
    startupResult = Startup::Replaced;
    if (!createFreshFile())
        runWithoutAFile();
}
