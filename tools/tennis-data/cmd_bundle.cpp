// tennis-data bundle DATA_DIR OUT_DIR: builds the game's data bundle.
#include "BundleSource.h"
#include "ClipContent.h"
#include "Command.h"
#include "CourtSource.h"
#include "OutputFile.h"
#include "PlayerContent.h"
#include "RecordSource.h"
#include "SoundSynth.h"
#include "SpriteContent.h"
#include "StringContent.h"
#include "TextureContent.h"
#include "ZipWriter.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tennisdata
{

namespace fs = std::filesystem;

static int runBundle(const Args& args);

TENNIS_DATA_COMMAND(bundleCommand, "bundle",
                    "bundle DATA_DIR OUT_DIR\n\n"
                    "  DATA_DIR  the bundle's readable sources (the repository's data/)\n"
                    "  OUT_DIR   the folder the game's archives are written to (made if missing)",
                    "build the game's data bundle from its sources", runBundle);

// Adds made content to an archive's entries; false with a message on failure.
using BundleGenerator = bool (*)(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                                 std::string& error);

struct BundleArchive
{
    const char* fileName;
    // Null while the archive holds only the files of its source folder.
    BundleGenerator generate;
};

// The scripted data: the game's sounds and its binary layout records.
static bool generateScriptedData(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                                 std::string& error)
{
    return writers::generateSoundEntries(dataDir, entries, error) &&
           generateRecordEntries(dataDir, entries, error);
}

// The textures: the crosshair sheets and the players' shadow atlases.
static bool generateTextures(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                             std::string& error)
{
    return generateTextureContent(dataDir, entries, error) &&
           writers::player::generateShadowEntries(dataDir, entries, error);
}

// The archives the game mounts, the quickest made first: a fault in a text
// source is reported before seconds go on synthesising sounds and casting
// shadows.
constexpr BundleArchive bundleArchives[] = {
    {"strings.pak", generateStringContent},
    {"a2d.pak", generateClipContent},
    // The courts, the stroke areas and the court record.
    {"playfield.pak", generateCourtContent},
    {"sprites.pak", generateSpriteContent},
    {"Actor.pak", writers::player::generatePlayerEntries},
    {"texture.pak", generateTextures},
    {"scripted_data.pak", generateScriptedData},
};

// The readable sources a bundle is made from: a file that is not empty, or a
// folder holding at least one file of the ending given. A data folder
// without them made empty archives over a good bundle, with no word said.
struct BundleSourceNeed
{
    const char* path;
    // Null for a file.
    const char* ending;
};

constexpr BundleSourceNeed bundleSourceNeeds[] = {
    {"a2d/clips.json", nullptr},    {"fonts.json", nullptr},
    {"match/clips.txt", nullptr},   {"match/courts.json", nullptr},
    {"match/players.txt", nullptr}, {"oconf.bar", nullptr},
    {"records", ".json"},           {"sheets", ".json"},
    {"sound/effects.txt", nullptr}, {"sound/music.txt", nullptr},
    {"sound/voices.txt", nullptr},  {"strings", ".txt"},
};

// The needed sources the data folder lacks, named as the list above names
// them, separated by commas; empty when it has them all.
static std::string missingSources(const fs::path& dataDir)
{
    std::string missing;
    for (const BundleSourceNeed& need : bundleSourceNeeds)
    {
        std::error_code ec;
        const fs::path path = dataDir / need.path;
        const bool found = need.ending == nullptr
                               ? fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0
                               : !filesEnding(path, need.ending).empty();
        if (found)
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += need.ending == nullptr ? std::string(need.path)
                                          : std::string(need.path) + "/*" + need.ending;
    }
    return missing;
}

// Every file under the folder, named by its path inside it, in a fixed order.
static bool collectSourceFiles(const fs::path& folder, std::vector<writers::ZipEntry>& entries,
                               std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename().string()[0] != '.')
            files.push_back(it->path());
    if (ec)
    {
        error = "cannot list '" + folder.string() + "': " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        writers::ZipEntry entry;
        if (!writers::loadZipEntry(file.string(), file.lexically_relative(folder).generic_string(),
                                   entry, error))
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

// An archive is replaced only by a complete new one, and never by one that
// holds nothing.
static bool buildArchive(const BundleArchive& archive, const fs::path& dataDir,
                         const fs::path& outDir, writers::OutputBatch& outputs, std::string& error)
{
    const std::string stem = fs::path(archive.fileName).stem().string();
    std::vector<writers::ZipEntry> entries;
    std::vector<std::uint8_t> bytes;
    if (!collectSourceFiles(dataDir / "bundle" / stem, entries, error) ||
        (archive.generate && !archive.generate(dataDir, entries, error)))
        return false;
    if (entries.empty())
        error = "its sources hold no file";
    if (entries.empty() || !writers::encodeZip(entries, bytes, error) ||
        !outputs.addChanged((outDir / archive.fileName).string(), bytes, error))
    {
        error = std::string(archive.fileName) + ": " + error;
        return false;
    }
    return true;
}

// Files the game reads from beside its program rather than from an archive:
// the music (the stream opens it with the C library) and the online
// settings.
static bool addLooseFiles(const fs::path& dataDir, const fs::path& outDir,
                          writers::OutputBatch& outputs, std::string& error)
{
    std::vector<writers::SoundFile> files;
    if (!writers::makeMusicSounds(dataDir / "sound", files, error))
        return false;
    if (files.empty())
    {
        error = "sound/music.txt describes no music";
        return false;
    }
    writers::SoundFile settings{"oconf.bar", {}};
    if (!writers::readInputFile((dataDir / settings.name).string(), writers::LargestInputFile,
                                settings.bytes, error))
        return false;
    files.push_back(std::move(settings));
    for (const writers::SoundFile& file : files)
        if (!outputs.addChanged((outDir / file.name).string(), file.bytes, error))
        {
            error = file.name + ": " + error;
            return false;
        }
    return true;
}

// Every file of the new bundle, made before any replaces the old one.
static bool writeBundle(const fs::path& dataDir, const fs::path& outDir, std::string& error)
{
    writers::OutputBatch outputs;
    for (const BundleArchive& archive : bundleArchives)
        if (!buildArchive(archive, dataDir, outDir, outputs, error))
            return false;
    return addLooseFiles(dataDir, outDir, outputs, error) && outputs.commit(error);
}

static int runBundle(const Args& args)
{
    if (args.size() != 2)
        return usageError(bundleCommand);
    std::error_code ec;
    if (!fs::is_directory(args[0], ec))
        return fail("no data folder '" + args[0] + "'");
    const std::string missing = missingSources(args[0]);
    if (!missing.empty())
        return fail("'" + args[0] + "' lacks the bundle's sources (missing or empty): " + missing);
    const bool made = fs::create_directories(args[1], ec);
    if (ec)
        return fail("cannot create '" + args[1] + "': " + ec.message());
    std::string error;
    if (writeBundle(args[0], args[1], error))
        return 0;
    // A bundle that could not be made leaves no empty folder behind either.
    if (made)
        fs::remove(args[1], ec);
    return fail(error);
}

} // namespace tennisdata
