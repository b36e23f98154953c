/*
 * Checks the geometry a match is played on: the court record and its standard fallback, the areas
 * that judge where the ball lands or flies out, and the ground that confines player moves. Record
 * tests read real files through a temporary folder, while the others start from a field built in
 * memory. BallArea and Environment are shared by the whole process, so a test sets up the areas,
 * turn and mode it depends on and clears up what could leak into the next one.
 */
#include "MatchWorld.h"

#include "base/Json.h"
#include "match/BallArea.h"
#include "match/CourtRecord.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "match/PlayerGround.h"
#include "net/MPwrapper.h"

#include "IFileSystem.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using irr::core::position2d;
using irr::core::vector3df;

namespace
{

// Mounts a folder as the data archives of the record reader.
class DataFolder
{
public:
    DataFolder() : fileSystem(irr::io::createFileSystem())
    {
        fileSystem->addFolderFileArchive(folder.path().string().c_str());
        // loadField takes only a file name, so this default is how the reader finds the folder; a
        // DataFolder must exist before the first load.
        Json::setDefaultFileSystem(fileSystem);
    }
    ~DataFolder()
    {
        // The default is unset before the drop, so the reader is not left holding a pointer to a
        // released file system. The folder member is destroyed after this body and so outlasts the
        // archive mounted on it.
        Json::setDefaultFileSystem(nullptr);
        fileSystem->drop();
    }
    // A copy would drop the same file system a second time.
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void write(const char* name, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(folder.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

private:
    testsupport::TempDir folder;
    irr::io::IFileSystem* fileSystem;
};

TEST(CourtRecord, AWrittenRecordIsReadAndAMissingOrShortOneFallsBackOnce)
{
    DataFolder data;
    // The length of 40 differs from the standard 36.57, so the check below passes only if the file
    // was really read.
    data.write("Field.json", matchtest::fieldBytes(20, 6, 8, 24, 11, 40));
    json::FIELD field{};
    EXPECT_TRUE(court::loadField("Field.json", field));
    EXPECT_FLOAT_EQ(field.groundLength, 40.0f);

    std::vector<unsigned char> shortRecord = matchtest::fieldBytes(20, 6, 8, 24, 11, 40);
    shortRecord.resize(20);
    data.write("Short.json", shortRecord);
    const char* names[] = {"Missing.json", "Short.json"};
    for (const char* name : names)
    {
        // A new capture for each name makes each failed load log its own warning.
        LogCapture log;
        json::FIELD fallback{};
        EXPECT_FALSE(court::loadField(name, fallback)) << name;
        EXPECT_FLOAT_EQ(fallback.groundWidth, 18.29f) << name;
        EXPECT_FLOAT_EQ(fallback.doublesWidth, 10.97f) << name;
        EXPECT_TRUE(log.contains("standard court", irr::ELL_WARNING)) << name;
    }

    // The walk rectangles of a missing record are those of the standard court.
    PlayerGround ground;
    ground.inititalizeWith("Missing.json");
    ASSERT_EQ(ground.getWalkRects().size(), 2u);
    EXPECT_FLOAT_EQ(ground.getWalkRects()[1].LowerRightCorner.Y, 36.57f / 2);
}

TEST(BallArea, LandingAreasAndTheReachOutRectangleIncludeTheirEdges)
{
    BallArea& areas = BallArea::getInstance();
    // The singleton keeps areas from earlier tests, which would spoil the empty case below.
    areas.clearLandingAreas();
    EXPECT_FALSE(areas.isTouchdownPointValid({0, 1, 0})) << "no area: nothing is in";
    // The two rectangles meet at x = 0 and together cover x within 4.115 of the centre and y from
    // 0 to 6.4.
    areas.addLandingArea({0, 0, 4.115f, 6.4f});
    areas.addLandingArea({-4.115f, 0, 0, 6.4f});
    struct Case
    {
        vector3df p;
        bool inside;
    };
    const Case cases[] = {{{0, 0, 0}, true},       {{4.115f, 6.4f, 0}, true},
                          {{-4.115f, 3, 0}, true}, {{4.2f, 3, 0}, false},
                          {{1, 6.41f, 0}, false},  {{1, -0.01f, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(areas.isTouchdownPointValid(c.p), c.inside) << c.p.X << " " << c.p.Y;
    areas.clearLandingAreas();

    areas.defineReachoutRectFrom(matchtest::bundleField());
    // Only the length is stretched: 1.5 * 18.285 gives 27.43, so y = -27.5 is out, while the half
    // width stays 9.145, so x = 9.2 is out.
    EXPECT_FLOAT_EQ(areas.getReachoutRect().LowerRightCorner.Y, 1.5f * 36.57f / 2);
    EXPECT_FALSE(areas.fliesOut({18.29f / 2, 0, 3}));
    EXPECT_TRUE(areas.fliesOut({9.2f, 0, 0}));
    EXPECT_TRUE(areas.fliesOut({0, -27.5f, 1}));
}

TEST(BallArea, OnlyTheDeviceWhoseTurnItIsSeesAFlyOut)
{
    BallArea& areas = BallArea::getInstance();
    areas.defineReachoutRectFrom(matchtest::bundleField());
    Player* local = new Player(0);
    Environment::setPlayer(0, local, nullptr);
    // Gives up the creator's reference; from here local lives through the one Environment holds,
    // so it must not be used after destroy().
    local->drop();
    Environment::GameMode = 1;
    local->setTurn(false);
    // x = 30 is far outside the rectangle, so only the turn and the mode decide the answer.
    EXPECT_FALSE(areas.fliesOut({30, 0, 0}));
    local->setTurn(true);
    EXPECT_TRUE(areas.fliesOut({30, 0, 0}));
    Environment::GameMode = 0;
    local->setTurn(false);
    EXPECT_TRUE(areas.fliesOut({30, 0, 0})) << "one device: always";
    Environment::destroy();
}

TEST(PlayerGround, MovesAreConfinedToTheTwoHalves)
{
    PlayerGround ground;
    ground.initializeWithField(matchtest::bundleField());
    // Halves: x within +-8.645, y from -18.285 to -1.5 and from 1.5 to 18.285.
    const float edge = 18.29f / 2.0f - 0.5f;
    struct Case
    {
        position2d<float> from, to;
        vector3df expected;
        int confined; // -1 not written, 0 false, 1 true
        const char* what;
    };
    // A blocked coordinate returns to its starting value and is not clamped to the edge: from y =
    // -2 toward -1 the result is -2, not -1.5, while x still advances to 1.
    const Case cases[] = {
        {{0, -10}, {1, -9}, {1, -9, 0}, -1, "a free move"},
        {{0, -10}, {edge, -1.5f}, {edge, -1.5f, 0}, -1, "onto the corner, edges inside"},
        {{0, -2}, {1, -1}, {1, -2, 0}, 1, "into the net zone: slides along x"},
        {{8, -10}, {9, -9}, {8, -9, 0}, 1, "over the side: slides along y"},
        {{0, 2}, {0.5f, 1}, {0.5f, 2, 0}, 1, "far half, into the net zone"},
        {{9.5f, 0}, {10, 0.5f}, {9.5f, 0, 0}, 0, "from and to outside: no move"},
    };
    for (const Case& c : cases)
    {
        // Starts opposite to the answer expected, or true where none is written.
        bool confined = c.confined != 1;
        const vector3df got = ground.confine(c.from, c.to, false, &confined);
        EXPECT_NEAR(got.X, c.expected.X, 1e-5f) << c.what;
        EXPECT_NEAR(got.Y, c.expected.Y, 1e-5f) << c.what;
        EXPECT_EQ(got.Z, 0.0f) << c.what;
        // A free move must leave the flag alone: -1 starts it as true and expects true again.
        EXPECT_EQ(confined, c.confined != 0) << c.what;
    }
}

TEST(PlayerGround, ConstraintLinesCutTheForwardOrSidewaysPart)
{
    PlayerGround ground;
    ground.initializeWithField(matchtest::bundleField());
    // A line across the baseline in front of the server, and one along the
    // centre mark beside him.
    ground.addConstraintLine(geom::AALine({-4, -11.885f}, {4, -11.885f}));
    // The mark spans only y from -13 to -12.3, so it blocks sideways steps at that depth.
    ground.addConstraintLine(geom::AALine({0.3f, -13}, {0.3f, -12.3f}));
    struct Case
    {
        position2d<float> from, to;
        bool useLines;
        vector3df expected;
        bool confined;
        const char* what;
    };
    // A line stops a move before it is reached: x = 0.4 is still 0.1 short of the mark at 0.3, yet
    // x goes back to 1. A player already that close may move on, as from 0.4 to 0.35.
    const Case cases[] = {
        {{1, -12.5f}, {1.2f, -11.8f}, true, {1.2f, -12.5f, 0}, true, "forward into the line"},
        {{1, -12.5f}, {1.2f, -11.8f}, false, {1.2f, -11.8f, 0}, false, "lines off"},
        {{1, -12.5f}, {0.4f, -12.6f}, true, {1, -12.6f, 0}, true, "sideways into the mark"},
        {{0.4f, -12.6f},
         {0.35f, -12.5f},
         true,
         {0.35f, -12.5f, 0},
         false,
         "inside the mark's zone already"},
        {{2, -14}, {2.5f, -14.5f}, true, {2.5f, -14.5f, 0}, false, "away from both"},
    };
    for (const Case& c : cases)
    {
        // Starting from false, a free move passes whether confine writes the flag or leaves it.
        bool confined = false;
        const vector3df got = ground.confine(c.from, c.to, c.useLines, &confined);
        EXPECT_NEAR(got.X, c.expected.X, 1e-5f) << c.what;
        EXPECT_NEAR(got.Y, c.expected.Y, 1e-5f) << c.what;
        EXPECT_EQ(confined, c.confined) << c.what;
    }
}

} // namespace
