// The sounds the bundle's scripted-data archive holds.
#include "SoundSynth.h"

namespace writers
{

bool generateSoundEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                          std::string& error)
{
    std::vector<SoundFile> files;
    if (!makeEffectSounds(dataDir / "sound", files, error) ||
        !makeVoiceSounds(dataDir / "sound", files, error))
        return false;
    // Sampled sound deflates only to about three quarters of its size, and
    // the first match loads every effect: stored, the effects load at the
    // speed of reading them instead of inflating 3.7 MB.
    for (SoundFile& file : files)
        entries.push_back({file.name, std::move(file.bytes), ZipMethod::Stored});
    return true;
}

} // namespace writers
