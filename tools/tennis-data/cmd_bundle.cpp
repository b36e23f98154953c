// tennis-data bundle DATA_DIR OUT_DIR: builds the game's data bundle.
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

// The archives the game mounts, in its mounting order.
constexpr BundleArchive bundleArchives[] = {
    {"texture.pak", generateTextures},
    {"scripted_data.pak", generateScriptedData},
    {"sprites.pak", generateSpriteContent},
    {"a2d.pak", generateClipContent},
    // The courts, the stroke areas and the court record.
    {"playfield.pak", generateCourtContent},
    {"Actor.pak", writers::player::generatePlayerEntries},
    {"strings.pak", generateStringContent},
};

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

static bool buildArchive(const BundleArchive& archive, const fs::path& dataDir,
                         const fs::path& outDir, std::string& error)
{
    const std::string stem = fs::path(archive.fileName).stem().string();
    std::vector<writers::ZipEntry> entries;
    if (!collectSourceFiles(dataDir / "bundle" / stem, entries, error))
        return false;
    if (archive.generate && !archive.generate(dataDir, entries, error))
        return false;
    bool written = false;
    if (!writers::writeZipFile(entries, (outDir / archive.fileName).string(), written, error))
    {
        error = std::string(archive.fileName) + ": " + error;
        return false;
    }
    return true;
}

// Files the game reads from beside its program rather than from an archive.
// A data folder without one makes a bundle without it (the game logs the
// missing file); an unchanged copy is left alone, as the archives are.
constexpr const char* looseFiles[] = {"oconf.bar"};

static bool placeLooseFile(const char* name, const fs::path& dataDir, const fs::path& outDir,
                           std::string& error)
{
    std::error_code ec;
    const fs::path source = dataDir / name;
    if (!fs::exists(source, ec))
        return true;
    std::vector<std::uint8_t> bytes;
    const std::string target = (outDir / name).string();
    if (!writers::readInputFile(source.string(), writers::LargestInputFile, bytes, error))
    {
        error = std::string(name) + ": " + error;
        return false;
    }
    if (writers::fileHolds(target, bytes))
        return true;
    if (!writers::writeOutputFile(target, bytes, error))
    {
        error = std::string(name) + ": " + error;
        return false;
    }
    return true;
}

static int runBundle(const Args& args)
{
    if (args.size() != 2)
        return usageError(bundleCommand);
    std::error_code ec;
    if (!fs::is_directory(args[0], ec))
        return fail("no data folder '" + args[0] + "'");
    fs::create_directories(args[1], ec);
    if (ec)
        return fail("cannot create '" + args[1] + "': " + ec.message());
    for (const BundleArchive& archive : bundleArchives)
    {
        std::string error;
        if (!buildArchive(archive, args[0], args[1], error))
            return fail(error);
    }
    // Sound: the music lies beside the program (effects and voice lines went
    // into an archive above).
    {
        std::string error;
        if (!writers::writeMusicFiles(args[0], args[1], error))
            return fail(error);
    }
    for (const char* name : looseFiles)
    {
        std::string error;
        if (!placeLooseFile(name, args[0], args[1], error))
            return fail(error);
    }
    return 0;
}

} // namespace tennisdata
