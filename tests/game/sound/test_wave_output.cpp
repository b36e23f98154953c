// Real output: the engine mixes on OpenAL Soft's loopback device, a fixed
// number of frames per step, and the test measures what it mixed. Nothing
// depends on how the machine schedules the test.
#include "SoundFixtures.h"

#include "WaveWriter.h"

#include "match/Environment.h"
#include "sound/SoundEngine.h"
#include "sound/StreamingSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

namespace
{

using soundtest::sineTone;
using soundtest::toneAmplitude;

constexpr int kRate = 44100;
// 20 ms a step, as often as a frame of the game updates its music.
constexpr int kStepFrames = kRate / 50;

class WaveOutput : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SoundEngine_InitializeLoopback(kRate), 0); }
    // The volumes a test sets are the process's; the next test gets them back.
    void TearDown() override
    {
        SoundEngine_Teardown();
        Environment::SoundVolume = soundVolume;
        gMasterVolumeGain = masterGain;
    }

    // Mixes `seconds` of output, running `beforeStep` before every step.
    void render(double seconds, const std::function<void()>& beforeStep = {})
    {
        std::vector<irr::s16> frames(2 * kStepFrames);
        const int steps = static_cast<int>(std::lround(seconds * kRate / kStepFrames));
        for (int step = 0; step < steps; ++step)
        {
            if (beforeStep)
                beforeStep();
            ASSERT_TRUE(SoundEngine_RenderLoopback(frames.data(), kStepFrames));
            for (int i = 0; i < kStepFrames; ++i)
            {
                left.push_back(frames[2 * i] / 32768.0);
                right.push_back(frames[2 * i + 1] / 32768.0);
            }
        }
    }
    // Plays a music file through the stream, updated every step.
    void playMusic(const std::vector<std::uint8_t>& bytes, irr::s32 loops, double seconds)
    {
        const std::string path = dir.file("music.mis");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        {
            StreamingSound stream(100, true);
            stream.SetInputFile(file);
            stream.InitializeTrack(0);
            stream.Play(loops);
            render(seconds, [&] { stream.Update(); });
            stream.Stop(true);
        }
        std::fclose(file);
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

    const float soundVolume = Environment::SoundVolume;
    const float masterGain = gMasterVolumeGain;
    testsupport::TempDir dir;
    std::vector<double> left;
    std::vector<double> right;
};

TEST_F(WaveOutput, EffectsPlayAtTheEffectsTimesMasterGain)
{
    const auto bytes =
        writers::makeWaveFile(sineTone(1000.0, 0.3, kRate, 1, 0.5), {1, kRate, 16, 16});
    irr::u32 id = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(bytes.data(), static_cast<irr::u32>(bytes.size()), &id), 0);
    Environment::SoundVolume = 100.0f;
    SoundEngine_SetMasterVolume(1.0f);
    // Silence first, so the first burst rises from it as the second does.
    render(0.1);
    SoundEngine_StartEffect(id, false);
    render(0.5);
    Environment::SoundVolume = 50.0f;
    SoundEngine_SetMasterVolume(0.5f);
    SoundEngine_StartEffect(id, false);
    render(0.5);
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
    playMusic(tone, 2147483647, 3.5);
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
    playMusic(tone, 1, 1.4);
    const double leftTone = toneAmplitude(left, 1000.0, kRate);
    const double rightTone = toneAmplitude(right, 1000.0, kRate);
    EXPECT_GT(leftTone, 0.05);
    EXPECT_LT(rightTone, leftTone / 20.0);
}

} // namespace
