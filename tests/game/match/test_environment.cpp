/*
 * Exercises the static state of Environment: the serve and play areas computed from a court
 * record, the players, ball and clip library it holds references to, and the mode and network role
 * that decide which player is local. This state outlives a single test, so tests that read the
 * areas rebuild them first, and those that install objects, a rule or a network facade take them
 * out again at the end.
 */
#include "MatchWorld.h"

#include "FakeGameLink.h"
#include "base/MyCLibraryAnimationClips.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "net/MPwrapper.h"
#include "rules/MatchRule.h"
#include "rules/MatchSide.h"
#include "rules/mrutil.h"

#include <gtest/gtest.h>

using Area = Environment::Area;

namespace
{

// The corners are compared within 1e-5 because halved float sizes need not match the literals
// exactly. The upper left corner carries the smaller X and the smaller Y.
void expectArea(const Area& area, float x0, float y0, float x1, float y1, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(area.UpperLeftCorner.X, x0, 1e-5f);
    EXPECT_NEAR(area.UpperLeftCorner.Y, y0, 1e-5f);
    EXPECT_NEAR(area.LowerRightCorner.X, x1, 1e-5f);
    EXPECT_NEAR(area.LowerRightCorner.Y, y1, 1e-5f);
}

TEST(BallAreas, EveryAreaIsBuiltFromTheCourtRecord)
{
    // Four of these sizes reach the expected numbers: 8.23 / 2 = 4.115 and 10.97 / 2 = 5.485 are
    // the half widths, 23.77 / 2 = 11.885 is the half length, and 6.4 is the depth of a serve
    // area. The net lies at Y 0, with index 0 on positive Y and index 1 on negative Y.
    const json::FIELD field = matchtest::fieldRecord(18.29f, 6.4f, 8.23f, 23.77f, 10.97f, 36.57f);
    Environment::createBallAreasFrom(&field);
    struct Case
    {
        const Area& area;
        float x0, y0, x1, y1;
        const char* what;
    };
    const Case cases[] = {
        {Environment::singleServeBallArea[0][0], -4.115f, 0, 0, 6.4f, "single serve 0 0"},
        {Environment::singleServeBallArea[0][1], 0, 0, 4.115f, 6.4f, "single serve 0 1"},
        {Environment::singleServeBallArea[1][0], -4.115f, -6.4f, 0, 0, "single serve 1 0"},
        {Environment::singleServeBallArea[1][1], 0, -6.4f, 4.115f, 0, "single serve 1 1"},
        {Environment::singlePlayBallArea[0], -4.115f, 0, 4.115f, 11.885f, "single play 0"},
        {Environment::singlePlayBallArea[1], -4.115f, -11.885f, 4.115f, 0, "single play 1"},
        {Environment::doublesPlayBallArea[0], -5.485f, 0, 5.485f, 11.885f, "doubles play 0"},
        {Environment::doublesPlayBallArea[1], -5.485f, -11.885f, 5.485f, 0, "doubles play 1"},
    };
    for (const Case& c : cases)
        expectArea(c.area, c.x0, c.y0, c.x1, c.y1, c.what);
    for (int side = 0; side < 2; ++side)
        for (int zone = 0; zone < 2; ++zone)
            EXPECT_EQ(Environment::doublesServeBallArea[side][zone],
                      Environment::singleServeBallArea[side][zone]);

    // No rule: singles; the play area's middle is a quarter court from the net.
    EXPECT_EQ(Environment::getFirstBallAreaFor(0, 1, 1), &Environment::singleServeBallArea[1][1]);
    // Addresses are compared, so the call must return the table entry itself. The first argument
    // picks serve (0) or play (1); for play the zone does not matter, and zone 1 still gives entry
    // 0.
    EXPECT_EQ(Environment::getFirstBallAreaFor(1, 0, 1), &Environment::singlePlayBallArea[0]);
    EXPECT_EQ(Environment::getFirstBallAreaFor(2, 0, 0), nullptr) << "no mini-game areas";
    EXPECT_TRUE(Environment::getBallAreasFor(2, matchmodel::Side::HOME, 0).empty());
    EXPECT_NEAR(Environment::getOpponentFieldCenter(0).Y, 23.77f / 4, 1e-5f);
    EXPECT_NEAR(Environment::getOpponentFieldCenter(1).Y, -23.77f / 4, 1e-5f);
    EXPECT_EQ(Environment::getOpponentFieldCenter(1).X, 0.0f);
}

TEST(BallAreas, DoublesRuleTakesTheDoublesTables)
{
    const json::FIELD field = matchtest::bundleField();
    Environment::createBallAreasFrom(&field);
    matchmodel::MatchRule* rule = matchmodel::mrutil::createNewMR();
    rule->setDoublePlay(true);
    for (int zone = 0; zone < 2; ++zone)
        EXPECT_EQ(Environment::getFirstBallAreaFor(1, 0, zone),
                  &Environment::doublesPlayBallArea[0]);
    // The singles and doubles serve areas have equal values, so only the address shows that the
    // doubles table was chosen.
    EXPECT_EQ(Environment::getFirstBallAreaFor(0, 0, 1), &Environment::doublesServeBallArea[0][1]);
    const std::list<Area> away = Environment::getBallAreasFor(1, matchmodel::Side::AWAY, 0);
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away.front(), Environment::doublesPlayBallArea[1]);
    // With the rule gone, lookups fall back to singles, as the test without a rule expects.
    matchmodel::mrutil::deleteMR();
}

TEST(MatchWorld, LocalAndNetworkPlayersFollowTheDevicesRole)
{
    Player* players[2] = {new Player(0), new Player(1)};
    for (int slot = 0; slot < 2; ++slot)
    {
        // setPlayer takes its own reference, so after the drop Environment keeps the player alive
        // and the array's pointers stay valid until destroy.
        Environment::setPlayer(slot, players[slot], nullptr);
        players[slot]->drop();
    }
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    struct Case
    {
        int gameMode;
        bool withFacade;
        bool master;
        int local;
    };
    // Mode 0 makes slot 0 local whatever the role. In mode 1 the facade decides: the master gets
    // slot 0, the other device slot 1. Mode 1 without a facade falls back to slot 0.
    const Case cases[] = {
        {0, false, true, 0}, {0, true, false, 0},  {1, true, true, 0},
        {1, true, false, 1}, {1, false, false, 0},
    };
    for (const Case& c : cases)
    {
        Environment::GameMode = c.gameMode;
        link.master = c.master;
        MPwrapper::g_MPwrapper = c.withFacade ? &facade : nullptr;
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << " master " << c.master);
        EXPECT_EQ(Environment::getLocalPlayer(), players[c.local]);
        EXPECT_EQ(Environment::getNetworkPlayer(), players[1 - c.local]);
        EXPECT_EQ(&Environment::getLocalSide(), matchmodel::sideMapping[c.local]);
    }
    // Before the players are placed the device's role names the side.
    Environment::destroy();
    Environment::GameMode = 1;
    MPwrapper::g_MPwrapper = &facade;
    link.master = false;
    EXPECT_EQ(&Environment::getLocalSide(), &matchmodel::Side::AWAY);
    link.master = true;
    EXPECT_EQ(&Environment::getLocalSide(), &matchmodel::Side::HOME);
    // The facade is a local object, so the global pointer must be cleared before the test returns.
    MPwrapper::g_MPwrapper = nullptr;
    Environment::GameMode = 0;
    Environment::destroy();
}

TEST(MatchWorld, DestroyReleasesEverythingOnceAndKeepsTheAreasAndSettings)
{
    const json::FIELD field = matchtest::bundleField();
    Environment::createBallAreasFrom(&field);
    Player* player = new Player(2);
    // The extra reference lets the test read the count after destroy. For the player it goes 1
    // from new, 2 here, 3 in setPlayer, 2 after the drop below and 1 once destroy has released its
    // share.
    player->grab();
    Environment::setPlayer(2, player, nullptr);
    player->drop();
    auto* library = new MyCLibraryAnimationClips();
    library->grab();
    Environment::setPlayerAnimClipLibrary(library);
    library->drop();
    Ball* ball = new Ball();
    ball->grab();
    Environment::setBall(ball);
    ball->drop();
    Environment::Court = 3;

    Environment::destroy();
    EXPECT_EQ(Environment::getPlayer(2), nullptr);
    EXPECT_EQ(Environment::getBall(), nullptr);
    EXPECT_EQ(Environment::getPlayerAnimClipLibrary(), nullptr);
    // Each holds only the test's own reference now.
    EXPECT_EQ(player->getReferenceCount(), 1);
    EXPECT_EQ(library->getReferenceCount(), 1);
    EXPECT_EQ(ball->getReferenceCount(), 1);
    Environment::destroy();
    EXPECT_EQ(player->getReferenceCount(), 1) << "a second destroy releases nothing";
    EXPECT_NEAR(Environment::singlePlayBallArea[0].LowerRightCorner.Y, 11.885f, 1e-5f);
    EXPECT_EQ(Environment::Court, 3);
    Environment::Court = 0;
    player->drop();
    library->drop();
    ball->drop();
}

TEST(MatchWorld, StateStartsAsTheMenusExpect)
{
    // These are the initial values of the statics, so the checks hold only while no earlier test
    // in the same process has changed them.
    EXPECT_EQ(Environment::ReorientationType, 1);
    EXPECT_EQ(Environment::LastMultiSettingChoice[1], 2);
    EXPECT_EQ(Environment::LastInstantSettingChoice[2], 1);
    EXPECT_EQ(Environment::MatchCaptionTextID, -1);
    EXPECT_TRUE(Environment::IsFirstEnterGame);
    EXPECT_EQ(Environment::LightPosition, irr::core::vector3df(-1, 0, 9));

    Environment::MatchState = 1;
    // The sum 0.5 + 0.25 = 0.75 relies on ExecutionTime being 0 on entry.
    Environment::update(0.5f);
    Environment::update(0.25f);
    EXPECT_FLOAT_EQ(Environment::ExecutionTime, 0.75f);
    Environment::inititalize();
    EXPECT_EQ(Environment::MatchState, 0);
    EXPECT_EQ(Environment::ExecutionTime, 0.0f);
}

TEST(MatchWorld, BallOnTheNetLineBelongsToTheNearSide)
{
    Ball* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    // Y 0 itself counts as side 0; a value just above it, such as 0.001, gives side 1.
    const float ys[] = {-3.0f, 0.0f, 0.001f};
    const int sides[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        ball->adjustPosition({0, ys[i], 1});
        EXPECT_EQ(Environment::getBallSide(), sides[i]) << ys[i];
    }
    Environment::destroy();
}

} // namespace
