// Fixtures of the sound tests: tones, a folder of sound files the manager
// reads as its resource folder, and a tone detector.
#pragma once

#include "TestSupport.h"

#include "irrTypes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace irr::io
{
class IFileSystem;
} // namespace irr::io

namespace soundtest
{

// Interleaved 16-bit samples of a sine tone on every channel (or only the
// first when `firstChannelOnly`).
std::vector<std::int16_t> sineTone(double frequency, double seconds, int rate, int channels,
                                   double amplitude, bool firstChannelOnly = false);

// The tone's amplitude in the samples of one channel (Goertzel).
double toneAmplitude(const std::vector<double>& samples, double frequency, int rate);

// A temporary resource folder holding every sound of the game as a short
// file, set as the program's folder for the test's life.
class SoundFolder
{
public:
    SoundFolder();
    ~SoundFolder();
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    // Effects last `seconds`; music files hold `musicSeconds` of stereo.
    void writeAll(double effectSeconds, double musicSeconds);
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void remove(const std::string& name);
    // The folder's effects as an archive, made at the first call.
    irr::io::IFileSystem* files();
    // Makes the archive again from the folder as it is now.
    irr::io::IFileSystem* remount();
    const testsupport::TempDir& dir() const { return m_dir; }

private:
    testsupport::TempDir m_dir;
    irr::io::IFileSystem* m_files = nullptr;
    std::string m_previousPath;
};

// The game linked into `folder` beside the built bundle, whose files are
// linked there too except those of `replaced`, written with their bytes
// (the game reads its data beside its executable). The program's path.
std::filesystem::path
gameBesideBundle(const testsupport::TempDir& folder,
                 const std::map<std::string, std::vector<std::uint8_t>>& replaced);

} // namespace soundtest
