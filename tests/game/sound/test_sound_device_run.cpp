// Headless runs of the built game and its sound device: what reaches OpenAL
// Soft's wave backend (the menus' music, a match's end), a library that
// cannot be loaded and a device that does not open.
#include "SoundFixtures.h"
#include "TestSupport.h"

#include "sound/SoundFiles.h"
#include "sound/WaveParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The game's standard output and error of a display-less headless run with
// `arguments`, after the environment settings `environment`; its data folder
// is `dir`. Empty when the run fails.
std::string runGame(const testsupport::TempDir& dir, const std::string& environment,
                    const std::string& arguments)
{
    const std::string log = dir.file("log.txt");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_DATA_HOME=" + dir.path().string() + "/ " +
        environment + " " + (testsupport::binDir() / "tennis").string() + " --headless " +
        arguments + " > " + log + " 2>&1";
    if (testsupport::runCommand(command) != 0)
        return std::string();
    return testsupport::readTextFile(log);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A library this process has loaded from the system, by the start of its
// file name; empty when there is none.
fs::path loadedLibrary(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const fs::path path = line.substr(slash);
        if (path.filename().string().rfind(name, 0) == 0)
            return path;
    }
    return fs::path();
}

// The last `seconds` of a 16-bit wave file, its channels averaged; empty
// when the file is not one.
struct Mono
{
    std::vector<double> samples;
    int rate = 0;
};

Mono lastSeconds(const std::vector<std::uint8_t>& bytes, double seconds)
{
    sound::WaveContents contents;
    const char* reason = "";
    Mono mono;
    if (!sound::parseWave(bytes.data(), bytes.size(), contents, reason) ||
        !sound::isNativeLinearPCM(contents.format) || contents.format.bitsPerChannel != 16 ||
        contents.format.channelsPerFrame == 0)
        return mono;
    const std::size_t channels = contents.format.channelsPerFrame;
    const std::size_t frames = contents.dataBytes / (2 * channels);
    mono.rate = static_cast<int>(contents.format.sampleRate);
    const auto wanted = static_cast<std::size_t>(seconds * mono.rate);
    for (std::size_t frame = frames - std::min(frames, wanted); frame < frames; ++frame)
    {
        double sum = 0.0;
        for (std::size_t channel = 0; channel < channels; ++channel)
        {
            std::int16_t sample = 0;
            std::memcpy(&sample, contents.data + 2 * (frame * channels + channel), 2);
            sum += sample;
        }
        mono.samples.push_back(sum / static_cast<double>(channels));
    }
    return mono;
}

// How far a tone stands above the semitones either side of it.
double toneAboveNeighbours(const std::vector<double>& samples, double frequency, int rate)
{
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    const double neighbours =
        std::max(soundtest::toneAmplitude(samples, frequency / semitone, rate),
                 soundtest::toneAmplitude(samples, frequency * semitone, rate));
    return soundtest::toneAmplitude(samples, frequency, rate) / std::max(neighbours, 1e-9);
}

// The `count` strongest notes (semitones from 110 Hz to 1.7 kHz) of a piece.
std::vector<double> strongestNotes(const Mono& piece, std::size_t count)
{
    std::vector<std::pair<double, double>> notes; // amplitude, frequency
    for (int step = 0; step < 48; ++step)
    {
        const double frequency = 110.0 * std::pow(2.0, step / 12.0);
        notes.emplace_back(soundtest::toneAmplitude(piece.samples, frequency, piece.rate),
                           frequency);
    }
    std::sort(notes.rbegin(), notes.rend());
    std::vector<double> frequencies;
    for (std::size_t k = 0; k < count && k < notes.size(); ++k)
        frequencies.push_back(notes[k].second);
    return frequencies;
}

// The wave backend writes what the device mixes into a file, in real time:
// four seconds of a real run (no fixed frame time) and its title music.
TEST(SoundDeviceRun, TheMenuMusicReachesTheDevice)
{
    testsupport::TempDir dir;
    const std::string wave = dir.file("output.wav");
    const std::string config = dir.file("alsoft.conf");
    std::ofstream(config) << "[general]\nsample-type = int16\nchannels = stereo\n"
                          << "[wave]\nfile = " << wave << "\n";
    const std::string log =
        runGame(dir, "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + config, "--frames 240");
    ASSERT_NE(log.find("Sound: started"), std::string::npos) << log;

    const std::vector<std::uint8_t> bytes = readBytes(wave);
    sound::WaveContents contents;
    const char* reason = "";
    ASSERT_TRUE(sound::parseWave(bytes.data(), bytes.size(), contents, reason)) << reason;
    ASSERT_TRUE(sound::isNativeLinearPCM(contents.format));
    ASSERT_EQ(contents.format.bitsPerChannel, 16u);
    ASSERT_EQ(contents.format.channelsPerFrame, 2u);
    const std::size_t samples = contents.dataBytes / 2;
    EXPECT_GT(static_cast<double>(samples), 2 * contents.format.sampleRate) << "at least a second";
    double sum = 0.0;
    int peak = 0;
    for (std::size_t i = 0; i < samples; ++i)
    {
        std::int16_t sample = 0;
        std::memcpy(&sample, contents.data + 2 * i, 2);
        sum += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    const double rms = samples > 0 ? std::sqrt(sum / static_cast<double>(samples)) : 0.0;
    EXPECT_GT(peak, 32768 / 10) << "a tenth of full scale";
    EXPECT_GT(rms, 32768 / 100) << "a hundredth of full scale";
}

// A whole automatic match, heard to its end: the umpire's last lines, then
// the result music under the summary, which the run waits for. The music
// ends the recording: its last second's three strongest notes each stand
// out of some half second of the recording's last four seconds, as no
// voice line or crowd makes them. The music once waited for the menus, and
// the match ended on the umpire's voice.
TEST(SoundDeviceRun, AMatchEndsWithItsResultMusic)
{
    testsupport::TempDir dir;
    const std::string wave = dir.file("output.wav");
    const std::string config = dir.file("alsoft.conf");
    std::ofstream(config) << "[general]\nsample-type = int16\nchannels = stereo\n"
                          << "[wave]\nfile = " << wave << "\n";
    const std::string log =
        runGame(dir, "TENNIS_LOG=debug ALSOFT_DRIVERS=wave ALSOFT_CONF=" + config,
                "--fixed-dt 0.0333333 --autoplay --match-settings 1,0,0,0 "
                "--seed 7 --no-render --hear-the-end");
    ASSERT_NE(log.find("Sound: started"), std::string::npos) << log;
    const bool won =
        log.find("Sound played: " + std::to_string(kMusicWin) + "\n") != std::string::npos;
    const bool lost =
        log.find("Sound played: " + std::to_string(kMusicLose) + "\n") != std::string::npos;
    // Started once, one or the other; the recording is measured against the
    // win music when neither started.
    EXPECT_NE(won, lost) << "one result music";

    const Mono music = lastSeconds(
        readBytes(
            (testsupport::binDir() / SOUNDS_FILE_LIST[lost ? kMusicLose : kMusicWin]).string()),
        1.0);
    ASSERT_GT(music.rate, 0) << "the bundle's music";
    const std::vector<double> notes = strongestNotes(music, 3);
    const Mono heard = lastSeconds(readBytes(wave), 4.0);
    ASSERT_GT(heard.rate, 0) << "the recording";
    const auto window = static_cast<std::size_t>(heard.rate / 2);
    double best = 0.0;
    for (std::size_t at = 0; at + window <= heard.samples.size();
         at += static_cast<std::size_t>(heard.rate / 10))
    {
        const std::vector<double> part(heard.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                       heard.samples.begin() +
                                           static_cast<std::ptrdiff_t>(at + window));
        double weakest = 1e9;
        for (const double note : notes)
            weakest = std::min(weakest, toneAboveNeighbours(part, note, heard.rate));
        best = std::max(best, weakest);
    }
    EXPECT_GT(best, 4.0) << "the music's notes in the recording's end";
}

// A library that does not load, or lacks a function the game calls, is a
// device that does not open: the game runs silent and says so once, however
// often the match's loading asks for the device.
TEST(SoundDeviceRun, WithoutAUsableLibraryRunsSilentAndSaysWhyOnce)
{
    const fs::path compression = loadedLibrary("libz.so");
    ASSERT_FALSE(compression.empty()) << "the archives' zlib";
    struct Case
    {
        const char* name;
        fs::path copied; // empty: a file of text
        const char* reason;
    } cases[] = {
        {"not a library", {}, "Error loading OpenAL: cannot load libopenal.so.1: "},
        {"another library", compression, "Error loading OpenAL: libopenal.so.1 lacks al"},
    };
    for (const Case& c : cases)
    {
        testsupport::TempDir dir;
        const fs::path library = dir.path() / "libopenal.so.1";
        if (c.copied.empty())
            std::ofstream(library) << "not a library\n";
        else
            fs::copy_file(c.copied, library);
        const std::string log = runGame(dir, "LD_LIBRARY_PATH=" + dir.path().string(),
                                        "--fixed-dt 0.0166667 --frames 30 --autoplay");
        ASSERT_FALSE(log.empty()) << c.name << ": the run failed";
        EXPECT_EQ(occurrences(log, c.reason), 1u) << c.name << ":\n" << log;
        EXPECT_EQ(occurrences(log, "Error loading OpenAL"), 1u) << c.name;
        EXPECT_EQ(occurrences(log, "Error opening output device: 5"), 1u) << c.name << ":\n" << log;
        EXPECT_EQ(log.find("Sound: started"), std::string::npos) << c.name;
    }
}

// A library that loads but finds no device to open (the wave backend without
// a file to write): one line, then silence, through a whole match's loading;
// the device is asked for again each time the application becomes active
// again, with one line each time it still does not open.
TEST(SoundDeviceRun, WithoutADeviceSaysSoOnceAndAsksAgainWhenActiveAgain)
{
    struct Case
    {
        const char* name;
        const char* script; // null: no script
        const char* arguments;
        std::size_t lines;
    } cases[] = {
        {"a match", nullptr, "--autoplay --frames 300", 1},
        {"the menus", nullptr, "--frames 400", 1},
        {"active again once", "1 focus lost\n2 focus gained\n", "--frames 400", 2},
        {"active again twice", "1 focus lost\n1.5 focus gained\n4 focus lost\n4.5 focus gained\n",
         "--frames 480", 3},
        {"lost without coming back", "1 focus lost\n", "--frames 400", 1},
    };
    for (const Case& c : cases)
    {
        testsupport::TempDir dir;
        const std::string config = dir.file("alsoft.conf");
        std::ofstream(config) << "[general]\n";
        std::string arguments = std::string("--fixed-dt 0.0166667 ") + c.arguments;
        if (c.script != nullptr)
        {
            std::ofstream(dir.file("input.txt")) << c.script;
            arguments += " --script " + dir.file("input.txt");
        }
        const std::string log =
            runGame(dir, "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + config, arguments);
        ASSERT_FALSE(log.empty()) << c.name << ": the run failed";
        EXPECT_EQ(occurrences(log, "Error opening output device: 5"), c.lines) << c.name << ":\n"
                                                                               << log;
        EXPECT_EQ(log.find("Sound: started"), std::string::npos) << c.name;
        EXPECT_EQ(log.find("Error loading OpenAL"), std::string::npos) << c.name;
    }
}

} // namespace
