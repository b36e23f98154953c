// The bundle's player scenes, built from data/match with the bundle's own
// generator and loaded through the engine as the match loads them.
#include "../../../engine/src/bdae/CColladaSkinnedMesh.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "CAnimationTrack.h"
#include "CSceneNodeAnimator.h"
#include "CTimelineController.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "PlayerContent.h"
#include "ShadowFrames.h"
#include "ZipWriter.h"
#include "platform/Screenshot.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

using namespace irr;
namespace player = writers::player;

namespace
{

// The clip and model sources are read on the first call and shared by all later ones, so a read
// error is reported in whichever test asks first.
const player::PlayerSources& sources()
{
    static const player::PlayerSources loaded = []
    {
        player::PlayerSources s;
        std::string error;
        EXPECT_TRUE(player::readPlayerSources(TENNIS_SOURCE_DIR "/data/match", s, error)) << error;
        return s;
    }();
    return loaded;
}

// Generated files are cached by model number for the whole run. The returned reference stays good
// when other models are added later, because a std::map does not move its elements.
const std::vector<std::uint8_t>& fileOf(int model)
{
    static std::map<int, std::vector<std::uint8_t>> files;
    auto found = files.find(model);
    if (found == files.end())
    {
        std::string error;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(player::playerFile(sources(), model, bytes, error)) << error;
        found = files.emplace(model, std::move(bytes)).first;
    }
    return found->second;
}

// Looks a clip up by its exact name. An unknown name fails the test but still gives the first
// clip, since a reference has to be returned; this needs a clip list that is not empty.
const player::ClipLine& clipNamed(const std::string& name)
{
    for (const player::ClipLine& clip : sources().clips)
        if (clip.name == name)
            return clip;
    ADD_FAILURE() << "no clip " << name;
    return sources().clips.front();
}

// Constructs player scenes from generated files and holds a reference to each root until the
// teardown, so tests use the roots without dropping them.
class PlayerScenes : public bdaetest::DeviceTest
{
protected:
    void TearDown() override
    {
        // The roots are dropped while the device they were constructed under still exists.
        for (collada::CRootSceneNode* root : Roots)
            root->drop();
        Roots.clear();
        DeviceTest::TearDown();
    }

    // Writes the model's file for the test and loads it by name. A null result is passed on and
    // not stored, so callers check it. Tests that pose the scene pass true for animated, because
    // pose() needs an animator on the root.
    collada::CRootSceneNode* construct(int model, bool animated = false)
    {
        const std::string name = writeBytes(fileOf(model), player::PlayerFileNames[model]);
        collada::CRootSceneNode* root =
            collada::CColladaDatabase::constructScene(name.c_str(), animated);
        if (root)
            Roots.push_back(root);
        return root;
    }

    // Gives the first animator of the wanted class, or null. draw() uses the null to tell a scene
    // that cannot be posed.
    static collada::CSceneNodeAnimator* animatorOf(collada::CRootSceneNode* root)
    {
        for (scene::ISceneNodeAnimator* animator : root->getAnimators())
            if (auto* found = dynamic_cast<collada::CSceneNodeAnimator*>(animator))
                return found;
        return nullptr;
    }

    // Poses the scene at a time of the timeline (milliseconds).
    static void pose(collada::CRootSceneNode* root, s32 time)
    {
        // A failed assertion here leaves pose() but not the calling test, which goes on with the
        // scene as it stands.
        collada::CSceneNodeAnimator* animator = animatorOf(root);
        ASSERT_NE(animator, nullptr);
        // Both OnAnimate() calls pass clock time 0, so no time runs between them that could carry
        // the timeline away from the jump. The second call brings the nodes to the time set by
        // jumpTo().
        root->OnAnimate(0);
        animator->getTimelineCtrl()->jumpTo(time);
        root->OnAnimate(0);
    }

    std::vector<collada::CRootSceneNode*> Roots;
};

TEST_F(PlayerScenes, EveryModelConstructsWithTheSharedSkeletonAndARacket)
{
    // Model 0 is the reference for the joints of the others. It is reused in the loop instead of
    // being constructed a second time.
    collada::CRootSceneNode* first = construct(0);
    ASSERT_NE(first, nullptr);
    for (int model = 0; model < player::PlayerModelCount; ++model)
    {
        SCOPED_TRACE(player::PlayerFileNames[model]);
        collada::CRootSceneNode* root = model == 0 ? first : construct(model);
        ASSERT_NE(root, nullptr);
        for (const char* name : {"Bip01", "racket_center", "racket_top", "racket_bottom"})
            EXPECT_NE(root->getSceneNodeFromName(name), nullptr) << name;
        for (const char* joint : player::JointNames)
        {
            const scene::ISceneNode* mine = root->getSceneNodeFromName(joint);
            const scene::ISceneNode* theirs = first->getSceneNodeFromName(joint);
            ASSERT_NE(mine, nullptr) << joint;
            // Having a joint of the right name is not enough: its UID and scope ID must also equal
            // those of model 0, so the joints are identified alike in every model.
            EXPECT_STREQ(mine->getUID(), theirs->getUID());
            EXPECT_STREQ(mine->getScopeID(), theirs->getScopeID());
        }
        // The exact count is asserted first because the next step dereferences begin(), which
        // needs an element.
        ASSERT_EQ(collada::listsOf(root)->SkinnedMeshes.getSize(), 1u);
        const auto* mesh = static_cast<scene::CColladaSkinnedMesh*>(
            *collada::listsOf(root)->SkinnedMeshes.begin());
        EXPECT_GT(mesh->getSkinnedVertexCount(), 500u);
        EXPECT_LE(mesh->getSkinnedVertexCount(), player::MaxSkinnedVertices);
        // At 24 bytes a vertex, 64 KiB hold 65536 / 24 = 2730 whole vertices, so this bound
        // applies besides MaxSkinnedVertices.
        EXPECT_LE(mesh->getSkinnedVertexCount() * 24u, 64u * 1024u);
        EXPECT_TRUE(mesh->hasSkinnedNormals());
    }
}

TEST_F(PlayerScenes, TheTimelineSpansEveryTrackWithoutClipRecords)
{
    const std::string name = writeBytes(fileOf(0), "player_m2.bdae");
    collada::CColladaDatabase database(name.c_str());
    ASSERT_NE(database.getResFile(), nullptr);
    // The clip library's count (the clip table is the game's own file).
    EXPECT_EQ(database.getRoot().int32(0x1c), 0);
    const u32 tracks = database.getRoot().count<collada::SAnimation>();
    // A rotation per joint and Bip01's position.
    EXPECT_EQ(tracks, static_cast<u32>(player::JointCount + 1));
    // The end of the last clip in the list stands for the end of the timeline, so the clip list
    // has to stay in timeline order.
    const s32 last = player::frameTime(sources().clips.back().end);
    for (u32 i = 0; i < tracks; ++i)
    {
        collada::CAnimationTrack* track =
            database.constructAnimation(database.getAnimation(s32(i)));
        ASSERT_NE(track, nullptr);
        const collada::SAnimationKeys& keys = track->getKeys();
        // With at least two keys, the first and the last are different keys and the track really
        // spans the timeline.
        ASSERT_GT(keys.Count, 1) << i;
        EXPECT_EQ(keys.time(0), 0) << i;
        EXPECT_EQ(keys.time(keys.last()), last) << i;
        track->drop();
    }
    // Every clip starts and ends on a key, so its span plays its own motion.
    collada::CAnimationTrack* track = database.constructAnimation(database.getAnimation(0));
    ASSERT_NE(track, nullptr);
    // The key times of track 0 stand for the other tracks in the clip check below; the loop above
    // compares just the ends of each track.
    std::set<s32> times;
    for (s32 k = 0; k < track->getKeys().Count; ++k)
        times.insert(track->getKeys().time(k));
    track->drop();
    for (const player::ClipLine& clip : sources().clips)
    {
        // The times are looked up as exact integers. A key one millisecond away from frameTime()
        // would fail, so clips and keys must be converted with the same rounding.
        EXPECT_TRUE(times.count(player::frameTime(clip.start))) << clip.name;
        EXPECT_TRUE(times.count(player::frameTime(clip.key))) << clip.name;
        EXPECT_TRUE(times.count(player::frameTime(clip.end))) << clip.name;
    }
}

// The strike offsets of the strokes (player's frame, x right, y forward)
// that the stroke behaviours expect the racket at when the ball is struck.
struct Strike
{
    const char* clip;
    float x, y;
};
constexpr Strike Strikes[] = {
    {"SMASH", -0.502f, -0.2f},
    {"SMASH_HIGH", -0.543f, -0.2f},
    {"HITTING_FOR_FOREHAND_LOW", 1.085f, 0},
    {"HITTING_FOR_FOREHAND_MIDDLE", 1.085f, 0},
    {"HITTING_FOR_FOREHAND_HIGH", 1.085f, 0},
    {"SLICE_FOR_FOREHAND_MIDDLE", 0.97f, 0},
    {"HITTING_FOR_BACKHAND_LOW", -1.281f, 0},
    {"HITTING_FOR_BACKHAND_MIDDLE", -1.281f, 0},
    {"HITTING_FOR_BACKHAND_HIGH", -1.281f, 0},
    {"SLICE_FOR_BACKHAND_HIGH", -0.838f, 0},
    {"FOREHAND_STROKE_CLOSE", 0.01f, 0},
    {"BACKHAND_STROKE_CLOSE", 0, 0},
    {"SMASH_VOLLEY", 0.431f, 0},
    {"FOREHAND_VOLLEY", 0.649f, 0},
    {"BACKHAND_VOLLEY", -0.8f, 0},
    {"FOREHAND_VOLLEY_HIGH", 0.277f, 0},
    {"BACKHAND_VOLLEY_HIGH", -0.572f, 0},
    {"FOREHAND_STEP_VOLLEY", 1.831f, 0},
    {"BACKHAND_STEP_VOLLEY_HIGH", -1.667f, 0},
    {"VOLLEY_MIDCOURT_FORHAND", 1.095f, 0},
    {"VOLLEY_MIDCOURT_BACKHAND", -1.1f, 0},
    {"QUICK_FOREHAND_MIDDLE", 1.457f, 0},
    {"QUICK_BACKHAND_LOW", -1.566f, 0},
    {"QUICK2_FOREHAND_HIGH", 1.823f, 0},
    {"QUICK2_BACKHAND_MIDDLE", -1.765f, 0},
    {"FOREHAND_RETURN_IN_DIFFICULTY", 2.092f, -0.3f},
    {"BACKHAND_RETURN_IN_DIFFICULTY", -2.205f, -0.3f},
    {"FOREHAND_DIVING", 2.82f, 0},
    {"BACKHAND_DIVING", -3.062f, 0},
    {"HIT_BETWEEN_LEGS", 0, 0},
    {"FRONT_RETURN_IN_DIFFICULTY", 0.135f, 2.0f},
    {"BACK_RETURN_IN_DIFFICULTY_L", -0.926f, -2.0f},
    {"BACK_RETURN_IN_DIFFICULTY_R", 1.215f, -2.0f},
};

// One animated scene serves all strokes. Each pose jumps straight to its time, so the order of the
// table does not matter.
TEST_F(PlayerScenes, TheRacketMeetsTheBallAtEachStrokesKeyFrame)
{
    collada::CRootSceneNode* root = construct(0, true);
    ASSERT_NE(root, nullptr);
    scene::ISceneNode* racket = root->getSceneNodeFromName("racket_center");
    ASSERT_NE(racket, nullptr);
    for (const Strike& strike : Strikes)
    {
        SCOPED_TRACE(strike.clip);
        const player::ClipLine& clip = clipNamed(strike.clip);
        pose(root, player::frameTime(clip.key));
        // X and Y are compared with the strike offsets as they are, so the scene must stay where
        // it was constructed. Z is the height.
        const core::vector3df at = racket->getAbsolutePosition();
        // The limit is on the distance in the ground plane, not on each axis. For SMASH at
        // (-0.502, -0.2), a racket at (-0.3, -0.2) is 0.202 away and passes, while one at (-0.2,
        // -0.2) is 0.302 away and fails.
        EXPECT_LT(std::hypot(at.X - strike.x, at.Y - strike.y), 0.3f)
            << at.X << ", " << at.Y << ", " << at.Z;
        // The height of the clip's band, from its stroke description.
        const std::size_t z = clip.family == "smash" ? 2 : clip.family == "serve" ? 2 : 3;
        // The height is argument 2 for smashes and serves and argument 3 for the other families. A
        // missing argument makes at() throw and text that is no number makes stof() throw, so a
        // changed description fails the test instead of being read wrongly.
        EXPECT_NEAR(at.Z, std::stof(clip.args.at(z)), 0.3f);
    }
    // The serve meets the ball high above the head.
    pose(root, player::frameTime(clipNamed("SERVE").key));
    EXPECT_GT(racket->getAbsolutePosition().Z, 2.7f);
}

TEST_F(PlayerScenes, TheShadowTableCoversTheTimelineWithCellsOfTheAtlases)
{
    // The entries are examined in memory, before any archive is written.
    std::vector<writers::ZipEntry> entries;
    std::string error;
    ASSERT_TRUE(player::generatePlayerEntries(TENNIS_SOURCE_DIR "/data", entries, error)) << error;
    const writers::ZipEntry* table = nullptr;
    const writers::ZipEntry* clips = nullptr;
    for (const writers::ZipEntry& entry : entries)
    {
        // The pointers lead into the vector, so entries must not grow or shrink while they are in
        // use.
        if (entry.name == "ShadowIFL.bin")
            table = &entry;
        if (entry.name == "animclip.bin")
            clips = &entry;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_NE(clips, nullptr);
    // A record is three 16-bit values, so 125 records take 750 bytes.
    ASSERT_EQ(clips->data.size(), 125u * 6u);
    // The end frame belongs to its clip, hence the + 1: a timeline ending at frame 99 has 100
    // frames.
    const int frames = sources().clips.back().end + 1;
    ASSERT_EQ(table->data.size(), 2u * frames);
    std::set<int> used;
    for (int f = 0; f < frames; ++f)
    {
        // The low byte comes first, and the shift binds tighter than the |. Bytes 0x05 and 0x14
        // give 0x1405 = 5125, which splits into atlas 5 and cell 5.
        const int entry = table->data[2 * f] | table->data[2 * f + 1] << 8;
        const int atlas = entry >> 10, cell = entry & 1023;
        ASSERT_LT(atlas, 6) << f;
        // Atlases 0 to 4 have 32 x 32 = 1024 cells, just what the low ten bits can number. Atlas 5
        // has 16 x 16 = 256.
        const int grid = atlas == 5 ? 16 : 32;
        ASSERT_LT(cell, grid * grid) << f;
        // No two frames may share a cell, so the atlases can serve at most 5 * 1024 + 256 = 5376
        // frames. A longer timeline cannot pass this test.
        EXPECT_TRUE(used.insert(entry).second) << "frame " << f << " shares its cell";
    }
    // Each record's span lies on the timeline with its key frame inside it.
    for (int i = 0; i < 125; ++i)
    {
        // Value 0 is the start, 1 the end and 2 the key frame. For record 2 the key frame is in
        // bytes 16 and 17.
        const auto field = [&](int k)
        { return clips->data[6 * i + 2 * k] | clips->data[6 * i + 2 * k + 1] << 8; };
        EXPECT_LT(field(0), field(1)) << i;
        EXPECT_GE(field(2), field(0)) << i;
        EXPECT_LE(field(2), field(1)) << i;
        EXPECT_LT(field(1), frames) << i;
    }
}

TEST_F(PlayerScenes, TheArchivesAreTheSameEveryTimeAndTheGameFindsEveryName)
{
    std::vector<writers::ZipEntry> actors, again, textures;
    std::string error;
    const std::string data = TENNIS_SOURCE_DIR "/data";
    ASSERT_TRUE(player::generatePlayerEntries(data, actors, error)) << error;
    ASSERT_TRUE(player::generateShadowEntries(data, textures, error)) << error;
    ASSERT_TRUE(player::generatePlayerEntries(data, again, error)) << error;
    // Asserted before the loop, which indexes both lists with the same i.
    ASSERT_EQ(again.size(), actors.size());
    for (std::size_t i = 0; i < actors.size(); ++i)
    {
        EXPECT_EQ(again[i].name, actors[i].name);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
        EXPECT_TRUE(again[i].data == actors[i].data) << actors[i].name;
    }
    bool written = false;
    ASSERT_TRUE(writers::writeZipFile(actors, absolute("Actor.pak"), written, error)) << error;
    ASSERT_TRUE(writers::writeZipFile(textures, absolute("texture.pak"), written, error)) << error;
    io::IFileSystem* files = Device->getFileSystem();
    // The archives were written through absolute() and are opened here by bare name, so both must
    // lead to the same folder.
    ASSERT_TRUE(files->addZipFileArchive("Actor.pak"));
    ASSERT_TRUE(files->addZipFileArchive("texture.pak"));
    std::vector<std::string> names(player::PlayerFileNames.begin(), player::PlayerFileNames.end());
    names.insert(names.end(), {"animclip.bin", "ShadowIFL.bin"});
    // These are the six atlases, 0 to 5, that the shadow table's entries may name.
    for (int a = 0; a < 6; ++a)
        names.push_back("Shadow" + std::to_string(a) + ".png");
    for (const std::string& name : names)
    {
        io::IReadFile* file = files->createAndOpenFile(name.c_str());
        ASSERT_NE(file, nullptr) << name;
        EXPECT_GT(file->getSize(), 0) << name;
        // createAndOpenFile() hands over a reference, which has to be dropped for each file.
        file->drop();
    }
    // A player scene constructs straight from the archive.
    collada::CRootSceneNode* root =
        collada::CColladaDatabase::constructScene("player_f1.bdae", false);
    ASSERT_NE(root, nullptr);
    // This root did not come from construct(), so it is added by hand for TearDown() to drop.
    Roots.push_back(root);
    EXPECT_NE(root->getSceneNodeFromName("racket_center"), nullptr);
}

// Model 0 drawn through the engine's OpenGL ES driver at chosen times.
class PlayerRender : public PlayerScenes
{
protected:
    // Replaces the inherited set-up rather than adding to it: these tests need a device with a GL
    // context.
    void SetUp() override { startGLDevice(); }

    // Draws the player at the time from the front-right, a little above,
    // and gives the picture (RGBA, 320 x 480 as read back).
    std::vector<u8> draw(collada::CRootSceneNode* root, s32 time, const std::string& saveAs)
    {
        scene::ISceneManager* manager = Device->getSceneManager();
        // A null Camera marks the first draw, which attaches the root and sets up the view. Later
        // calls keep the camera and attach nothing, so a caller that changes to another root must
        // add it to the scene itself.
        if (!Camera)
        {
            manager->getRootSceneNode()->addChild(collada::sceneNodeOf(root));
            Camera = manager->addCameraSceneNode(nullptr, core::vector3df(1.7f, 2.7f, 1.4f),
                                                 core::vector3df(0, 0, 1.0f));
            Camera->setUpVector(core::vector3df(0, 0, 1));
            Camera->setAspectRatio(320.0f / 480.0f);
        }
        // A scene constructed without animation is drawn in its rest state, and the time is
        // ignored.
        if (animatorOf(root))
            pose(root, time);
        else
            root->OnAnimate(0);
        // The match draws its players unlit: their colours carry the shading.
        collada::sceneNodeOf(root)->setMaterialFlag(video::EMF_LIGHTING, false);
        // The flag is set on every node at each draw, because a model attached since the last draw
        // brings nodes that do not have it yet.
        core::array<scene::ISceneNode*> all;
        manager->getSceneNodesFromType(scene::ESNT_ANY, all);
        for (u32 i = 0; i < all.size(); ++i)
            all[i]->setMaterialFlag(video::EMF_LIGHTING, false);
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 40, 90, 60));
        manager->drawAll();
        driver->endScene();
        std::vector<u8> pixels(320 * 480 * 4);
        // A row is 320 * 4 = 1280 bytes, a multiple of GL's default row alignment of 4, so the
        // rows follow each other without padding.
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (const char* folder = std::getenv("TENNIS_RENDER_OUT"))
        {
            // GL gives the bottom row first and a PNG starts at the top, so row 0 is copied from
            // row 479. The returned pixels keep GL's order.
            std::vector<u8> rows(pixels.size());
            for (int y = 0; y < 480; ++y)
                std::memcpy(&rows[std::size_t(y) * 320 * 4],
                            &pixels[std::size_t(479 - y) * 320 * 4], 320 * 4);
            platform::writePng(std::string(folder) + "/" + saveAs, rows, 320, 480);
        }
        return pixels;
    }

    // The scene manager owns the camera, so the test does not drop it.
    scene::ICameraSceneNode* Camera = nullptr;
};

// Pixels of the racket's red frame (model 0's racket colour, shaded).
std::size_t racketPixels(const std::vector<u8>& rgba)
{
    // A shaded red such as (150, 40, 40) counts. The background (40, 90, 60) fails on all three
    // channels.
    std::size_t count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] > 110 && rgba[i + 1] < 60 && rgba[i + 2] < 60)
            ++count;
    return count;
}

// Measures the serve and standby pictures. The other draws exercise the driver, and their pixels
// are used just for the saved files.
TEST_F(PlayerRender, ServeAndStandbyDrawTheBodyAndRacketInDifferentPlaces)
{
    collada::CRootSceneNode* root = construct(0, true);
    ASSERT_NE(root, nullptr);
    const std::vector<u8> serve =
        draw(root, player::frameTime(clipNamed("SERVE").key), "player_serve.png");
    const std::vector<u8> standby =
        draw(root, player::frameTime(clipNamed("STANDBY").key), "player_standby.png");
    draw(root, player::frameTime(clipNamed("HITTING_FOR_FOREHAND_MIDDLE").key),
         "player_forehand.png");
    draw(root, player::frameTime(clipNamed("HITTING_FOR_BACKHAND_MIDDLE").key),
         "player_backhand.png");
    draw(root, player::frameTime(clipNamed("RUN_LEFT").start + 5), "player_run.png");
    draw(root, player::frameTime(clipNamed("EXP_SIT_DRINK").key), "player_sit.png");

    // With a folder to look at, every clip's key frame as well.
    if (std::getenv("TENNIS_RENDER_OUT"))
        for (const player::ClipLine& clip : sources().clips)
            draw(root, player::frameTime(clip.key), clip.name + ".png");

    // The extra models are drawn after serve and standby were copied out, so they cannot affect
    // the counts below.
    std::size_t body = 0, changed = 0;
    if (std::getenv("TENNIS_RENDER_OUT"))
        for (int model = 1; model < player::PlayerModelCount; ++model)
        {
            // The previous model is hidden first, so each picture shows one player; root then
            // moves on to the new model.
            collada::sceneNodeOf(root)->setVisible(false);
            root = construct(model);
            ASSERT_NE(root, nullptr);
            Device->getSceneManager()->getRootSceneNode()->addChild(collada::sceneNodeOf(root));
            draw(root, 0, player::PlayerFileNames[model] + std::string(".png"));
        }
    for (std::size_t i = 0; i < serve.size(); i += 4)
    {
        // Any pixel that is not exactly the clear colour counts as body. Alpha is left out here
        // and in the comparison below.
        const bool background = serve[i] == 40 && serve[i + 1] == 90 && serve[i + 2] == 60;
        body += background ? 0 : 1;
        changed += std::memcmp(&serve[i], &standby[i], 3) != 0 ? 1 : 0;
    }
    // The picture has 320 * 480 = 153600 pixels, so 3000 is about 2 percent of it.
    EXPECT_GT(body, 3000u) << "the player covers part of the picture";
    EXPECT_GT(changed, 2000u) << "the two poses differ";
    EXPECT_GT(racketPixels(serve), 40u);
    EXPECT_GT(racketPixels(standby), 40u);
}

} // namespace
