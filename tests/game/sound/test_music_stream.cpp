#include "SoundFixtures.h"

#include "WaveWriter.h"

#include "sound/CPcmStream.h"
#include "sound/CTrackStereo.h"
#include "sound/MusicHeader.h"
#include "sound/SoundEngine.h"
#include "sound/StreamingSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{

using soundtest::sineTone;

class MusicStream : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0); }
    void TearDown() override
    {
        if (file != nullptr)
            std::fclose(file);
        SoundEngine_Teardown();
    }
    StreamingSound& open(const std::vector<std::uint8_t>& bytes)
    {
        folder.write("music.mis", bytes);
        file = std::fopen(folder.dir().file("music.mis").c_str(), "rb");
        stream.SetInputFile(file);
        return stream;
    }

    soundtest::SoundFolder folder;
    std::FILE* file = nullptr;
    StreamingSound stream{100, true};
};

TEST_F(MusicStream, OneSecondBlocksAndFourPrimedBuffers)
{
    open(writers::makeWaveFile(sineTone(440.0, 5.0, 44100, 2, 0.3), {2, 44100, 16, 16}));
    stream.InitializeTrack(0);
    EXPECT_EQ(stream.getBlockSize(), 176400);
    EXPECT_EQ(stream.getState(), StreamingSound::kPrepared);
    EXPECT_EQ(stream.getTrack()->GetQueuedBuffer(), 4);
    EXPECT_EQ(stream.getReader()->getReadPosition(), 44 + 4 * 176400);
    stream.Play(1);
    EXPECT_EQ(stream.getState(), StreamingSound::kPlaying);
    EXPECT_EQ(stream.getTrack()->GetSourceState(), 0x1012) << "AL_PLAYING";
}

TEST_F(MusicStream, AShortFileStopsAtItsEnd)
{
    open(writers::makeWaveFile(sineTone(440.0, 0.1, 8000, 1, 0.3), {1, 8000, 16, 16}));
    stream.InitializeTrack(0);
    EXPECT_EQ(stream.getTrack()->GetQueuedBuffer(), 1) << "padded to one block";
    stream.Play(1);
    for (int frame = 0; frame < 300 && stream.getState() != StreamingSound::kStopped; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stream.Update();
    }
    EXPECT_EQ(stream.getState(), StreamingSound::kStopped);
    stream.Play(1);
    stream.Update();
    EXPECT_NE(stream.getTrack()->GetSourceState(), 0x1012) << "nothing plays without a set-up";
}

TEST_F(MusicStream, TheHeaderTableIsReadAsWritten)
{
    auto bytes = writers::makeWaveFile(sineTone(440.0, 0.2, 44100, 1, 0.3), {1, 44100, 16, 18});
    std::memset(bytes.data() + 24, 0xFF, 4); // sample rate -1
    MusicHeader header;
    const char* reason = "";
    ASSERT_TRUE(readMusicHeader(bytes.data(), bytes.size(), header, reason)) << reason;
    EXPECT_EQ(header.sampleRate, 44100);
    EXPECT_EQ(header.dataStart, 46);
    EXPECT_EQ(header.channels, 1);
    open(bytes);
    CPcmStream reader(file);
    ASSERT_TRUE(reader.Load(0));
    std::vector<irr::u8> block(100);
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, false), 100);
    EXPECT_EQ(std::memcmp(block.data(), bytes.data() + 46, 100), 0);
    reader.GoTo(bytes.size() - 46 - 10);
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, false), 10);
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, false), 0) << "the end without wrap";
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, true), 100) << "wraps to byte 46";
    EXPECT_EQ(std::memcmp(block.data(), bytes.data() + 46, 100), 0);
}

struct BadHeader
{
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    int width;
};

class RefusedHeaders : public MusicStream, public testing::WithParamInterface<BadHeader>
{
};

// Checked before the one-second block is sized from them.
TEST_P(RefusedHeaders, LeaveNoTrack)
{
    const BadHeader& bad = GetParam();
    auto bytes = writers::makeWaveFile(sineTone(440.0, 0.2, 22050, 2, 0.3), {2, 22050, 16, 16});
    for (int i = 0; i < bad.width; ++i)
        bytes[bad.offset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(bad.value >> (8 * i));
    if (bad.width == 0)
        bytes.resize(40);
    open(bytes);
    testing::internal::CaptureStdout();
    stream.InitializeTrack(0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(stream.hasTrack());
    EXPECT_NE(output.find("Cannot play the music file"), std::string::npos) << output;
    stream.Play(1);
    EXPECT_EQ(stream.getState(), StreamingSound::kStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Music, RefusedHeaders,
    testing::Values(BadHeader{"ThreeChannels", 22, 3, 2}, BadHeader{"NoChannels", 22, 0, 2},
                    BadHeader{"RateTooLow", 24, 7999, 4}, BadHeader{"RateTooHigh", 24, 96001, 4},
                    BadHeader{"HugeByteRate", 28, 0x7FFFFFFF, 4},
                    BadHeader{"ByteRateOfEightBits", 28, 44100, 4},
                    BadHeader{"FormatChunkOf20", 16, 20, 4}, BadHeader{"CutShort", 0, 0, 0}),
    [](const testing::TestParamInfo<BadHeader>& info) { return info.param.name; });

} // namespace
