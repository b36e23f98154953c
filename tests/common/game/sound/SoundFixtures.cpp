/*
 * Generates tones, stores them as wave files in a temporary folder and packs that folder into an
 * archive which a new file system serves. While a SoundFolder lives, the global g_SourcePath names
 * its folder, so two of them must be nested, the later one ending first. Files should be written
 * before the first files() call, or be followed by remount(), because the archive is a snapshot.
 * Separately, a tone can be measured in recorded samples, and a runnable copy of the game can be
 * laid out with some of its data replaced.
 */
#include "SoundFixtures.h"

#include "WaveWriter.h"
#include "ZipWriter.h"

#include "base/ShellGlobals.h"
#include "sound/SoundFiles.h"

#include "IFileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace soundtest
{

// The amplitude is a share of full scale and must stay within 0 to 1, as larger values overflow 16
// bits: 0.3 peaks at 9830. A part frame is cut off, so 0.05 seconds at 22050 Hz gives 1102 frames.
std::vector<std::int16_t> sineTone(double frequency, double seconds, int rate, int channels,
                                   double amplitude, bool firstChannelOnly)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                  static_cast<double>(frame) / rate);
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<std::int16_t>(
                channel == 0 || !firstChannelOnly ? std::lround(value * 32767.0) : 0));
    }
    return samples;
}

// Runs a two-term recurrence tuned to one frequency, whose final state gives the strength of that
// frequency. The result is in the units of the samples, and most exact when they span whole
// periods of the tone.
double toneAmplitude(const std::vector<double>& samples, double frequency, int rate)
{
    if (samples.empty())
        return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (const double sample : samples)
    {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // For a sine of amplitude A over N samples the root of this power is about A * N / 2, hence
    // the factor 2 / N below: 100 samples at 0.3 give 15, and 2 * 15 / 100 is 0.3 again. Rounding
    // can leave the power slightly negative, which the clamp keeps out of the root.
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

SoundFolder::SoundFolder() : m_previousPath(g_SourcePath)
{
    const std::string path = m_dir.path().string() + "/";
    std::strncpy(g_SourcePath, path.c_str(), sizeof(g_SourcePath) - 1);
}

// The pointer is borrowed: it is good until the next remount() or the end of the folder object.
irr::io::IFileSystem* SoundFolder::files()
{
    if (m_files == nullptr)
        remount();
    return m_files;
}

// The game finds its effects in archives, named by the resource folder's
// path; the archive strips the path.
irr::io::IFileSystem* SoundFolder::remount()
{
    if (m_files != nullptr)
        m_files->drop();
    std::vector<writers::ZipEntry> entries;
    std::string error;
    for (const auto& file : std::filesystem::directory_iterator(m_dir.path()))
    {
        const std::string name = file.path().filename().string();
        // Only wave files go in, which also keeps out the archive of an earlier mount, as it lies
        // in the same folder. The length check comes first because the subtraction would wrap on a
        // shorter name.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".wav")
            continue;
        writers::ZipEntry entry;
        EXPECT_TRUE(writers::loadZipEntry(file.path().string(), name, entry, error)) << error;
        entries.push_back(std::move(entry));
    }
    const std::string archive = m_dir.file("sounds.pak");
    bool written = false;
    EXPECT_TRUE(writers::writeZipFile(entries, archive, written, error)) << error;
    m_files = irr::io::createFileSystem();
    EXPECT_TRUE(m_files->addZipFileArchive(archive.c_str(), true, true));
    return m_files;
}

// The file system goes first, while the folder with its archive still exists; the folder member is
// destroyed after this body.
SoundFolder::~SoundFolder()
{
    if (m_files != nullptr)
        m_files->drop();
    std::strncpy(g_SourcePath, m_previousPath.c_str(), sizeof(g_SourcePath) - 1);
}

// Replaces a file of the same name. A failure marks the test as failed but returns only from this
// method, so the caller runs on.
void SoundFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(m_dir.file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

void SoundFolder::remove(const std::string& name)
{
    std::filesystem::remove(m_dir.file(name));
}

void SoundFolder::writeAll(double effectSeconds, double musicSeconds)
{
    const auto effect =
        writers::makeWaveFile(sineTone(440.0, effectSeconds, 22050, 1, 0.3), {1, 22050, 16, 16});
    const auto music =
        writers::makeWaveFile(sineTone(220.0, musicSeconds, 44100, 2, 0.3), {2, 44100, 16, 16});
    // Ids up to kLastMusic get the stereo 220 Hz tone and the rest the mono 440 Hz one, so
    // toneAmplitude() can tell music from effects.
    for (irr::s32 id = 0; id < kSoundCount; ++id)
        write(SOUNDS_FILE_LIST[id], id <= kLastMusic ? music : effect);
}

// The folder must not yet hold files with the bundle's names, since creating a link over an
// existing one throws.
std::filesystem::path
gameBesideBundle(const testsupport::TempDir& folder,
                 const std::map<std::string, std::vector<std::uint8_t>>& replaced)
{
    namespace fs = std::filesystem;
    const fs::path bin = testsupport::binDir();
    const fs::path program = folder.path() / "tennis";
    for (const fs::directory_entry& entry : fs::directory_iterator(bin))
    {
        const std::string name = entry.path().filename().string();
        if (name != "tennis" && replaced.count(name) == 0)
            fs::create_symlink(entry.path(), folder.path() / name);
    }
    for (const auto& [name, bytes] : replaced)
        std::ofstream(folder.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    std::error_code linked;
    // A hard link has no target path that could lead back to the bundle's own folder, past the
    // replaced files. It cannot cross file systems, so a copy is the fallback.
    fs::create_hard_link(bin / "tennis", program, linked);
    if (linked)
        fs::copy_file(bin / "tennis", program);
    return program;
}

} // namespace soundtest
