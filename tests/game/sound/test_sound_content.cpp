// The game's sounds as the bundle lays them out: every name is found, every
// effect loads, every music header passes its checks, and the generator
// gives the same bytes again.
#include "SoundFixtures.h"

#include "sound/MusicHeader.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"
#include "sound/WaveParser.h"

#include "IFileSystem.h"
#include "IReadFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

// These tests fetch each sound in one of two ways. Ids up to kLastMusic are loose files beside the
// program, read straight from disk, and later ids are entries of scripted_data.pak, read through
// the file system that the fixture opens for each test. Both helpers return the whole content as
// bytes and an empty vector when nothing can be opened, so a missing sound shows up in a caller's
// check and not as an error here. SOUNDS_FILE_LIST, indexed by id, supplies the names for both.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> readEntry(irr::io::IFileSystem& files, const char* name)
{
    irr::io::IReadFile* file = files.createAndOpenFile(name);
    if (file == nullptr)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->getSize()));
    file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    // createAndOpenFile hands its caller a reference, which has to be dropped once the bytes are
    // copied out.
    file->drop();
    return bytes;
}

class SoundContent : public testing::Test
{
protected:
    void SetUp() override
    {
        files = irr::io::createFileSystem();
        const std::string archive = (testsupport::binDir() / "scripted_data.pak").string();
        // The two flags ignore case and folder paths, so an entry is found by its bare file name.
        // TearDown still runs when this assertion fails, and files is already set by then.
        ASSERT_TRUE(files->addZipFileArchive(archive.c_str(), true, true)) << archive;
    }
    void TearDown() override { files->drop(); }

    irr::io::IFileSystem* files = nullptr;
};

TEST_F(SoundContent, EveryEffectIsInAnArchiveAndLoads)
{
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    for (irr::s32 id = kFirstEffect; id < kSoundCount; ++id)
    {
        const std::vector<std::uint8_t> bytes = readEntry(*files, SOUNDS_FILE_LIST[id]);
        ASSERT_FALSE(bytes.empty()) << SOUNDS_FILE_LIST[id];
        sound::WaveContents wave;
        const char* reason = "";
        ASSERT_TRUE(sound::parseWave(bytes.data(), bytes.size(), wave, reason)) << reason;
        EXPECT_EQ(wave.format.channelsPerFrame, 1u) << SOUNDS_FILE_LIST[id];
        EXPECT_EQ(wave.format.bitsPerChannel, 16u) << SOUNDS_FILE_LIST[id];
        // In mono 16-bit sound, 1000 bytes are 500 samples, so an effect with a header but next to
        // no sound fails here.
        EXPECT_GT(wave.dataBytes, 1000u) << SOUNDS_FILE_LIST[id];
        // Output is captured around the load alone, so a complaint printed by the engine fails the
        // test even when the call returns 0.
        testing::internal::CaptureStdout();
        irr::u32 effect = 0;
        EXPECT_EQ(
            SoundEngine_LoadEffect(bytes.data(), static_cast<irr::u32>(bytes.size()), &effect), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << SOUNDS_FILE_LIST[id];
        SoundEngine_UnloadEffect(effect);
    }
    SoundEngine_Teardown();
}

TEST_F(SoundContent, MusicLiesBesideTheProgramAndPassesTheHeaderChecks)
{
    for (irr::s32 id = 0; id <= kLastMusic; ++id)
    {
        const std::vector<std::uint8_t> bytes =
            readFile((testsupport::binDir() / SOUNDS_FILE_LIST[id]).string());
        MusicHeader header;
        const char* reason = "";
        ASSERT_TRUE(readMusicHeader(bytes.data(), bytes.size(), header, reason))
            << SOUNDS_FILE_LIST[id] << ": " << reason;
        EXPECT_EQ(header.channels, 2);
        EXPECT_EQ(header.sampleRate, 44100);
        // Whole seconds: the stream's one-second blocks then need no padding.
        EXPECT_EQ((bytes.size() - 44) % 176400, 0u) << SOUNDS_FILE_LIST[id];
    }
}

TEST_F(SoundContent, SoxReadsTheFormats)
{
    if (!testsupport::haveProgram("soxi"))
        GTEST_SKIP() << "sox is not installed";
    testsupport::TempDir dir;
    const struct
    {
        irr::s32 id;
        // Sample rate, channels and bits per sample, in the order of the soxi calls below.
        const char* expected;
    } samples[] = {{5, "22050 1 16"}, {30, "22050 1 16"}, {71, "22050 1 16"}, {2, "44100 2 16"}};
    for (const auto& sample : samples)
    {
        std::vector<std::uint8_t> bytes =
            sample.id <= kLastMusic
                ? readFile((testsupport::binDir() / SOUNDS_FILE_LIST[sample.id]).string())
                : readEntry(*files, SOUNDS_FILE_LIST[sample.id]);
        const std::string path = dir.file("sample.wav");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // soxi opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        const std::string out = dir.file("soxi.txt");
        // Each soxi call prints one line and tr turns the line ends into spaces, which is why the
        // expected text gets a trailing space. The pipeline's exit status is that of tr, so a
        // failing soxi is noticed by the text comparison.
        ASSERT_EQ(testsupport::runCommand("(soxi -r " + path + "; soxi -c " + path + "; soxi -b " +
                                          path + ") | tr '\\n' ' ' > " + out),
                  0);
        const std::vector<std::uint8_t> text = readFile(out);
        EXPECT_EQ(std::string(text.begin(), text.end()), std::string(sample.expected) + " ")
            << SOUNDS_FILE_LIST[sample.id];
    }
}

TEST_F(SoundContent, TheGeneratorGivesTheSameBytesAgain)
{
    testsupport::TempDir dir;
    const std::string tool = (testsupport::binDir() / "tennis-data").string();
    ASSERT_EQ(testsupport::runCommand(tool + " sounds " +
                                      (testsupport::sourceDir() / "data").string() + " " +
                                      dir.path().string()),
              0);
    for (irr::s32 id = 0; id < kSoundCount; ++id)
    {
        const std::vector<std::uint8_t> again = readFile(dir.file(SOUNDS_FILE_LIST[id]));
        const std::vector<std::uint8_t> built =
            id <= kLastMusic ? readFile((testsupport::binDir() / SOUNDS_FILE_LIST[id]).string())
                             : readEntry(*files, SOUNDS_FILE_LIST[id]);
        // Two unreadable files would both be empty and compare equal, so emptiness is ruled out
        // first.
        ASSERT_FALSE(again.empty()) << SOUNDS_FILE_LIST[id];
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both
        // vectors.
        EXPECT_TRUE(again == built) << SOUNDS_FILE_LIST[id];
    }
}

} // namespace
