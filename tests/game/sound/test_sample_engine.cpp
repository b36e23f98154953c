/*
 * Exercises sound effects from wave bytes to playback: parsing, loading, starting and stopping,
 * gains, and the numbered slots built on top. The fixture starts the sound engine, and its load
 * helper keeps what the engine printed during the latest load, since the tests tell one kind of
 * failure from another by those lines. Some files come from the external program sox, and those
 * tests are skipped where it is missing; the others are written in memory and then damaged byte by
 * byte. The parser test needs no engine.
 */
#include "SoundFixtures.h"

#include "WaveWriter.h"

#include "match/Environment.h"
#include "sound/CSoundWrap.h"
#include "sound/SoundEngine.h"
#include "sound/WaveParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

using soundtest::sineTone;

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SampleEngine : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0); }
    void TearDown() override
    {
        // Also runs after the test that has already torn the engine down. The two volumes are
        // globals changed by the gain test, so they go back to full for whatever runs next.
        SoundEngine_Teardown();
        gMasterVolumeGain = 1.0f;
        Environment::SoundVolume = 100.0f;
    }

    // Loads the bytes; the printed lines go to `output`.
    irr::s32 load(const std::vector<std::uint8_t>& bytes, irr::u32& id)
    {
        testing::internal::CaptureStdout();
        const irr::s32 result =
            SoundEngine_LoadEffect(bytes.data(), static_cast<irr::u32>(bytes.size()), &id);
        output = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string output;
    testsupport::TempDir dir;
};

struct SoxLayout
{
    const char* name;
    const char* soxFormat; // sox output options
    bool loads;
};

class SoxLayouts : public SampleEngine, public testing::WithParamInterface<SoxLayout>
{
};

// Files made by another program: the reader must not only understand its
// own writer.
TEST_P(SoxLayouts, LoadAndPlayOrAreRefusedByTheBufferStep)
{
    if (!testsupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    const SoxLayout& layout = GetParam();
    const std::string path = dir.file(std::string(layout.name) + ".wav");
    ASSERT_EQ(testsupport::runCommand(std::string("sox -n ") + layout.soxFormat + " " + path +
                                      " synth 0.2 sine 1000"),
              0);
    const std::vector<std::uint8_t> bytes = readFile(path);
    irr::u32 id = 0;
    const irr::s32 result = load(bytes, id);
    if (layout.loads)
    {
        EXPECT_EQ(result, 0) << output;
        EXPECT_EQ(SoundEngine_StartEffect(id, false), 0);
        EXPECT_TRUE(SoundEngine_IsEffectPlaying(id));
        EXPECT_EQ(SoundEngine_StopEffect(id), 0);
        EXPECT_TRUE(SoundEngine_IsEffectStopped(id));
        EXPECT_EQ(SoundEngine_UnloadEffect(id), 0);
    }
    else
    {
        // The 24-bit file gets as far as the buffer step, which prints the first line; the loader
        // then prints the second and registers nothing, so a start answers 2, the code for an
        // unknown id.
        EXPECT_NE(result, 0);
        EXPECT_NE(output.find("Error attaching data to buffer"), std::string::npos) << output;
        EXPECT_NE(output.find("Error loading looping file info"), std::string::npos) << output;
        EXPECT_EQ(SoundEngine_StartEffect(id, false), 2) << "no effect is registered";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wave, SoxLayouts,
    testing::Values(SoxLayout{"mono8", "-r 22050 -b 8 -e unsigned -c 1", true},
                    SoxLayout{"stereo8", "-r 22050 -b 8 -e unsigned -c 2", true},
                    SoxLayout{"mono16", "-r 44100 -b 16 -e signed -c 1", true},
                    SoxLayout{"stereo16", "-r 11025 -b 16 -e signed -c 2", true},
                    SoxLayout{"mono24", "-r 44100 -b 24 -e signed -c 1", false}),
    [](const testing::TestParamInfo<SoxLayout>& info) { return info.param.name; });

// Unlike 24-bit integer samples, float samples have a return code of their own in this check, and
// the printed line repeats it.
TEST_F(SampleEngine, FloatDataIsRefusedWithCodeFour)
{
    if (!testsupport::haveProgram("sox"))
        GTEST_SKIP() << "sox is not installed";
    const std::string path = dir.file("float.wav");
    ASSERT_EQ(testsupport::runCommand("sox -n -r 22050 -b 32 -e float -c 1 " + path +
                                      " synth 0.1 sine 1000"),
              0);
    irr::u32 id = 0;
    EXPECT_EQ(load(readFile(path), id), 4);
    EXPECT_NE(output.find("Error loading looping file info: 4"), std::string::npos) << output;
}

struct Damage
{
    const char* name;
    // Changes a good 16-bit mono file of 100 samples.
    void (*apply)(std::vector<std::uint8_t>&);
};

class DamagedFiles : public SampleEngine, public testing::WithParamInterface<Damage>
{
};

// Never a read past the bytes: the effect is registered silent.
TEST_P(DamagedFiles, GiveASilentEffect)
{
    // 100.0 / 22050 seconds at 22050 Hz is 100 samples, so 200 bytes follow the 44 header bytes.
    std::vector<std::uint8_t> bytes =
        writers::makeWaveFile(sineTone(1000.0, 100.0 / 22050, 22050, 1, 0.5), {1, 22050, 16, 16});
    GetParam().apply(bytes);
    irr::u32 id = 0;
    // A load that cannot parse its bytes still returns 0 and gives a usable id; the printed line
    // is what shows the failure.
    ASSERT_EQ(load(bytes, id), 0);
    EXPECT_NE(output.find("Error parsing audio data"), std::string::npos) << output;
    EXPECT_EQ(SoundEngine_StartEffect(id, false), 0);
    EXPECT_EQ(SoundEngine_UnloadEffect(id), 0);
}

// The cut file claims 200 bytes of samples and holds 190; music in that state plays what is there,
// an effect goes silent. The format chunk size becomes 0xFFF0 = 65520 in a file of 244 bytes, or
// 14 where the fields need 16. Twenty bytes end right after the format chunk's own header, before
// its first field.
INSTANTIATE_TEST_SUITE_P(
    Wave, DamagedFiles,
    testing::Values(Damage{"DataCutShort",
                           [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 10); }},
                    Damage{"ChunkPastTheFile",
                           [](std::vector<std::uint8_t>& b)
                           {
                               b[16] = 0xF0; // format chunk size
                               b[17] = 0xFF;
                           }},
                    Damage{"ShortFormatChunk", [](std::vector<std::uint8_t>& b) { b[16] = 14; }},
                    Damage{"NoRiff", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
                    Damage{"HeaderOnly", [](std::vector<std::uint8_t>& b) { b.resize(20); }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(WaveParser, FindsChunksInAnyOrderAndSkipsPaddedOnes)
{
    // data first, then an odd-sized chunk with its pad byte, then fmt.
    const std::vector<std::uint8_t> good =
        writers::makeWaveFile({100, -100, 200, -200}, {2, 8000, 16, 16});
    // In the good file the RIFF header fills bytes 0 to 11, the format chunk 12 to 35, and the
    // data chunk the rest. The chunk put between them here claims 3 bytes but takes 4 with its
    // pad; a parser that stepped by 3 would miss the format chunk behind it.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 12);
    bytes.insert(bytes.end(), good.begin() + 36, good.end());            // data chunk
    for (const int b : {0x4C, 0x49, 0x53, 0x54, 3, 0, 0, 0, 1, 2, 3, 0}) // odd + pad
        bytes.push_back(static_cast<std::uint8_t>(b));
    bytes.insert(bytes.end(), good.begin() + 12, good.begin() + 36); // fmt chunk
    sound::WaveContents wave;
    const char* reason = "";
    ASSERT_TRUE(sound::parseWave(bytes.data(), bytes.size(), wave, reason)) << reason;
    EXPECT_EQ(wave.format.sampleRate, 8000.0);
    EXPECT_EQ(wave.format.channelsPerFrame, 2u);
    EXPECT_EQ(wave.format.bitsPerChannel, 16u);
    EXPECT_EQ(wave.format.bytesPerFrame, 4u);
    EXPECT_TRUE(sound::isNativeLinearPCM(wave.format));
    EXPECT_EQ(wave.dataBytes, 8u);
    // The result points into the caller's bytes, at 12 + 8 = 20, and is no copy, so the bytes must
    // outlive it.
    EXPECT_EQ(wave.data, bytes.data() + 20);
}

// Calls on a closed engine answer 1, even for an id that was loaded, which keeps this apart from
// the 2 for an unknown id. The two queries both say false, so "not playing" does not imply
// "stopped".
TEST_F(SampleEngine, AfterTeardownEveryCallSaysThereIsNoOpenAL)
{
    const auto bytes = writers::makeWaveFile(sineTone(1000.0, 0.05, 22050, 1, 0.5), {});
    irr::u32 id = 0;
    ASSERT_EQ(load(bytes, id), 0);
    ASSERT_EQ(SoundEngine_Teardown(), 0);
    EXPECT_EQ(SoundEngine_StartEffect(id, false), 1);
    EXPECT_EQ(SoundEngine_StopEffect(id), 1);
    EXPECT_EQ(SoundEngine_UnloadEffect(id), 1);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(id));
    EXPECT_FALSE(SoundEngine_IsEffectStopped(id));
    EXPECT_EQ(SoundEngine_PauseContext(), 1);
}

TEST_F(SampleEngine, AStartUsesTheEffectsSettingTimesTheMasterGain)
{
    const auto bytes = writers::makeWaveFile(sineTone(1000.0, 0.05, 22050, 1, 0.5), {});
    irr::u32 id = 0;
    ASSERT_EQ(load(bytes, id), 0);
    Environment::SoundVolume = 60.0f;
    ASSERT_EQ(SoundEngine_SetMasterVolume(0.5f), 0);
    EXPECT_FLOAT_EQ(SoundEngine_GetEffectGain(id), 0.5f) << "the master gain times 1.0";
    ASSERT_EQ(SoundEngine_SetEffectsVolume(0.8f), 0);
    EXPECT_FLOAT_EQ(SoundEngine_GetEffectGain(id), 0.4f);
    ASSERT_EQ(SoundEngine_StartEffect(id, true), 0);
    EXPECT_FLOAT_EQ(SoundEngine_GetEffectGain(id), 0.3f);
    EXPECT_EQ(SoundEngine_StartEffect(id + 1000, false), 2);
}

TEST_F(SampleEngine, SlotsHoldOneSampleAndForgetFailedLoads)
{
    // Half a second long, so that the sample is still sounding when the test asks whether it
    // plays.
    const auto bytes = writers::makeWaveFile(sineTone(1000.0, 0.5, 22050, 1, 0.5), {});
    const auto refused =
        writers::makeWaveFile(sineTone(1000.0, 0.05, 22050, 1, 0.5), {1, 22050, 16, 16});
    std::vector<std::uint8_t> deep = refused;
    deep[34] = 24; // 24 bits: refused by the buffer step
    CSoundWrap slots;
    // Starting an empty slot does nothing, and the slot then counts as neither playing nor
    // stopped.
    slots.SampleStart(7, false);
    EXPECT_FALSE(slots.SamplePlaying(7)) << "never loaded";
    EXPECT_FALSE(slots.SampleIsStopped(7));

    slots.SampleLoad(7, bytes.data(), static_cast<irr::u32>(bytes.size()));
    ASSERT_TRUE(slots.SampleLoaded(7));
    const irr::u32 first = slots.SampleEffectId(7);
    // A load into an occupied slot is ignored; SampleFree has to come first to make room for
    // another sample.
    slots.SampleLoad(7, bytes.data(), static_cast<irr::u32>(bytes.size()));
    EXPECT_EQ(slots.SampleEffectId(7), first) << "the slot keeps its sample";
    slots.SampleStart(7, false);
    EXPECT_TRUE(slots.SamplePlaying(7));
    slots.SampleFree(7);
    EXPECT_FALSE(slots.SampleLoaded(7));
    EXPECT_EQ(slots.SampleEffectId(7), CSoundWrap::kNoEffect);

    testing::internal::CaptureStdout();
    slots.SampleLoad(8, deep.data(), static_cast<irr::u32>(deep.size()));
    testing::internal::GetCapturedStdout();
    // A failed load leaves the slot as if it had never been used, so the start below stays silent.
    EXPECT_FALSE(slots.SampleLoaded(8));
    EXPECT_EQ(slots.SampleEffectId(8), CSoundWrap::kNoEffect);
    slots.SampleStart(8, false);
    EXPECT_FALSE(slots.SamplePlaying(8));
}

} // namespace
