/*
 * Checks music streaming with wave files built in memory, from the first filled buffers to the
 * stop at the end, and how damaged files are refused or played in part. A test writes its bytes to
 * a temporary folder and hands the open file to the stream; InitializeTrack then reads the header
 * and fills the buffers, and Play starts them. That order matters, and the sound engine has to be
 * up first, which SetUp sees to. The two parameterised suites spoil a good file and look at the
 * printed line and at whether a track exists.
 */
#include "SoundFixtures.h"
#include "WaitUntil.h"

#include "WaveWriter.h"

#include "sound/CPcmStream.h"
#include "sound/CTrackStereo.h"
#include "sound/MusicHeader.h"
#include "sound/SoundEngine.h"
#include "sound/StreamingSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

using soundtest::sineTone;

class MusicStream : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0); }
    // The fixture owns the file handle and closes it here. It is still null when SetUp failed,
    // since TearDown runs in that case too.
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
    // One second of 16-bit stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes, the block size.
    // Five seconds hold five blocks, so four are queued and one is left; the read position counts
    // from the start of the file and so includes the 44 header bytes.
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
    // A tenth of a second at 8000 Hz mono is 1600 bytes against a block of 16000, so a single
    // buffer holds the whole file.
    open(writers::makeWaveFile(sineTone(440.0, 0.1, 8000, 1, 0.3), {1, 8000, 16, 16}));
    stream.InitializeTrack(0);
    EXPECT_EQ(stream.getTrack()->GetQueuedBuffer(), 1) << "padded to one block";
    stream.Play(1);
    EXPECT_TRUE(testsupport::waitUntil(
        [&]
        {
            // The stream notices its end inside Update, so the wait has to keep calling it.
            stream.Update();
            return stream.getState() == StreamingSound::kStopped;
        },
        60000, 10));
    stream.Play(1);
    stream.Update();
    EXPECT_NE(stream.getTrack()->GetSourceState(), 0x1012) << "nothing plays without a set-up";
}

TEST_F(MusicStream, TheHeaderTableIsReadAsWritten)
{
    // A format chunk of 18 bytes moves the samples from byte 44 to 46: 12 + 8 + 18 + 8. The rate
    // field is then set to -1, for which the reader still reports 44100, although 7999 and 96001
    // in the same field are refused further down.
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
    // GoTo counts from the first sample, not from the start of the file, so this leaves ten bytes
    // to read. With wrapping, the next read resumes at the samples and skips the header.
    reader.GoTo(bytes.size() - 46 - 10);
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, false), 10);
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, false), 0) << "the end without wrap";
    EXPECT_EQ(reader.LoadBuffer(block.data(), 100, true), 100) << "wraps to byte 46";
    EXPECT_EQ(std::memcmp(block.data(), bytes.data() + 46, 100), 0);
}

// Overwrites `width` bytes at `offset` with `value`, lowest byte first. A width of 0 changes no
// field and cuts the file to 40 bytes instead, just before the size of the data chunk.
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

// Each row but the last spoils one field of a good 22050 Hz stereo header: channels at 22, rate at
// 24, byte rate at 28, format chunk size at 16. A byte rate of 44100 would fit 8-bit samples;
// 16-bit ones need 22050 * 2 * 2 = 88200.
INSTANTIATE_TEST_SUITE_P(
    Music, RefusedHeaders,
    testing::Values(BadHeader{"ThreeChannels", 22, 3, 2}, BadHeader{"NoChannels", 22, 0, 2},
                    BadHeader{"RateTooLow", 24, 7999, 4}, BadHeader{"RateTooHigh", 24, 96001, 4},
                    BadHeader{"HugeByteRate", 28, 0x7FFFFFFF, 4},
                    BadHeader{"ByteRateOfEightBits", 28, 44100, 4},
                    BadHeader{"FormatChunkOf20", 16, 20, 4}, BadHeader{"CutShort", 0, 0, 0}),
    [](const testing::TestParamInfo<BadHeader>& info) { return info.param.name; });

struct DamagedFile
{
    const char* name;
    writers::WaveLayout layout;
    // Changes the bytes the writer made.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool plays;
    // The one line said, with FILE for the file's path; empty for none.
    const char* line;
};

class DamagedMusicFiles : public MusicStream, public testing::WithParamInterface<DamagedFile>
{
};

// Every line about a damaged file names it; data cut short of what its chunk
// claims plays as far as it goes.
TEST_P(DamagedMusicFiles, AreNamedInOneLine)
{
    const DamagedFile& damaged = GetParam();
    auto bytes =
        writers::makeWaveFile(sineTone(440.0, 1.0, static_cast<int>(damaged.layout.sampleRate),
                                       damaged.layout.channels, 0.3),
                              damaged.layout);
    damaged.damage(bytes);
    open(bytes);
    const std::string path = folder.dir().file("music.mis");
    // Set again with the path, which open() does not pass, because the printed line has to name
    // the file.
    stream.SetInputFile(file, path);
    testing::internal::CaptureStdout();
    stream.InitializeTrack(0);
    const std::string output = testing::internal::GetCapturedStdout();
    std::string line = damaged.line;
    // An empty line stays empty: without the check, find would return npos and replace would
    // throw.
    if (!line.empty())
        line.replace(line.find("FILE"), 4, path).append("\n");
    EXPECT_EQ(output, line);
    EXPECT_EQ(stream.hasTrack(), damaged.plays);
    // What the file holds is what plays: each holds at most one block.
    if (damaged.plays)
    {
        EXPECT_EQ(stream.getReader()->getReadPosition(), static_cast<irr::s32>(bytes.size()));
    }
}

void cutTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    bytes.resize(size);
}

void setWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr writers::WaveLayout kStereo{2, 22050, 16, 16};
constexpr const char* kCutLine = "The music file FILE is cut short: its data chunk claims 88200 "
                                 "bytes and the file holds 44100; playing what is there";

// Both layouts make 88200 bytes of samples, at most one block. A cut inside the header, or right
// behind it at 44 or 46 bytes, leaves nothing to play and no track; a cut at half the samples
// plays the 44100 bytes that remain. The size at byte 40 can also be raised, here to 2 * 88200 + 8
// = 176408.
INSTANTIATE_TEST_SUITE_P(
    Music, DamagedMusicFiles,
    testing::Values(
        DamagedFile{"Whole", kStereo, [](auto&) {}, true, ""},
        DamagedFile{"HeaderCutShort", kStereo, [](auto& b) { cutTo(b, 40); }, false,
                    "Cannot play the music file FILE: the header is cut short"},
        DamagedFile{"ZeroLength", kStereo, [](auto& b) { cutTo(b, 0); }, false,
                    "Cannot play the music file FILE: the header is cut short"},
        DamagedFile{"DataCutToHalf", kStereo, [](auto& b) { cutTo(b, 44 + 88200 / 2); }, true,
                    kCutLine},
        DamagedFile{"ClaimsMoreThanItHolds", kStereo,
                    [](auto& b) { setWord(b, 40, 2 * 88200 + 8); }, true,
                    "The music file FILE is cut short: its data chunk claims 176408 bytes and "
                    "the file holds 88200; playing what is there"},
        // A track of no buffers once counted as playing for ever.
        DamagedFile{"ClaimsSamplesAndHoldsNone", kStereo, [](auto& b) { cutTo(b, 44); }, false,
                    "Cannot play the music file FILE: it holds no samples"},
        DamagedFile{"EighteenByteFormatAndNoSamples",
                    {1, 44100, 16, 18},
                    [](auto& b) { cutTo(b, 46); },
                    false,
                    "Cannot play the music file FILE: it holds no samples"},
        DamagedFile{"EighteenByteFormatCutToHalf",
                    {1, 44100, 16, 18},
                    [](auto& b) { cutTo(b, 46 + 88200 / 2); },
                    true,
                    "The music file FILE is cut short: its data chunk claims 88200 bytes and "
                    "the file holds 44100; playing what is there"}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

} // namespace
