// The players' readable sources, their clip table and shadow frames.
#include "PlayerContent.h"
#include "ShadowFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace player = writers::player;

namespace
{

// The sources are read once, on the first call, and shared by the tests that follow. A read error
// is reported in the test that happens to call first; later ones get whatever was read. EXPECT is
// used because ASSERT cannot return from a function that has a result.
const player::PlayerSources& bundled()
{
    static const player::PlayerSources sources = []
    {
        player::PlayerSources s;
        std::string error;
        EXPECT_TRUE(player::readPlayerSources(TENNIS_SOURCE_DIR "/data/match", s, error)) << error;
        return s;
    }();
    return sources;
}

// Builds a valid table in which clip i runs from 10i to 10i + 8 with its key frame at 10i + 4, so
// clip 3 is 30 38 34 and neighbours leave a gap. The line at index skip gives way to the
// replacement text, which brings its own line ends and may hold no line, one or several. The
// default of -1 matches no clip.
std::string clipTable(int skip = -1, const std::string& replace = "")
{
    std::ostringstream out;
    out << "# comment\n";
    for (int i = 0; i < player::ClipCount; ++i)
    {
        if (i == skip)
        {
            out << replace;
            continue;
        }
        out << player::ClipNames[i] << ' ' << i * 10 << ' ' << i * 10 + 8 << ' ' << i * 10 + 4
            << " idle\n";
    }
    return out.str();
}

TEST(ClipTable, RecordsAreStartEndAndKeyFramesInClipOrder)
{
    std::vector<player::ClipLine> clips;
    std::string error;
    ASSERT_TRUE(player::parseClipTable(clipTable(), clips, error)) << error;
    ASSERT_EQ(clips.size(), 125u);
    EXPECT_EQ(clips[3].name, "SERVE");
    EXPECT_EQ(clips[3].family, "idle");
    const std::vector<std::uint8_t> bytes = player::encodeAnimClips(clips);
    // Six bytes for each of the 125 clips: three 16-bit numbers. Clip 30 therefore starts at byte
    // 180.
    ASSERT_EQ(bytes.size(), 750u);
    // Clip 30: start 300, end 308, key 304, little-endian.
    const std::vector<std::uint8_t> record(bytes.begin() + 180, bytes.begin() + 186);
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0x2c, 0x01, 0x34, 0x01, 0x30, 0x01}));
    // Consistent with milliseconds at 30 frames a second: frame 4 falls at 133.3 and becomes 133.
    EXPECT_EQ(player::frameTime(3), 100);
    EXPECT_EQ(player::frameTime(4), 133);
}

TEST(ClipTable, TablesTheGameCouldNotUseAreRefused)
{
    const struct
    {
        int line;
        const char* replace;
        const char* message;
    } cases[] = {
        {3, "", "must be SERVE, not STILL"},
        {3, "SMASH 30 38 34\n", "must be SERVE"},
        {3, "SERVE 30 30 30\n", "start < end"},
        {3, "SERVE 30 38 39\n", "key frame"},
        {3, "SERVE 25 38 30\n", "overlaps"},
        {3, "SERVE 30 38\n", "expected NAME"},
        {124, "EXP_WIN_APP 1240 1248 1244\nEXTRA 1250 1260 1255\n", "more than 125"},
        {3, "SERVE 30 70000 40\n", "start < end"},
    };
    for (const auto& c : cases)
    {
        std::vector<player::ClipLine> clips;
        std::string error;
        EXPECT_FALSE(player::parseClipTable(clipTable(c.line, c.replace), clips, error))
            << c.replace;
        // Checking the text as well as the result shows that the table was refused for the
        // intended reason.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.replace << ": " << error;
    }
}

TEST(PlayerLooks, TheTenModelsAndTheirMistakes)
{
    // Stops the test here if the count is wrong, since the loop below indexes ten looks.
    ASSERT_EQ(bundled().looks.size(), 10u);
    // Heights of the selection screen's table, men first.
    const float heights[10] = {1.83f, 1.88f, 1.85f, 1.84f, 1.90f,
                               1.72f, 1.77f, 1.79f, 1.78f, 1.76f};
    for (int m = 0; m < 10; ++m)
        EXPECT_FLOAT_EQ(bundled().looks[m].height, heights[m]) << m;

    // A correct row for model 1. The rows below each change one thing in it: a colour left out, a
    // model number or height out of range, a colour of five digits, an unknown hair style or
    // garment.
    const std::string good =
        "1 1.8 1 aabbcc 112233 short ffffff 000000 101010 shorts eeeeee ff0000";
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"1 1.8 1 aabbcc 112233 short ffffff 000000 101010 shorts eeeeee", "expected MODEL"},
        {"12 1.8 1 aabbcc 112233 short ffffff 000000 101010 shorts eeeeee ff0000", "out of range"},
        {"1 3.5 1 aabbcc 112233 short ffffff 000000 101010 shorts eeeeee ff0000", "height"},
        {"1 1.8 1 aabbc 112233 short ffffff 000000 101010 shorts eeeeee ff0000", "hexadecimal"},
        {"1 1.8 1 aabbcc 112233 mohawk ffffff 000000 101010 shorts eeeeee ff0000", "hair style"},
        {"1 1.8 1 aabbcc 112233 short ffffff 000000 101010 kilt eeeeee ff0000", "'skirt'"},
    };
    for (const auto& c : cases)
    {
        std::vector<player::PlayerLook> looks;
        std::string error;
        EXPECT_FALSE(player::parsePlayerLooks(c.line, looks, error)) << c.line;
        // A lone row would be refused anyway for the models it lacks, so the message has to show
        // that the row's own mistake is reported first.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::vector<player::PlayerLook> looks;
    std::string error;
    EXPECT_FALSE(player::parsePlayerLooks(good + "\n" + good, looks, error));
    EXPECT_NE(error.find("repeated"), std::string::npos) << error;
    // The same row is correct in itself, but a table has to cover the models from 0 on.
    EXPECT_FALSE(player::parsePlayerLooks(good, looks, error));
    EXPECT_NE(error.find("model 0 is missing"), std::string::npos) << error;
}

TEST(PlayerLooks, ModelsDifferInSizeAndColour)
{
    const player::PlayerMesh first = player::playerMesh(bundled().looks[0]);
    for (int m = 1; m < 10; ++m)
    {
        const player::PlayerMesh other = player::playerMesh(bundled().looks[m]);
        // Positions are a flat list of x, y and z, so a third of its length is the number of
        // vertices.
        EXPECT_LE(other.positions.size() / 3, player::MaxSkinnedVertices) << m;
        EXPECT_NE(other.colours, first.colours) << m;
        float top = 0;
        // Starts at 2 and steps by 3 to visit the z values alone; z points up.
        for (std::size_t i = 2; i < other.positions.size(); i += 3)
            top = std::max(top, other.positions[i]);
        // The top of the hair, a few centimetres over the model's height.
        EXPECT_NEAR(top, bundled().looks[m].height, 0.08f) << m;
    }
}

// The largest rotation of any joint between two poses, radians.
float largestTurn(const player::Pose& a, const player::Pose& b)
{
    float most = 0;
    for (int j = 0; j < player::JointCount; ++j)
    {
        const player::Quat& p = a.rotation[j];
        const player::Quat& q = b.rotation[j];
        // For unit quaternions the dot product is the cosine of half the angle between them. The
        // sign is dropped because q and -q are the same rotation.
        const float d = std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w);
        // Rounding can lift the product just above 1, where acos would give NaN, hence the cap. A
        // product of 0.7071 gives 2 * 0.785, a quarter turn of 1.571 radians.
        most = std::max(most, 2 * std::acos(std::min(1.0f, d)));
    }
    return most;
}

TEST(PlayerMotion, EveryClipMovesAndKeepsItsFeetOnTheGround)
{
    std::vector<player::Pose> poses;
    std::string error;
    ASSERT_TRUE(player::timelinePoses(bundled(), poses, error)) << error;
    const player::Skeleton skeleton = player::skeletonOf(bundled().looks[0]);
    for (const player::ClipLine& clip : bundled().clips)
    {
        SCOPED_TRACE(clip.name);
        float most = 0;
        // Higher than an ankle can be, so the first frame replaces it.
        float lowest = 10;
        // The poses are indexed by timeline frame, not by clip, and a clip's end frame belongs to
        // it.
        for (int f = clip.start; f <= clip.end; ++f)
        {
            // Measured against the clip's first frame, not the one before, so slow movement adds
            // up. The limit of 0.1 radians is a little under six degrees.
            most = std::max(most, largestTurn(poses[clip.start], poses[f]));
            const player::WorldPose world = player::solveWorld(skeleton, poses[f]);
            lowest = std::min(
                {lowest, world.position[player::LeftFoot].z, world.position[player::RightFoot].z});
        }
        EXPECT_GT(most, 0.1f) << "a clip that does not move";
        // Ankles never sink into the court.
        EXPECT_GT(lowest, 0.0f);
    }
}

TEST(ShadowFrames, EntriesNameAtlasAndCellAsTheShadowNodeReadsThem)
{
    EXPECT_EQ(player::shadowEntry(0), 0x0000);
    // The atlas number sits above the low ten bits, which hold the cell: 1025 is atlas 1, cell 1.
    EXPECT_EQ(player::shadowEntry(1025), 0x0401);
    EXPECT_EQ(player::shadowEntry(5 * 1024 + 255), 0x1400 | 255);
    // Entries are written as 16-bit numbers, low byte first.
    EXPECT_EQ(player::encodeShadowTable({0x0401, 0x1402}),
              (std::vector<std::uint8_t>{0x01, 0x04, 0x02, 0x14}));
    // The node gives cell c of a g-grid u from (c % g) / g and v from
    // 1 - (c / g + 1) / g; texture rows grow with v.
    const struct
    {
        // The expected x and y are the cell's corner with the smallest coordinates in a texture of
        // 512 by 512. Atlas 5 has cells of 32 pixels, 16 to a row, so cell 17 is in column 1 of
        // row 1: x is 32 and y is 512 - 2 * 32 = 448. The others here have 16-pixel cells, 32 to a
        // row, so cell 1023 ends up at x 496, y 0.
        int atlas, cell, x, y, size;
    } cells[] = {
        {1, 1, 16, 496, 16}, {0, 33, 16, 480, 16}, {5, 17, 32, 448, 32}, {4, 1023, 496, 0, 16}};
    for (const auto& c : cells)
    {
        int x, y, size;
        player::shadowCellOrigin(c.atlas, c.cell, x, y, size);
        EXPECT_EQ(x, c.x) << c.atlas << "/" << c.cell;
        EXPECT_EQ(y, c.y) << c.atlas << "/" << c.cell;
        EXPECT_EQ(size, c.size);
    }
}

TEST(ShadowFrames, ABodyCastsASoftShadowInsideItsOwnCell)
{
    const player::PlayerLook& look = bundled().looks[0];
    const player::Skeleton skeleton = player::skeletonOf(look);
    player::BodySpec standing;
    player::BodySpec lunge;
    lunge.root = {0.4f, 0.3f, 0};
    lunge.racket = {1.4f, 0.6f, 0.5f};
    // Enough poses to reach past the 1024 cells of atlas 0, so that pose 1025, the lunge, lands in
    // cell 1 of atlas 1.
    std::vector<player::Pose> poses(1030, player::solvePose(skeleton, standing));
    poses[1025] = player::solvePose(skeleton, lunge);
    player::ShadowAtlases atlases;
    std::string error;
    ASSERT_TRUE(player::castShadows(player::playerMesh(look), skeleton, poses, atlases, error))
        << error;
    ASSERT_EQ(atlases.entries.size(), 1030u);
    EXPECT_EQ(atlases.entries[1025], 0x0401);
    const std::vector<std::uint8_t>& atlas = atlases.rgba[1];
    // Four bytes a pixel with alpha last: pixel (16, 496) has its alpha at (496 * 512 + 16) * 4 +
    // 3 = 1015875.
    auto alpha = [&](int x, int y) { return atlas[(std::size_t(y) * 512 + x) * 4 + 3]; };
    // Cell 1 of atlas 1: columns 16 to 31, rows 496 to 511; the middle is
    // Bip01, the body's shadow is dark there, its edge soft, its border clear.
    int dark = 0, soft = 0;
    for (int y = 496; y < 512; ++y)
        for (int x = 16; x < 32; ++x)
        {
            dark += alpha(x, y) > 200 ? 1 : 0;
            soft += alpha(x, y) > 0 && alpha(x, y) < 200 ? 1 : 0;
            // A clear outermost ring means the shadow does not touch the cells beside it.
            if (x == 16 || x == 31 || y == 496 || y == 511)
            {
                EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
            }
        }
    // The cast makes the byte print as a number instead of a character.
    EXPECT_GT(dark, 0) << "most " << int(*std::max_element(atlas.begin(), atlas.end()));
    EXPECT_GT(soft, 0);
    // The three colour bytes are joined with OR, so the result is zero only if all of them are.
    for (std::size_t i = 0; i < atlas.size(); i += 4)
        EXPECT_EQ(atlas[i] | atlas[i + 1] | atlas[i + 2], 0) << "shadows are black";
    // Too many frames for the atlases.
    poses.resize(player::MaxShadowFrames + 1, poses[0]);
    // One pose over the limit has to be refused as a whole. This call gets the same atlases object
    // that the atlas reference above points into, so that reference should not be used after it.
    EXPECT_FALSE(player::castShadows(player::playerMesh(look), skeleton, poses, atlases, error));
}

} // namespace
