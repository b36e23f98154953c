// Headless runs of the built game and its sound device: what reaches OpenAL
// Soft's wave backend, a library that cannot be loaded and a device that
// does not open.
#include "TestSupport.h"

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
