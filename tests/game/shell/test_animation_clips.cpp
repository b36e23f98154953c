// The clip table "animclip.bin" through its load step, read from a
// temporary data folder.
#include "base/MyCLibraryAnimationClips.h"
#include "shell/CharacterLoadSteps.h"

#include "match/CCharacterAnimator.h"
#include "match/Environment.h"
#include "match/VirtualTimeline.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "IrrlichtDevice.h"
#include "LogCapture.h"
#include "OutputFile.h"
#include "PlayerContent.h"
#include "PlayerMotion.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

// Each test has its own device without rendering and its own temporary folder, which is made the
// working directory so that bare file names are found there. The clip library is registered
// globally in Environment, so a test has to leave it empty for the next one.
class ClipTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        // The device's log messages go to Log as events, which is how the tests look for the error
        // texts. Log therefore has to outlive the device, which TearDown drops.
        params.EventReceiver = &Log;
        Device = createDeviceEx(params);
        ASSERT_NE(Device, nullptr);
        Previous = Device->getFileSystem()->getWorkingDirectory();
        ASSERT_TRUE(Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str()));
    }
    void TearDown() override
    {
        Environment::setPlayerAnimClipLibrary(nullptr);
        // The working directory is put back while the device still exists and before the temporary
        // folder is removed along with the fixture.
        Device->getFileSystem()->changeWorkingDirectoryTo(Previous.c_str());
        Device->drop();
    }
    // Records of (start, end, key) frames: clip i spans 3i to 3i + 2.
    static std::vector<u8> records(std::size_t bytes)
    {
        // 200 records of 6 bytes make 1200 bytes, more than any size asked for, so the resize
        // below always shortens. It may cut through the middle of a record, which some tests want.
        std::vector<writers::player::ClipLine> lines;
        for (int i = 0; i < 200; ++i)
            lines.push_back({"", 3 * i, 3 * i + 2, 3 * i + 1, "", {}});
        std::vector<u8> all = writers::player::encodeAnimClips(lines);
        all.resize(bytes);
        return all;
    }
    // Overwrites the file on each call and returns the load step's own verdict. The write is
    // checked with EXPECT because ASSERT can't be used in a function that returns a value.
    bool load(const std::vector<u8>& bytes)
    {
        std::string error;
        EXPECT_TRUE(writers::writeOutputFile(Dir.file("animclip.bin"), bytes, error)) << error;
        return loadAnimationClipsFrom(Device->getFileSystem());
    }

    LogCapture Log;
    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    std::string Previous;
};

TEST_F(ClipTable, WholeRecordsNamedFromTheTable)
{
    // 750 bytes are exactly 125 records. 751 leaves a stray byte and 800 holds 133 whole records,
    // yet 125 clips are kept, one for each name in the table.
    for (std::size_t size : {750u, 751u, 800u})
    {
        ASSERT_TRUE(load(records(size))) << size;
        const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
        ASSERT_NE(library, nullptr);
        ASSERT_EQ(library->getClipCount(), 125) << size;
        EXPECT_EQ(library->getClip(0).name, "PREPARE_FOR_SERVING_FOREHAND");
        EXPECT_EQ(library->getClip(124).name, "EXP_WIN_APP");
        // Frame 3 is 100 ms, frame 4 133 ms, frame 5 166 ms.
        EXPECT_EQ(library->getClip(1).start, 100);
        EXPECT_EQ(library->getClip(1).key, 133);
        EXPECT_EQ(library->getClip(1).end, 166);
        EXPECT_EQ(library->findClip("SERVE"), 3);
    }
    // The reader keeps the whole records of a short table; the game refuses
    // it, since the players name every clip of the table.
    MyCLibraryAnimationClips shortTable;
    // 17 bytes are two whole records and 5 bytes of a third, which is left out.
    ASSERT_TRUE(shortTable.read(records(12 + 5).data(), 12 + 5));
    EXPECT_EQ(shortTable.getClipCount(), 2);
    // The loop above left a full library registered. Without this reset the null checks below
    // couldn't show that a refused file registers nothing.
    Environment::setPlayerAnimClipLibrary(nullptr);
    // The largest sizes are one record short: 744 bytes are 124 records, and 749 add 5 bytes of
    // the next.
    for (std::size_t size : {0u, 6u, 12u + 5u, 744u, 749u})
    {
        Log.clear();
        EXPECT_FALSE(load(records(size))) << size;
        EXPECT_TRUE(Log.contains("animclip.bin", ELL_ERROR)) << size;
        EXPECT_EQ(Environment::getPlayerAnimClipLibrary(), nullptr) << size;
    }
}

TEST_F(ClipTable, FramesToMilliseconds)
{
    // One record of three 16-bit numbers, low byte first, in the order start, end, key: 0, 30 and
    // 15. At 30 frames a second they become 0, 1000 and 500 ms.
    const std::vector<u8> bytes = {0, 0, 30, 0, 15, 0};
    MyCLibraryAnimationClips library;
    ASSERT_TRUE(library.read(bytes.data(), bytes.size()));
    const MyCLibraryAnimationClips::Clip& clip = library.getClip(0);
    EXPECT_EQ(clip.start, 0);
    EXPECT_EQ(clip.end, 1000);
    EXPECT_EQ(clip.key, 500);
    // The largest frame a record can hold: 65535 x 1000 / 30 = 2184500, with nothing lost to
    // rounding.
    EXPECT_EQ(MyCLibraryAnimationClips::frameTime(65535), 2184500);
}

TEST_F(ClipTable, MissingFileAndBadSpansAreRefused)
{
    // The temporary folder is still empty here, so this is the case of the missing file.
    EXPECT_FALSE(loadAnimationClipsFrom(Device->getFileSystem()));
    EXPECT_TRUE(Log.contains("animclip.bin"));
    EXPECT_EQ(Environment::getPlayerAnimClipLibrary(), nullptr);

    struct Case
    {
        u16 start, end, key;
    };
    // The four cases are an empty span, a reversed one, a key after the end and a key before the
    // start.
    for (const Case& c : {Case{10, 10, 10}, Case{20, 10, 15}, Case{10, 20, 21}, Case{10, 20, 9}})
    {
        std::vector<u8> bytes = records(12);
        const u16 fields[3] = {c.start, c.end, c.key};
        for (int f = 0; f < 3; ++f)
        {
            // Replaces record 1, bytes 6 to 11, low byte first. Record 0 stays valid, so the error
            // has to name the second clip of the table.
            bytes[6 + 2 * f] = static_cast<u8>(fields[f]);
            bytes[7 + 2 * f] = static_cast<u8>(fields[f] >> 8);
        }
        EXPECT_FALSE(load(bytes)) << c.start << " " << c.end << " " << c.key;
        EXPECT_TRUE(Log.contains("PREPARE_FOR_SERVING_BACKHAND", ELL_ERROR));
        EXPECT_EQ(Environment::getPlayerAnimClipLibrary(), nullptr);
    }
}

// The bundle's own clip table and players: every record is accepted, the
// stroke clips build, and model 0's timeline drives a female model's
// skeleton.
TEST_F(ClipTable, BundlePlayersAnimateOnTheirClipTable)
{
    namespace player = writers::player;
    player::PlayerSources sources;
    std::string error;
    ASSERT_TRUE(player::readPlayerSources(TENNIS_SOURCE_DIR "/data/match", sources, error))
        << error;
    ASSERT_TRUE(load(player::encodeAnimClips(sources.clips)));
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    ASSERT_EQ(library->getClipCount(), ANIM_CLIP_COUNT);
    VClipData strokes;
    strokes.buildAll(*library);
    const MyCLibraryAnimationClips::Clip& ready = library->getClip(12);
    const MyCLibraryAnimationClips::Clip& hit = library->getClip(13);
    // The stroke's timeline plays clip 12 and then clip 13, so its length is the sum of the two
    // spans.
    EXPECT_FLOAT_EQ(VirtualTimeline::getLength(strokes.forehandMiddle),
                    static_cast<float>(ready.end - ready.start + hit.end - hit.start));

    std::vector<u8> model0, model7;
    ASSERT_TRUE(player::playerFile(sources, 0, model0, error)) << error;
    ASSERT_TRUE(player::playerFile(sources, 7, model7, error)) << error;
    ASSERT_TRUE(writers::writeOutputFile(Dir.file("m0.bdae"), model0, error)) << error;
    ASSERT_TRUE(writers::writeOutputFile(Dir.file("m7.bdae"), model7, error)) << error;
    CCharacterAnimator* animator = loadCharacterAnimationFrom("m0.bdae");
    ASSERT_NE(animator, nullptr);
    collada::CRootSceneNode* scene = collada::CColladaDatabase::constructScene("m7.bdae", false);
    ASSERT_NE(scene, nullptr);
    scene->addAnimator(animator);
    const s32 targets = animator->getBlender()->getTargetCount();
    ASSERT_GT(targets, 20);
    // A null target would be a track of model 0 that has found nothing to drive in model 7's
    // skeleton.
    for (s32 i = 0; i < targets; ++i)
        EXPECT_NE(animator->getBlender()->getTarget(static_cast<u32>(i)), nullptr) << i;

    // Halfway between the serve's key moment and the still pose, Bip01
    // lies between the two.
    scene::ISceneNode* hips = scene->getSceneNodeFromName("Bip01");
    ASSERT_NE(hips, nullptr);
    const s32 serveKey = library->getClip(3).key, still = library->getClip(4).start;
    // The two poses are first sampled one at a time on timeline 0, to have the ends of the blend
    // to compare with.
    animator->jumpTo(0, serveKey);
    animator->animateNode(scene, 0);
    const core::vector3df atServe = hips->getPosition();
    animator->jumpTo(0, still);
    animator->animateNode(scene, 0);
    const core::vector3df atStill = hips->getPosition();
    // Timeline 0 still holds the still pose, and timeline 1 now takes the serve. Equal weights of
    // 1 and 1 have to give the mean, not the sum.
    animator->jumpTo(1, serveKey);
    animator->setWeight(0, 1.0f);
    animator->setWeight(1, 1.0f);
    animator->animateNode(scene, 0);
    // If the two poses were the same, the halfway check below would pass without any blending.
    EXPECT_GT(atServe.getDistanceFrom(atStill), 0.01f);
    EXPECT_LT(hips->getPosition().getDistanceFrom((atServe + atStill) / 2), 1e-4f);
    // The scene took its own reference in addAnimator, so the test gives up the one it got from
    // loading.
    animator->drop();
    scene->drop();
}

} // namespace
