// Real output: each scenario runs in a fresh process whose OpenAL Soft
// writes what it mixes to a WAV file (the wave backend), and the test
// measures the file.
#include "support_sound.h"

#include "WaveWriter.h"

#include "match/Environment.h"
#include "sound/SoundEngine.h"
#include "sound/StreamingSound.h"
#include "sound/WaveParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace
{

using soundtest::sineTone;
using soundtest::toneAmplitude;

constexpr int kRate = 44100;
const char* const kScenarioVariable = "TENNIS_WAVE_SCENARIO";

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays a music file through the stream, updating every 20 ms.
void playMusic(const std::string& path, irr::s32 loops, double seconds)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        StreamingSound stream(100, true);
        stream.SetInputFile(file);
        stream.InitializeTrack(0);
        stream.Play(loops);
        for (double t = 0.0; t < seconds; t += 0.02)
        {
            stream.Update();
            sleepSeconds(0.02);
        }
        stream.Stop(true);
    }
    std::fclose(file);
}

// The scenarios, run in the child process.
TEST(WaveChild, Render)
{
    const char* scenario = std::getenv(kScenarioVariable);
    if (scenario == nullptr)
        GTEST_SKIP() << "runs only inside the wave output tests";
    const std::string folder = std::getenv("TENNIS_WAVE_FOLDER");
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    const std::string name = scenario;
    if (name == "volumes")
    {
        const auto bytes =
            writers::makeWaveFile(sineTone(1000.0, 0.3, kRate, 1, 0.5), {1, kRate, 16, 16});
        irr::u32 id = 0;
        ASSERT_EQ(SoundEngine_LoadEffect(bytes.data(), static_cast<irr::u32>(bytes.size()), &id),
                  0);
        Environment::SoundVolume = 100.0f;
        SoundEngine_SetMasterVolume(1.0f);
        SoundEngine_StartEffect(id, false);
        sleepSeconds(0.5);
        Environment::SoundVolume = 50.0f;
        SoundEngine_SetMasterVolume(0.5f);
        SoundEngine_StartEffect(id, false);
        sleepSeconds(0.5);
    }
    else if (name == "loop")
    {
        playMusic(folder + "/loop.mis", 2147483647, 3.5);
    }
    else if (name == "fmt18")
    {
        playMusic(folder + "/fmt18.mis", 1, 1.4);
    }
    SoundEngine_Teardown();
}

class WaveOutput : public testing::Test
{
protected:
    // Runs the scenario in a child process; the mixed output as one channel
    // per vector.
    void render(const std::string& scenario)
    {
        const std::string output = dir.file("out.wav");
        const std::string config = dir.file("alsoft.conf");
        std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\n"
                                 "sample-type = int16\nfrequency = 44100\n[wave]\nfile = "
                              << output << "\n";
        const std::string command =
            std::string("ALSOFT_DRIVERS=wave ALSOFT_CONF=") + config +
            " TENNIS_WAVE_FOLDER=" + dir.path().string() + " " + kScenarioVariable + "=" +
            scenario + " " + "/proc/" + std::to_string(getpid()) + "/exe" +
            " --gtest_filter=WaveChild.Render > " + dir.file("log") + " 2>&1";
        ASSERT_EQ(testsupport::runCommand(command), 0) << readLog();
        const std::vector<std::uint8_t> bytes = readFile(output);
        sound::WaveContents wave;
        const char* reason = "";
        ASSERT_TRUE(sound::parseWave(bytes.data(), bytes.size(), wave, reason)) << reason;
        ASSERT_EQ(wave.format.channelsPerFrame, 2u);
        ASSERT_EQ(wave.format.bitsPerChannel, 16u);
        ASSERT_EQ(wave.format.sampleRate, kRate);
        left.clear();
        right.clear();
        for (std::uint32_t i = 0; i + 3 < wave.dataBytes; i += 4)
        {
            const auto sample = [&](std::uint32_t at) {
                return static_cast<std::int16_t>(wave.data[at] | (wave.data[at + 1] << 8)) /
                       32768.0;
            };
            left.push_back(sample(i));
            right.push_back(sample(i + 2));
        }
    }
    std::string readLog()
    {
        const auto bytes = readFile(dir.file("log"));
        return {bytes.begin(), bytes.end()};
    }
    // Loudness of 5 ms windows of the left channel.
    std::vector<double> windows() const
    {
        std::vector<double> rms;
        constexpr std::size_t width = kRate / 200;
        for (std::size_t start = 0; start + width <= left.size(); start += width)
        {
            double sum = 0.0;
            for (std::size_t i = start; i < start + width; ++i)
                sum += left[i] * left[i];
            rms.push_back(std::sqrt(sum / width));
        }
        return rms;
    }
    std::vector<double> slice(const std::vector<double>& channel, std::size_t first,
                              std::size_t count) const
    {
        first = std::min(first, channel.size());
        count = std::min(count, channel.size() - first);
        return {channel.begin() + static_cast<long>(first),
                channel.begin() + static_cast<long>(first + count)};
    }

    testsupport::TempDir dir;
    std::vector<double> left;
    std::vector<double> right;
};

TEST_F(WaveOutput, EffectsPlayAtTheEffectsTimesMasterGain)
{
    render("volumes");
    const std::vector<double> rms = windows();
    // The two bursts: where the loudness rises above a floor.
    std::vector<std::size_t> starts;
    for (std::size_t w = 1; w < rms.size(); ++w)
        if (rms[w] > 0.01 && rms[w - 1] <= 0.01)
            starts.push_back(w);
    ASSERT_EQ(starts.size(), 2u);
    const std::size_t width = kRate / 200;
    // The middle 0.2 s of each 0.3 s burst.
    const double first =
        toneAmplitude(slice(left, (starts[0] + 10) * width, kRate / 5), 1000.0, kRate);
    const double second =
        toneAmplitude(slice(left, (starts[1] + 10) * width, kRate / 5), 1000.0, kRate);
    ASSERT_GT(first, 0.05);
    EXPECT_NEAR(second / first, 0.25, 0.0125) << first << " then " << second;
}

TEST_F(WaveOutput, ALoopingTrackPlaysAcrossItsLoopPointWithoutAGap)
{
    // Two whole seconds of whole cycles: the loop point joins smoothly.
    const auto tone =
        writers::makeWaveFile(sineTone(1000.0, 2.0, kRate, 2, 0.5), {2, kRate, 16, 16});
    std::ofstream(dir.file("loop.mis"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()), static_cast<long>(tone.size()));
    render("loop");
    const std::vector<double> rms = windows();
    std::size_t start = 0;
    while (start < rms.size() && rms[start] < 0.1)
        ++start;
    ASSERT_LT(start + 600, rms.size()) << "3 s of tone";
    // From 0.1 s in to 3.1 s: across both loop points.
    for (std::size_t w = start + 20; w < start + 620; ++w)
        ASSERT_GT(rms[w], 0.2) << "a gap at " << (w - start) * 5 << " ms";
}

TEST_F(WaveOutput, AnEighteenByteFormatChunkPlaysFromByte46)
{
    // Left carries the tone and right is silent: reading from byte 44 would
    // swap the channels.
    const auto tone =
        writers::makeWaveFile(sineTone(1000.0, 1.0, kRate, 2, 0.5, true), {2, kRate, 16, 18});
    std::ofstream(dir.file("fmt18.mis"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()), static_cast<long>(tone.size()));
    render("fmt18");
    const double leftTone = toneAmplitude(left, 1000.0, kRate);
    const double rightTone = toneAmplitude(right, 1000.0, kRate);
    EXPECT_GT(leftTone, 0.05);
    EXPECT_LT(rightTone, leftTone / 20.0);
}

} // namespace
