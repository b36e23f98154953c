// Headless runs of the built game and its sound device: what reaches OpenAL
// Soft's wave backend (the menus' music, a match's end), a library that
// cannot be loaded and a device that does not open.
#include "NetFixtures.h"
#include "SoundFixtures.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include "sound/SoundFiles.h"
#include "sound/WaveParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The game's standard output and error of a display-less headless run with
// `arguments`, after the environment settings `environment`; its data folder
// is `dir`. Empty when the run fails.
std::string runGame(const testsupport::TempDir& dir, const std::string& environment,
                    const std::string& arguments,
                    const fs::path& program = testsupport::binDir() / "tennis")
{
    const std::string log = dir.file("log.txt");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_DATA_HOME=" + dir.path().string() + "/ " +
        environment + " " + program.string() + " --headless " + arguments + " > " + log + " 2>&1";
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

// How well the bundle's music `name` ends the recording `wave`: its last
// second's three strongest notes each stand out of some half second of the
// recording's last four seconds by this much at least, as no voice line or
// crowd makes them (above 4 for the music); 0 when a file cannot be read.
double musicNotesAtTheEnd(const std::string& name, const std::string& wave)
{
    const Mono music = lastSeconds(readBytes((testsupport::binDir() / name).string()), 1.0);
    const Mono heard = lastSeconds(readBytes(wave), 4.0);
    if (music.rate <= 0 || heard.rate <= 0)
        return 0.0;
    const std::vector<double> notes = strongestNotes(music, 3);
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
    return best;
}

double rootMeanSquare(const std::vector<double>& samples)
{
    double sum = 0.0;
    for (const double sample : samples)
        sum += sample * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// An OpenAL Soft configuration in `dir` whose wave backend writes `wave`.
std::string waveConfig(const testsupport::TempDir& dir, const std::string& wave)
{
    const std::string config = dir.file("alsoft.conf");
    std::ofstream(config) << "[general]\nsample-type = int16\nchannels = stereo\n"
                          << "[wave]\nfile = " << wave << "\n";
    return config;
}

// The wave backend writes what the device mixes into a file, in real time:
// four seconds of a real run (no fixed frame time) and its title music.
TEST(SoundDeviceRun, TheMenuMusicReachesTheDevice)
{
    testsupport::TempDir dir;
    const std::string wave = dir.file("output.wav");
    const std::string config = waveConfig(dir, wave);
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
    const std::string config = waveConfig(dir, wave);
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

    EXPECT_GT(musicNotesAtTheEnd(SOUNDS_FILE_LIST[lost ? kMusicLose : kMusicWin], wave), 4.0)
        << "the music's notes in the recording's end";
}

// The run's lines, read as they come, until `done` holds for one (true) or
// the run ends or `limitMs` pass (false).
bool readUntil(nettest::ChildProcess& run, const std::function<bool(const std::string&)>& done,
               int limitMs)
{
    bool found = false;
    testsupport::waitUntil(
        [&]
        {
            int status = 0;
            const bool ended = run.finished(status);
            for (const std::string& line : run.readLines())
                found = found || done(line);
            return found || ended;
        },
        limitMs, 5);
    return found;
}

// The words that start an automatic match of one game on the wave backend
// that hears the end, its log at debug level, with the game `program` and
// the data folder `home`.
std::vector<std::string> endHeardRun(const fs::path& program, const testsupport::TempDir& home,
                                     const std::string& config)
{
    return {"env",
            "-u",
            "DISPLAY",
            "-u",
            "WAYLAND_DISPLAY",
            "TENNIS_DATA_HOME=" + home.path().string() + "/",
            "TENNIS_LOG=debug",
            "ALSOFT_DRIVERS=wave",
            "ALSOFT_CONF=" + config,
            program.string(),
            "--headless",
            "--fixed-dt",
            "0.0333333",
            "--autoplay",
            "--match-settings",
            "1,0,0,0",
            "--seed",
            "7",
            "--no-render",
            "--hear-the-end"};
}

constexpr int kLastCall = 76; // "game, set and match"
constexpr int kPlayerCall = 79;
constexpr int kComputerCall = 66;

std::string playedLine(int id)
{
    return "Sound played: " + std::to_string(id);
}

// A title music that cannot play is not playing: the menus go on to their
// menu music at once. It once counted as playing for as long as the game
// ran, and the menus stayed silent.
TEST(SoundDeviceRun, ATitleMusicThatCannotPlayLeavesTheMenusTheirMusic)
{
    const std::vector<std::uint8_t> title =
        readBytes((testsupport::binDir() / SOUNDS_FILE_LIST[kMusicTitle]).string());
    ASSERT_GT(title.size(), 1000u);
    std::vector<std::uint8_t> noise(4096);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : noise)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut inside its header", {title.begin(), title.begin() + 30}},
        {"its header only", {title.begin(), title.begin() + 44}},
        {"random bytes", noise},
    };
    for (const Case& c : cases)
    {
        testsupport::TempDir bundle;
        testsupport::TempDir dir;
        const fs::path program =
            soundtest::gameBesideBundle(bundle, {{SOUNDS_FILE_LIST[kMusicTitle], c.bytes}});
        const std::string wave = dir.file("output.wav");
        const std::string log = runGame(
            dir, "TENNIS_LOG=debug ALSOFT_DRIVERS=wave ALSOFT_CONF=" + waveConfig(dir, wave),
            "--frames 240", program);
        ASSERT_NE(log.find("Sound: started"), std::string::npos) << c.name << ":\n" << log;
        EXPECT_EQ(occurrences(log, "Cannot play the music file " +
                                       bundle.file(SOUNDS_FILE_LIST[kMusicTitle]) + ": "),
                  1u)
            << c.name << ":\n"
            << log;
        EXPECT_NE(log.find(playedLine(kMusicMenu) + "\n"), std::string::npos) << c.name;
        const Mono heard = lastSeconds(readBytes(wave), 2.0);
        ASSERT_GT(heard.rate, 0) << c.name << ": the recording";
        EXPECT_GT(rootMeanSquare(heard.samples), 32768 / 100) << c.name << ": the menu music";
    }
}

// With a result music that cannot play nothing is left to hear after the
// umpire's last call: the run ends then. It once waited a whole minute
// after the match for a music that never sounded.
TEST(SoundDeviceRun, HearingTheEndEndsSoonWhenTheResultMusicCannotPlay)
{
    testsupport::TempDir bundle;
    testsupport::TempDir dir;
    std::map<std::string, std::vector<std::uint8_t>> damaged;
    for (const irr::s32 id : {kMusicWin, kMusicLose})
    {
        std::vector<std::uint8_t> bytes =
            readBytes((testsupport::binDir() / SOUNDS_FILE_LIST[id]).string());
        ASSERT_GT(bytes.size(), 44u);
        bytes.resize(44);
        damaged[SOUNDS_FILE_LIST[id]] = bytes;
    }
    const fs::path program = soundtest::gameBesideBundle(bundle, damaged);
    nettest::ChildProcess run(endHeardRun(program, dir, waveConfig(dir, dir.file("output.wav"))));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(readUntil(
        run, [](const std::string& line) { return line == playedLine(kLastCall); }, 600000))
        << run.transcript();
    int status = -1;
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.finished(status); }, 30000))
        << "the run ends soon after the last call, not a minute after the match";
    run.readLines();
    EXPECT_EQ(status, 0) << run.transcript();
    EXPECT_EQ(occurrences(run.transcript(), "Cannot play the music file "), 1u) << run.transcript();
}

// An audio interruption over the summary, just as the umpire's last call
// plays: the result music, whose turn comes while the sound is still down,
// is heard once the sound is back. The recording, which the rebuilt device
// writes anew, ends with it. The request once went nowhere, and the summary
// stayed silent.
TEST(SoundDeviceRun, TheResultMusicIsHeardAfterAnInterruptionOnTheSummary)
{
    testsupport::TempDir dir;
    const std::string wave = dir.file("output.wav");
    nettest::ChildProcess run(
        endHeardRun(testsupport::binDir() / "tennis", dir, waveConfig(dir, wave)));
    ASSERT_TRUE(run.started());
    bool lastCall = false;
    int winnerCall = -1;
    ASSERT_TRUE(readUntil(
        run,
        [&](const std::string& line)
        {
            lastCall = lastCall || line == playedLine(kLastCall);
            if (lastCall && (line == playedLine(kPlayerCall) || line == playedLine(kComputerCall)))
                winnerCall = line == playedLine(kPlayerCall) ? kPlayerCall : kComputerCall;
            return winnerCall != -1;
        },
        600000))
        << run.transcript();
    ASSERT_TRUE(run.signal(SIGUSR1));
    ASSERT_TRUE(readUntil(
        run, [](const std::string& line) { return line == "Sound: torn down"; }, 60000))
        << run.transcript();
    ASSERT_TRUE(run.signal(SIGUSR2));
    int status = -1;
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.finished(status); }, 120000));
    run.readLines();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(occurrences(run.transcript(), "Sound: started"), 2u) << "the sound came back:\n"
                                                                   << run.transcript();
    const irr::s32 music = winnerCall == kPlayerCall ? kMusicWin : kMusicLose;
    EXPECT_GT(musicNotesAtTheEnd(SOUNDS_FILE_LIST[music], wave), 4.0)
        << "the music's notes in the recording's end";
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
